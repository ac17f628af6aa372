// The Direct3D stencil shadow drawn for real: front faces (clockwise on screen) count up and back
// faces down, and what stays counted is multiplied by the shadow colour. The OpenGL shadow
// darkens by its colour's alpha instead, so each is checked on its own.
#include <gtest/gtest.h>

#include <vector>

#include "RendererScene.h"
#include "Tarnel3D_DX81/3DStencilShadowDX81.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

using test::Renderer;
using test::RendererScene;

// Caster 0 holds the side list given; it becomes the shadow's to free.
class HandMadeShadow : public C3DStencilShadowDX81 {
 public:
  explicit HandMadeShadow(CWorldData* world) : C3DStencilShadowDX81(world) {}
  void SetSides(const std::vector<C3DVector3>& positions) {
    auto* sides = static_cast<C3DVector3*>(MemoryAlloc(positions.size() * sizeof(C3DVector3), __FILE__, __LINE__));
    std::copy(positions.begin(), positions.end(), sides);
    m_pCasters[0].sides = sides;
    m_pCasters[0].sideCount = static_cast<uint32_t>(positions.size());
    m_pCasters[0].capacity = m_pCasters[0].sideCount;
  }
};

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

TEST(Direct3DStencilShadowPicture, FrontFacesStayCountedAndAreMultipliedByTheColour) {
  RendererScene scene(Renderer::Direct3D);
  ASSERT_TRUE(scene.ok);
  scene.Data().clearColor = 0xFFC8C8C8;
  // Two triangles at z = 500 in front of the camera, wound opposite ways: with y up in the world
  // and down on the screen, the right one is clockwise on the screen, the left one not.
  const std::vector<C3DVector3> sides = {{-300, -100, 500}, {-50, -100, 500}, {-175, 100, 500},
                                         {50, -100, 500},   {175, 100, 500},  {300, -100, 500}};
  struct Case {
    uint32_t color;
    uint32_t expected;  // 200 x each channel / 255
  };
  const Case cases[] = {{0xFF808080, 0x646464}, {0xFF804020, 0x643219}, {0x00FFFFFF, 0xC8C8C8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    HandMadeShadow shadow(&scene.Data());
    ASSERT_EQ(shadow.Create(1, c.color), RESULT_OK);
    shadow.SetSides(sides);
    ASSERT_EQ(scene.Engine()->BeginScene(), RESULT_OK);
    ASSERT_EQ(shadow.Draw(0), RESULT_OK);
    const std::vector<uint32_t> picture = scene.Picture();
    ASSERT_EQ(picture.size(), size_t{scene.width} * scene.height);
    const uint32_t back = picture[48 * scene.width + 24];
    const uint32_t front = picture[48 * scene.width + 104];
    for (int shift : {16, 8, 0}) {
      EXPECT_NEAR(static_cast<int>(Channel(front, shift)), static_cast<int>(Channel(c.expected, shift)), 1)
          << "the front-facing triangle, shift " << shift;
    }
    EXPECT_EQ(back, 0xC8C8C8u) << "the back-facing triangle counts down to 0";
    EXPECT_EQ(picture[2 * scene.width + 2], 0xC8C8C8u) << "outside every triangle";
    scene.Save("stencil_shadow_" + std::to_string(c.color & 0xFFFFFF), picture);
    scene.Engine()->EndScene();
    shadow.Release();
  }
}

}  // namespace
