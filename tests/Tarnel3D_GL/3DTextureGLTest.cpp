// OpenGL textures: uploads, sampling on screen quads, filters and wraps from the key, refused
// depths and sizes, and copies from the frame buffer.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "GLScene.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D_GL/3DTextureGL.h"

namespace {

using test::GLScene;

constexpr uint32_t kNearest = kTextureKeyMinNearest | kTextureKeyMagNearest;

class TextureGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene.ok);
    scene.Data().clearColor = 0xFF000000;
  }
  C3DTextureGL* Texture(uint32_t flags, uint32_t key) {
    auto* texture = static_cast<C3DTextureGL*>(scene.Engine()->CreateTexture(flags, key));
    EXPECT_NE(texture, nullptr);
    return texture;
  }
  static GLint Parameter(C3DTextureGL* texture, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture->GetTextureName());
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  }
  // Asks about level 0 only. The texture stays bound afterwards, and the screen copy test relies
  // on that for its glGetTexImage.
  static GLint Level(C3DTextureGL* texture, GLenum name) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture->GetTextureName());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
  }
  GLScene scene;
};

TEST_F(TextureGLTest, ABottomUpTwoByTwoImageShowsEachTexelInItsCorner) {
  // Rows bottom-up, 6 bytes each: bottom red, green; top blue, white.
  const uint8_t pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  C3DTextureGL* texture = Texture(kTextureSingleLevel, kNearest);
  // Rows of 6 bytes are packed without padding; at OpenGL's default unpack alignment of 4 the
  // second row would be read from byte 8 instead of 6, so the upload has to use a tighter one.
  ASSERT_EQ(texture->MakeFromRaw(2, 2, 24, pixels, u"corners"), RESULT_OK);
  C3DObject* quad = scene.ScreenQuad(0, 0, 128, 96, 0xFFFFFFFF, kRenderTexture0);
  quad->SetTexture(texture, 0);
  ASSERT_EQ(scene.Engine()->BeginScene(), RESULT_OK);
  // The quad's top has v = 0, where OpenGL keeps the first row in memory, here red and green. The
  // checks want blue and white there, so v has to be turned over on the way to the screen.
  quad->Render();
  EXPECT_EQ(scene.Pixel(10, 10), 0x0000FFu) << "top left";
  EXPECT_EQ(scene.Pixel(118, 10), 0xFFFFFFu) << "top right";
  EXPECT_EQ(scene.Pixel(10, 86), 0xFF0000u) << "bottom left";
  EXPECT_EQ(scene.Pixel(118, 86), 0x00FF00u) << "bottom right";
  scene.Save("texture_corners");
  scene.Engine()->EndScene();
}

// Both groups are drawn by one Render, the textured one first, so texturing left on after group 0
// would turn the green of group 1 black as well.
TEST_F(TextureGLTest, AGroupWithoutATextureDoesNotShowThePreviousGroupsTexture) {
  const uint8_t red[3] = {255, 0, 0};
  C3DTextureGL* texture = Texture(kTextureSingleLevel, kNearest);
  ASSERT_EQ(texture->MakeFromRaw(1, 1, 24, red, nullptr), RESULT_OK);
  C3DObject* mesh = scene.Engine()->CreateObject(kObjectLayoutScreen, kRenderTexture0);
  ASSERT_EQ(mesh->Create(2, 8, 12), RESULT_OK);
  mesh->Lock();
  for (uint32_t g = 0; g < 2; ++g) {
    const float x0 = g * 64.0f;
    const float corners[4][2] = {{x0, 0}, {x0 + 64, 0}, {x0 + 64, 96}, {x0, 96}};
    for (uint32_t v = 0; v < 4; ++v) mesh->SetVertex(g * 4 + v, corners[v][0], corners[v][1], 0, 0xFF00FF00, 0, 0, 0, 0, 0, 0);
    // Indices count from the group's first vertex: both groups use 0 to 3, and group 1 starts at
    // vertex 4, so its index 2 means vertex 6.
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t i = 0; i < 6; ++i) mesh->SetIndex(g * 6 + i, indices[i]);
    mesh->SetGroup(g, g * 4, 4, g * 6, 6, 2, kPrimitiveTriangleList, kCullNone, -1);
  }
  mesh->Unlock(0);
  mesh->SetGroupTexture(texture, 0, 0);
  ASSERT_EQ(scene.Engine()->BeginScene(), RESULT_OK);
  mesh->Render();
  EXPECT_EQ(scene.Pixel(30, 50), 0x000000u) << "red texture times green vertices";
  EXPECT_EQ(scene.Pixel(100, 50), 0x00FF00u) << "the untextured group keeps its vertex colour";
  scene.Save("texture_group_off");
  scene.Engine()->EndScene();
}

TEST_F(TextureGLTest, AThreeByThreeImageOfOneLevelUploadsExactly) {
  std::vector<uint8_t> pixels(27);
  // The bytes run 1, 10, 19 up to 26 x 9 + 1 = 235, no two alike, so a swapped channel or a
  // shifted row can't pass the comparison.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 9 + 1);
  C3DTextureGL* texture = Texture(kTextureSingleLevel, 0);
  ASSERT_EQ(texture->MakeFromRaw(3, 3, 24, pixels.data(), nullptr), RESULT_OK);
  std::vector<uint8_t> back(27, 0);
  // Rows of 9 bytes: at the default pack alignment of 4 each would start 12 bytes after the last,
  // and the read would run past the 27 bytes of back.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, texture->GetTextureName());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
  EXPECT_EQ(back, pixels);
  EXPECT_EQ(texture->GetWidth(), 3);
  EXPECT_EQ(texture->GetBitsPerPixel(), 24);
  GLint levels = -1;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &levels);
  EXPECT_EQ(levels, GL_FALSE);

  // A second upload of 3 x 1 rows in the middle.
  const uint8_t row[9] = {7, 7, 7, 8, 8, 8, 9, 9, 9};
  // The single row replaces memory row 0: byte 3, its second texel's red, goes from 28 to 8, while
  // byte 9, the start of row 1, keeps 82.
  ASSERT_EQ(texture->UpdateFromRaw(3, 1, 24, row), RESULT_OK);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
  EXPECT_EQ(back[3], 8);
  EXPECT_EQ(back[9], pixels[9]);
  EXPECT_EQ(texture->UpdateFromRaw(4, 1, 24, row), RESULT_FAILED) << "wider than the texture";
  EXPECT_EQ(texture->UpdateFromRaw(3, 1, 15, row), RESULT_FAILED);
}

// Each case is one upload, then four reads of the texture's parameters. Key 0x4 comes twice: it
// mipmaps when levels are allowed, but with kTextureSingleLevel it falls back to GL_LINEAR, as a
// mipmap filter over a lone level 0 makes a texture incomplete and OpenGL then doesn't sample it.
// Key 0 gives linear both ways, and a side clamps unless its wrap flag is set.
TEST_F(TextureGLTest, FiltersAndWrapsComeFromTheKeyAndFlags) {
  struct Case {
    uint32_t flags;
    uint32_t key;
    GLint minFilter;
    GLint magFilter;
    GLint wrapS;
    GLint wrapT;
  };
  const Case cases[] = {
      {0, 0x5, GL_NEAREST, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
      {0, 0x404, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
      {0, 0x4, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
      {kTextureSingleLevel, 0x4, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
      {0, 0x2 | 0x8, GL_LINEAR, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
      {kTextureWrapU, 0, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE},
      {kTextureWrapV, 0, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_REPEAT},
  };
  const uint8_t pixels[16] = {};
  for (const Case& c : cases) {
    C3DTextureGL* texture = Texture(c.flags, c.key);
    ASSERT_EQ(texture->MakeFromRaw(2, 2, 32, pixels, nullptr), RESULT_OK);
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_MIN_FILTER), c.minFilter) << c.flags << " " << c.key;
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_MAG_FILTER), c.magFilter) << c.key;
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_WRAP_S), c.wrapS) << c.flags;
    EXPECT_EQ(Parameter(texture, GL_TEXTURE_WRAP_T), c.wrapT) << c.flags;
  }
}

TEST_F(TextureGLTest, DepthsChooseTheFormatAndAFailedCreationLeavesTheTextureEmpty) {
  const uint8_t pixels[16] = {};
  // Depth 8 alone doesn't settle the format: the same four bytes become alpha with
  // kTextureKeyAlpha and luminance without it.
  C3DTextureGL* alpha = Texture(kTextureSingleLevel, kTextureKeyAlpha);
  ASSERT_EQ(alpha->MakeFromRaw(2, 2, 8, pixels, nullptr), RESULT_OK);
  EXPECT_EQ(Level(alpha, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA8);
  C3DTextureGL* grey = Texture(kTextureSingleLevel, 0);
  ASSERT_EQ(grey->MakeFromRaw(2, 2, 8, pixels, nullptr), RESULT_OK);
  EXPECT_EQ(Level(grey, GL_TEXTURE_LUMINANCE_SIZE), 8);
  EXPECT_EQ(Level(grey, GL_TEXTURE_RED_SIZE), 0) << "luminance, not red";

  C3DTextureGL* refused = Texture(0, 0);
  // A refused depth has to leave neither an OpenGL name nor a size, so the texture still counts as
  // empty.
  EXPECT_EQ(refused->MakeFromRaw(2, 2, 15, pixels, nullptr), RESULT_FAILED);
  EXPECT_EQ(refused->GetTextureName(), 0u);
  EXPECT_FALSE(refused->HasSize());

  // Larger than any OpenGL texture: refused by OpenGL, so no size is kept.
  C3DTextureGL* huge = Texture(kTextureSingleLevel, 0);
  EXPECT_EQ(huge->MakeFromRaw(0xFFFF, 1, 8, pixels, nullptr), RESULT_FAILED);
  EXPECT_EQ(huge->GetTextureName(), 0u);
  EXPECT_FALSE(huge->HasSize());
  EXPECT_EQ(huge->GetWidth(), 0);
}

TEST_F(TextureGLTest, CopiesFromTheScreenRoundToPowersOfTwoAndTurnWithTheScreen) {
  ASSERT_EQ(scene.Engine()->BeginScene(), RESULT_OK);
  // Red fills the bottom left quarter only, which tells the first row of the copy from the last.
  C3DObject* quad = scene.ScreenQuad(0, 48, 64, 96, 0xFFFF0000, 0);
  quad->Render();
  C3DTextureGL* whole = Texture(0, 0);
  // An empty texture takes the window's size: 128 stays and 96 becomes 128, since sides are
  // rounded up to powers of two.
  ASSERT_EQ(whole->CopyFromScreen(0, 1, 0, 0), RESULT_OK);
  EXPECT_EQ(Level(whole, GL_TEXTURE_WIDTH), 128);
  EXPECT_EQ(Level(whole, GL_TEXTURE_HEIGHT), 128) << "96 rounds up";
  uint8_t texel[3] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> copied(128 * 128 * 3);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, copied.data());
  std::copy_n(copied.begin(), 3, texel);
  EXPECT_EQ(texel[0], 255) << "the bottom-left corner comes first";
  EXPECT_EQ(texel[2], 0);

  const uint8_t pixels[32 * 8 * 3] = {};
  C3DTextureGL* own = Texture(kTextureSingleLevel, 0);
  ASSERT_EQ(own->MakeFromRaw(32, 8, 24, pixels, nullptr), RESULT_OK);
  ASSERT_EQ(own->CopyFromScreen(0, 0, 1, 0), RESULT_OK);
  EXPECT_EQ(Level(own, GL_TEXTURE_WIDTH), 32);
  EXPECT_EQ(Level(own, GL_TEXTURE_HEIGHT), 8);
  EXPECT_EQ(Level(own, GL_TEXTURE_LUMINANCE_SIZE), 8) << "the alpha flag copies luminance";
  // From here the viewport is turned, and a copy into the 32 x 8 texture makes it 8 x 32.
  scene.Engine()->GetViewport()->SetOrientation(kOrientationTurnedRight);
  ASSERT_EQ(own->CopyFromScreen(0, 0, 0, 0), RESULT_OK);
  EXPECT_EQ(Level(own, GL_TEXTURE_WIDTH), 8) << "the sides are exchanged";
  EXPECT_EQ(Level(own, GL_TEXTURE_HEIGHT), 32);
  scene.Engine()->EndScene();
  // Powers of two stay as they are and others go up, 1025 to 2048; 0 is a case of its own and
  // gives 2.
  EXPECT_EQ(TextureCopySide(0), 2u);
  EXPECT_EQ(TextureCopySide(1), 1u);
  EXPECT_EQ(TextureCopySide(1024), 1024u);
  EXPECT_EQ(TextureCopySide(1025), 2048u);
}

TEST_F(TextureGLTest, AlphaKeysBlendOnlyWithTheAlphaFlagAndAdditiveKeysAddUp) {
  const uint8_t pixel[4] = {255, 255, 255, 128};
  C3DTextureGL* additive = Texture(kTextureSingleLevel, kTextureKeyAlpha | kTextureKeyAdditive);
  ASSERT_EQ(additive->MakeFromRaw(1, 1, 32, pixel, nullptr), RESULT_OK);
  // Stage 1 is used so that the unit checks below can't pass on OpenGL's initial unit 0.
  additive->ApplyStates(kRenderAlphaBlend, 1);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint value = 0;
  glGetIntegerv(GL_BLEND_DST, &value);
  EXPECT_EQ(value, GL_ONE);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
  EXPECT_EQ(value, GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  EXPECT_EQ(static_cast<GLuint>(value), additive->GetTextureName());
  // Blending is still on from the call above, so ApplyStates has to switch it off, not merely
  // leave it alone.
  additive->ApplyStates(0, 0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "without the mesh's alpha flag";
  scene.Data().alphaFlag = 0;
  additive->ApplyStates(kRenderAlphaBlend, 0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "without the world's alpha switch";
  C3DTextureGL* replace = Texture(kTextureSingleLevel, kTextureKeyReplace);
  replace->MakeFromRaw(1, 1, 32, pixel, nullptr);
  replace->ApplyStates(0, 0);
  // The mode belongs to the active unit and not to the texture, so it is read right after
  // ApplyStates has worked on stage 0.
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
  EXPECT_EQ(value, GL_REPLACE);
}

}  // namespace
