// The OpenGL renderer module: registration and load, the capability rules, the frame and the
// fixed-function state it sets.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>

#include "GLScene.h"
#include "Tarnel3D_GL/GLVersion.h"
#include "Tarnel3D/3DViewport.h"

namespace {

using test::GLScene;

// The check needs a leading major and minor number and ignores the rest, with 1.4 as the lowest
// version that passes: "1.4.0" gives true, "1.3.1" false. A lone "1", leading text and an empty
// string all give false, so a failed parse counts as no support.
TEST(GLVersion, PointParametersFromMajorAndMinorWhateverFollows) {
  struct Case {
    const char* version;
    bool expected;
  };
  const Case cases[] = {
      {"1.4.0", true},
      {"1.3.1", false},
      {"2.1", true},  // two numbers are enough
      {"2.0.3 vendor text", true},
      {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
      {"1.3", false},
      {"1", false},
      {"vendor 2.1", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionHasPointParameters(c.version), c.expected) << c.version;
  EXPECT_FALSE(VersionHasPointParameters(nullptr));
}

TEST(GLVersion, ExtensionFoundAnywhereAlsoAsAPrefix) {
  // The match is a plain substring search, so "GL_ARB_multitexture_more" also counts as a hit;
  // true does not prove that the exact name is in the list.
  EXPECT_TRUE(ExtensionListed("GL_A GL_ARB_multitexture GL_B", "GL_ARB_multitexture"));
  EXPECT_TRUE(ExtensionListed("GL_ARB_multitexture_more", "GL_ARB_multitexture"));
  EXPECT_FALSE(ExtensionListed("GL_ARB_multisample", "GL_ARB_multitexture"));
  EXPECT_FALSE(ExtensionListed(nullptr, "GL_ARB_multitexture"));
}

class EngineGLTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests below can use the
  // scene without checking it again.
  void SetUp() override { ASSERT_TRUE(scene.ok); }
  GLScene scene;
};

TEST_F(EngineGLTest, LoadsThroughItsModuleEntryAndPublishesTheContextBlock) {
  CWorldData& data = scene.Data();
  const ModuleEntry& selected = data.modules.selected[MODULE_3D];
  ASSERT_NE(selected.descriptor, nullptr);
  EXPECT_EQ(selected.descriptor->id, 4);
  EXPECT_EQ(std::u16string(selected.descriptor->shortName), u"GL");
  EXPECT_EQ(std::u16string(selected.descriptor->longName), u"OpenGL 1.2");
  EXPECT_EQ(data.rendererDevice, scene.Context());
  const GLContext* context = scene.Context();
  EXPECT_NE(context->renderingContext, nullptr);
  EXPECT_NE(context->deviceContext, nullptr);
  EXPECT_EQ(context->window, scene.window);
  EXPECT_TRUE(context->pointParameters) << "Mesa's version has two numbers before its text";
  EXPECT_TRUE(context->multitexture);
  EXPECT_NE(context->extensions.CreateShaderObjectARB, nullptr);
  // The limit is read from the live context, so the expected texture sizes follow the machine that
  // runs the test.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  EXPECT_EQ(data.maxTextureWidth, static_cast<uint32_t>(maxSize));
  EXPECT_EQ(data.maxTextureHeight2, static_cast<uint32_t>(maxSize));
  ASSERT_NE(scene.Engine()->GetViewport(), nullptr);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], scene.width);
  EXPECT_EQ(viewport[3], scene.height);
  // A new GL context starts with GL_EXP fog, so GL_LINEAR shows that loading the renderer set the
  // mode.
  GLint fogMode = 0;
  glGetIntegerv(GL_FOG_MODE, &fogMode);
  EXPECT_EQ(fogMode, GL_LINEAR);
}

TEST_F(EngineGLTest, PointParametersComeFromTheWorldSettings) {
  CWorldData& data = scene.Data();
  data.pointSizeMin = 2.0f;
  data.pointSizeMax = 40.0f;
  data.attenuation0 = 1.0f;
  data.attenuation1 = 0.5f;
  data.attenuation2 = 0.25f;
  // The settings changed above reach GL through this call. The values are exact in binary floating
  // point, so the read-back can be compared for equality.
  EXPECT_EQ(scene.Engine()->PointSpriteInit(), RESULT_OK);
  GLfloat value = 0.0f;
  glGetFloatv(GL_POINT_SIZE_MIN, &value);
  EXPECT_EQ(value, 2.0f);
  glGetFloatv(GL_POINT_SIZE_MAX, &value);
  EXPECT_EQ(value, 40.0f);
  GLfloat attenuation[3] = {};
  glGetFloatv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
  // GL starts with attenuation (1, 0, 0). The constant term set here equals that default, so the
  // other two terms are the ones that show a change.
  EXPECT_EQ(attenuation[1], 0.5f);
  EXPECT_EQ(attenuation[2], 0.25f);
}

TEST_F(EngineGLTest, ComparisonsColourMaskAndBufferClears) {
  C3DEngineGL* engine = scene.Engine();
  // Comparison 4 is GL_GREATER, and the byte reference is scaled to GL's 0 to 1 range: 128 / 255
  // is about 0.502.
  EXPECT_EQ(engine->SetAlphaFunc(4, 128), RESULT_OK);
  GLint function = 0;
  GLfloat reference = 0.0f;
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &function);
  glGetFloatv(GL_ALPHA_TEST_REF, &reference);
  EXPECT_EQ(function, GL_GREATER);
  EXPECT_NEAR(reference, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(engine->SetDepthFunc(6), RESULT_OK);
  glGetIntegerv(GL_DEPTH_FUNC, &function);
  EXPECT_EQ(function, GL_GEQUAL);
  // A number outside the table must fail without touching GL, so the GL_GEQUAL set by number 6 has
  // to survive.
  EXPECT_EQ(engine->SetDepthFunc(8), RESULT_FAILED) << "no comparison past the table";
  glGetIntegerv(GL_DEPTH_FUNC, &function);
  EXPECT_EQ(function, GL_GEQUAL);

  EXPECT_EQ(engine->SetColorWriteMask(1, 0, 1, 0), RESULT_OK);
  GLboolean mask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_EQ(mask[0], GL_TRUE);
  EXPECT_EQ(mask[1], GL_FALSE);
  EXPECT_EQ(mask[2], GL_TRUE);
  EXPECT_EQ(mask[3], GL_FALSE);
  // glClear obeys the colour mask, so green and alpha must be writable again before the clears
  // below.
  engine->SetColorWriteMask(1, 1, 1, 1);

  // The depth buffer alone: a red clear stays while depth goes back to 1.
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(0.25);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The clear colour is now blue, so if ClearBuffers wrongly cleared colour too, the pixel would
  // read 0x0000FF instead of red.
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClearDepth(1.0);
  EXPECT_EQ(engine->ClearBuffers(0, 1, 0), RESULT_OK);
  EXPECT_EQ(scene.Pixel(3, 3), 0xFF0000u);
  GLfloat depth = 0.0f;
  glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(depth, 1.0f);
  // With all three arguments zero nothing is cleared, and the call still succeeds.
  EXPECT_EQ(engine->ClearBuffers(0, 0, 0), RESULT_OK);
  EXPECT_EQ(scene.Pixel(3, 3), 0xFF0000u);
}

TEST_F(EngineGLTest, ADirectionalLightIsItsNormalisedPositionAndAPointLightItsPosition) {
  CWorldData& data = scene.Data();
  glMatrixMode(GL_MODELVIEW);
  // GL transforms a light position by the modelview matrix current when it is set and returns the
  // transformed value. With the identity, the numbers read back compare directly with the world's.
  glLoadIdentity();
  data.light1.enableFlag = 1;
  data.light1.positionX = 0.0f;
  data.light1.positionY = 0.0f;
  data.light1.positionZ = -2000.0f;
  // Type 0 is directional: (0, 0, -2000) divided by its length 2000 gives (0, 0, -1), passed with
  // w = 0. The same vector is written back to the light's direction fields.
  data.light1.type = 0;
  data.light1.diffuse = 0.5f;
  ASSERT_EQ(scene.Engine()->LightingSet(0), RESULT_OK);
  GLfloat position[4] = {};
  glGetLightfv(GL_LIGHT0, GL_POSITION, position);
  EXPECT_EQ(position[2], -1.0f);
  EXPECT_EQ(position[3], 0.0f);
  EXPECT_EQ(data.light1.directionZ, -1.0f);
  GLfloat diffuse[4] = {};
  glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  EXPECT_EQ(diffuse[0], 0.5f);
  EXPECT_EQ(diffuse[3], 1.0f);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));

  // Type 1 passes the position unscaled with w = 1. directionZ still holds -1 from the call above,
  // so reading 0 proves that the direction is reset.
  data.light1.type = 1;
  ASSERT_EQ(scene.Engine()->LightingSet(0), RESULT_OK);
  glGetLightfv(GL_LIGHT0, GL_POSITION, position);
  EXPECT_EQ(position[2], -2000.0f);
  EXPECT_EQ(position[3], 1.0f);
  EXPECT_EQ(data.light1.directionZ, 0.0f);

  data.light2.enableFlag = 0;
  // LightingSet counts from 0: argument 1 takes light2 and drives GL_LIGHT1. A cleared enableFlag
  // must switch that GL light off.
  scene.Engine()->LightingSet(1);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
}

TEST_F(EngineGLTest, AFrameClearsToTheWorldsColourAndPresents) {
  scene.Data().clearColor = 0xFF204060;
  ASSERT_EQ(scene.Engine()->BeginScene(), RESULT_OK);
  // The world colour is laid out as alpha, red, green, blue, and Pixel leaves alpha out. Nothing
  // has been drawn yet, so the colour comes from BeginScene itself.
  EXPECT_EQ(scene.Pixel(10, 10), 0x204060u);
  scene.Save("clear");
  EXPECT_EQ(scene.Engine()->EndScene(), RESULT_OK);
}

TEST_F(EngineGLTest, FactoriesRefuseWhatTheyCannotMake) {
  C3DEngineGL* engine = scene.Engine();
  EXPECT_EQ(engine->CreateObject(0x1, 0), nullptr);
  EXPECT_EQ(scene.Data().lastResult, RESULT_UNKNOWN_KIND);
  // The result is reset so that the next check can show that a refused index size returns null
  // without recording an error, unlike a refused layout.
  scene.Data().lastResult = RESULT_OK;
  EXPECT_EQ(engine->CreateObjectIndex(4, 3), nullptr);
  EXPECT_EQ(scene.Data().lastResult, RESULT_OK);
  // 0x6 has both bits 0x2 and 0x4 set. The 40-byte vertex read below shows which layout wins.
  C3DObject* normal = engine->CreateObject(0x6, 0);
  ASSERT_NE(normal, nullptr);
  uint8_t size = 0;
  normal->Create(1, 3, 3);
  normal->GetVertexBuffer(&size);
  EXPECT_EQ(size, 40) << "0x2 is tested before 0x4";
  EXPECT_EQ(engine->DeleteObject(normal), RESULT_OK);
  // The engine no longer holds this object, so a second delete reports failure instead of success.
  EXPECT_EQ(engine->DeleteObject(normal), RESULT_FAILED);
}

TEST_F(EngineGLTest, ScissorRectanglesFollowTheViewportAfterAResize) {
  C3DViewport* viewport = scene.Engine()->GetViewport();
  GLint box[4] = {};
  // Design 128 x 96 at scale 1: rows count from the bottom.
  viewport->SetScissor(10, 20, 40, 30);
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[0], 10);
  EXPECT_EQ(box[1], 96 - 20 - 30);
  EXPECT_EQ(box[2], 40);
  EXPECT_EQ(box[3], 30);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  viewport->ClearScissor();
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[0], 10) << "the rectangle stays";

  // The window doubles while the design stays 128 x 96, so the same design rectangle scales by 2:
  // left 20, bottom 2 * 46 = 92, size 80 x 60. The viewport pointer taken before the resize is
  // still the one in use.
  ASSERT_EQ(scene.world.Resize(256, 192, 1), RESULT_OK);
  viewport->SetScissor(10, 20, 40, 30);
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[0], 20);
  EXPECT_EQ(box[1], 2 * (96 - 20 - 30));
  EXPECT_EQ(box[2], 80);
  EXPECT_EQ(box[3], 60);
}

TEST(EngineGLScissor, ADesignOf1024By768PutsTheRectangleFromTheBottom) {
  // This test builds its own scene because it needs another design size. At scale 1 the bottom
  // edge is 768 - 20 - 50 = 698.
  GLScene scene(1024, 768);
  ASSERT_TRUE(scene.ok);
  scene.Engine()->GetViewport()->SetScissor(10, 20, 100, 50);
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[0], 10);
  EXPECT_EQ(box[1], 698);
  EXPECT_EQ(box[2], 100);
  EXPECT_EQ(box[3], 50);
}

}  // namespace
