#pragma once
// The test world of the end-to-end run: the managed world as the game derives it, with its
// particle effects, one line of text drawn each frame through the game's text callback, and a
// hook that reads the finished picture before the frame is shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "support/TestManagedWorld.h"
#include "support/TestParticules.h"

namespace test {

class EndToEndWorld : public TestManagedWorld {
 public:
  // The particle effects, made from the archive's textures; RESULT_FAILED when they cannot be.
  TResult LoadEffects();
  TResult Release() override;
  TResult Update() override;
  void Render() override;

  std::unique_ptr<TestParticules> effects;
  // Indexed codes of the charset font; empty draws no text.
  std::u16string text;
  C3DVector3 textPosition{16.0f, 24.0f, 0.0f};
  C3DVector2 textSize{24.0f, 24.0f};
  uint32_t textColor = 0xFFFFE070;
  std::function<void()> onRendered;
};

}  // namespace test
