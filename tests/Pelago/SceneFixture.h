#pragma once
// A hidden-object scene of the test's own elements in the sample's game world: every element a
// 40 x 40 square at its place, drawn and hit through an identity scene matrix, with a texture of
// a chosen size for its silhouette; the scene is the world's current level, in play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Pelago/ScreenLayeredLevelVossik.h"
#include "SampleWorld.h"
#include "Tarnel3D/3DTexture.h"

namespace pelago_test {

struct SceneElementSpec {
  uint32_t kind = kStateHiddenObjects;
  uint32_t flags = kElementVisible | kElementActive;
  float x = 0, y = 0;
  uint32_t itemId = 0;
  uint8_t silhouette = 0;
  uint8_t cover = 0;
  uint16_t panel = 0;
  float parallax[2] = {};
};

// A texture that only has a size: the one a loaded picture had, halved shift times on loading.
class SizedTexture : public C3DTexture {
 public:
  SizedTexture(CWorldData* world, uint16_t width, uint16_t height, uint8_t shift) : C3DTexture(world) {
    m_width = width;
    m_height = height;
    m_downscaleShift = shift;
  }
};

class SceneFixture : public SampleWorldFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The scene in its hidden-objects mode, with 4 x 4 textures.
  CScreenLayeredLevelVossik* MakeScene(const std::vector<SceneElementSpec>& elements, uint8_t parallax);
  // The scene's masks, replacing any it has.
  void SetMasks(const std::vector<std::vector<uint32_t>>& masks);
  void SetTexture(uint32_t element, uint16_t width, uint16_t height, uint8_t shift);
  // The name of the element shown in the toolbar's list.
  void List(uint32_t element);
  // A press at (px, py) and a release at (x, y), as the window delivers them.
  void Click(int px, int py, int x, int y);
  void Click(int x, int y) { Click(x, y, x, y); }
  VossikStage* Stage() { return scene->CurrentScene(); }

  CScreenLayeredLevelVossik* scene = nullptr;

 private:
  std::vector<std::unique_ptr<SizedTexture>> m_Textures;
};

}  // namespace pelago_test
