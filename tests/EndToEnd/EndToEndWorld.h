#pragma once
// The test world of the end-to-end run: the managed world as the game derives it, with its
// particle effects, a menu dialog (a header, a slider and a text field in nine-part frames) that
// takes typed text and slider drags, one line of text drawn each frame through the game's text
// callback, and a hook that reads the finished picture before the frame is shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "support/TestManagedWorld.h"
#include "support/TestMenusManager.h"
#include "support/TestParticules.h"

namespace test {

class EndToEndWorld : public TestManagedWorld {
 public:
  // The particle effects, made from the archive's textures; RESULT_FAILED when they cannot be.
  TResult LoadEffects();
  // The dialog with its frame textures from the MENU_DIALOG section, laid out with the three
  // texts given in the font's codes; RESULT_FAILED when a part cannot be had.
  TResult LoadMenus(const std::u16string& header, const std::u16string& slider, const std::u16string& entry);
  TResult Release() override;
  TResult Update() override;
  void Render() override;

  // Items of the dialog.
  static constexpr int32_t kHeaderItem = 1;
  static constexpr int32_t kEntryItem = 39;
  static constexpr int32_t kSliderItem = 40;

  std::unique_ptr<TestParticules> effects;
  std::unique_ptr<TestMenusManager> menus;
  // While the dialog is shown it draws, typed characters go to its text field and a held left
  // button drags its slider.
  bool menusShown = false;
  float sliderValue = -1.0f;
  // Indexed codes of the charset font; empty draws no text.
  std::u16string text;
  C3DVector3 textPosition{16.0f, 24.0f, 0.0f};
  C3DVector2 textSize{24.0f, 24.0f};
  uint32_t textColor = 0xFFFFE070;
  std::function<void()> onRendered;

 private:
  void ReleaseMenus();

  C3DTexture* m_frameTextures[kDialogFrameParts] = {};
};

}  // namespace test
