// The Direct3D stencil shadow drawn for real: front faces (clockwise on screen) count up and back
// faces down, what stays counted is multiplied by the shadow colour, and an object drawn next is
// not tinted by it. The OpenGL shadow darkens by its colour's alpha instead, so each renderer's
// shadow is checked on its own.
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
  scene.Data().clearColor = 0xFF000000;
  // The scene under the shadow is a screen object: it leaves the screen projection set, which
  // the volume must not be drawn through.
  C3DObject* background = scene.ScreenQuad(0, 0, scene.width, scene.height, 0xFFC8C8C8, kRenderStates);
  ASSERT_NE(background, nullptr);
  // Drawn after the shadow without states of its own: it shows what the shadow left behind.
  C3DObject* later = scene.ScreenQuad(0, 0, 16, 16, 0xFF20A0E0, 0);
  ASSERT_NE(later, nullptr);
  // Triangles at z = 500 in front of the camera: with y up in the world and down on the screen,
  // the right one is clockwise on the screen (a front face); on the left a back face lies over
  // a front face, which cancel out when the front pass counts first.
  const std::vector<C3DVector3> sides = {{-300, -100, 500}, {-50, -100, 500},  {-175, 100, 500},
                                         {50, -100, 500},   {175, 100, 500},   {300, -100, 500},
                                         {-300, -100, 500}, {-175, 100, 500},  {-50, -100, 500}};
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
    background->Render();
    ASSERT_EQ(shadow.Draw(0), RESULT_OK);
    later->Render();
    const std::vector<uint32_t> picture = scene.Picture();
    ASSERT_EQ(picture.size(), size_t{scene.width} * scene.height);
    const uint32_t both = picture[48 * scene.width + 24];
    const uint32_t front = picture[48 * scene.width + 104];
    for (int shift : {16, 8, 0}) {
      EXPECT_NEAR(static_cast<int>(Channel(front, shift)), static_cast<int>(Channel(c.expected, shift)), 1)
          << "the front-facing triangle, shift " << shift;
    }
    EXPECT_EQ(both, 0xC8C8C8u) << "a front and a back face count back to 0";
    EXPECT_EQ(picture[48 * scene.width + 64], 0xC8C8C8u) << "outside every triangle";
    EXPECT_EQ(picture[8 * scene.width + 8], 0x20A0E0u) << "a later object keeps its own colour";
    scene.Save("stencil_shadow_" + std::to_string(c.color & 0xFFFFFF), picture);
    scene.Engine()->EndScene();
    shadow.Release();
  }
}

}  // namespace
