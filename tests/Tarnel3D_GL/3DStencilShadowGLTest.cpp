// The OpenGL stencil shadow: what its stencil passes mark is darkened by the inverted shadow
// alpha, and a caster without sides leaves everything alone.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "GLScene.h"
#include "Tarnel3D_GL/3DStencilShadowGL.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

using test::GLScene;

// A shadow whose caster 0 holds hand-made lists: one triangle in each winding seen from the
// camera, so exactly one of the two stencil passes marks each.
class HandMadeShadow : public C3DStencilShadowGL {
 public:
  explicit HandMadeShadow(CWorldData* world) : C3DStencilShadowGL(world) {}
  // The list is the shadow's to free, as its own lists are.
  void SetSides(const std::vector<C3DVector3>& positions) {
    auto* sides =
        static_cast<C3DVector3*>(MemoryAlloc(positions.size() * sizeof(C3DVector3), __FILE__, __LINE__));
    std::copy(positions.begin(), positions.end(), sides);
    m_pCasters[0].sides = sides;
    m_pCasters[0].sideCount = static_cast<uint32_t>(positions.size());
    m_pCasters[0].capacity = m_pCasters[0].sideCount;
  }
};

class StencilShadowGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene.ok);
    scene.Data().clearColor = 0xFFC8C8C8;
  }
  // Left triangle and right triangle at z = 500, wound opposite ways.
  static std::vector<C3DVector3> Sides() {
    return {{-300, -100, 500}, {-50, -100, 500}, {-175, 100, 500},
            {50, -100, 500},   {175, 100, 500},  {300, -100, 500}};
  }
  GLScene scene;
};

TEST_F(StencilShadowGLTest, MarkedPixelsDarkenByTheInvertedAlphaOfTheShadowColour) {
  struct Case {
    uint32_t color;
    int expected;
  };
  // Black at 1 - A / 255 opacity over 200: 200 x A / 255.
  const Case cases[] = {{0x00FFFFFF, 0}, {0x80000000, 100}, {0xFF000000, 200}};
  for (const Case& c : cases) {
    HandMadeShadow shadow(&scene.Data());
    ASSERT_EQ(shadow.Create(1, c.color), RESULT_OK);
    shadow.SetSides(Sides());
    ASSERT_EQ(scene.Engine()->BeginScene(), RESULT_OK);
    ASSERT_EQ(shadow.Draw(0), RESULT_OK);
    const uint32_t left = scene.Pixel(24, 48);
    const uint32_t right = scene.Pixel(104, 48);
    const uint32_t shaded = left != 0xC8C8C8u ? left : right;
    if (c.expected != 200) {
      EXPECT_NE(left == 0xC8C8C8u, right == 0xC8C8C8u) << "one winding marks, the other does not";
    }
    EXPECT_NEAR(static_cast<int>(shaded & 0xFF), c.expected, 1) << std::hex << c.color;
    EXPECT_EQ(shaded >> 16, shaded & 0xFF) << "the quad is black, whatever the colour's red";
    EXPECT_EQ(scene.Pixel(2, 2), 0xC8C8C8u) << "outside every triangle";
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    scene.Save("stencil_" + std::to_string(c.color >> 24));
    scene.Engine()->EndScene();
    shadow.Release();
  }
}

TEST_F(StencilShadowGLTest, ACasterWithoutSidesDrawsNothingAndAShadowFromTheEngineIsListed) {
  C3DStencilShadow* shadow = scene.Engine()->CreateStencilShadow(2, 0x80000000);
  ASSERT_NE(shadow, nullptr);
  glEnable(GL_CULL_FACE);
  ASSERT_EQ(scene.Engine()->BeginScene(), RESULT_OK);
  EXPECT_EQ(shadow->Draw(0), RESULT_OK);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << "no state touched";
  EXPECT_EQ(scene.Pixel(64, 48), 0xC8C8C8u);
  EXPECT_EQ(shadow->Draw(2), RESULT_FAILED);
  scene.Engine()->EndScene();
  EXPECT_EQ(scene.Engine()->DeleteStencilShadow(shadow), RESULT_OK);
}

}  // namespace
