#pragma once
// The screens fixture for the interface screens (timer, labels): the game data's raw prefix,
// layout factors of 1 and a texture shift of its own per kind, an empty game store, archives of a
// screen's files under their data names with a texture that every model names, and the profile
// block and description helpers.
#include <string>
#include <utility>
#include <vector>

#include "ScreensFixture.h"
#include "TarnelUtils/UtilsParameters.h"

namespace test {

// Texture shifts of the game data: scene textures, interface (font) textures.
constexpr uint8_t kSceneShift = 2;
constexpr uint8_t kInterfaceShift = 3;

class InterfaceScreenFixture : public ScreensFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "_raw.full.Win32/_<stem>_0.obj.3dx" of these quads, each textured with "frame.png", and the
  // animation list when given. Lookups are then noted with the world's texture shift at the time.
  void OpenScreenArchive(const std::string& stem, const std::vector<Quad>& quads,
                         const modelwrite::AnimationListContent* animations = nullptr);
  // The texture shift the world had when the name was last looked up; -1 when it was not.
  static int ShiftAt(const std::string& name);

  TResult ReadBytes(CScreenBase* target, const std::string& bytes);
  std::string SaveStateBytes(CScreenBase* target);
  TResult LoadStateBytes(CScreenBase* target, const std::string& bytes);

  CUtilsParameters store{nullptr, 0};
};

}  // namespace test
