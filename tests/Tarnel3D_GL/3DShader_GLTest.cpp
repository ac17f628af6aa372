// OpenGL fragment shaders: a program that draws, its samplers, and texts that do not build.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "GLScene.h"
#include "Tarnel3D/3DShader.h"
#include "Tarnel3D_GL/3DShader_GL.h"
#include "Tarnel3D_GL/3DTextureGL.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

using test::GLScene;

// Texture0 gives the colour and the program adds full blue. Texture1 and Texture2 enter at a
// weight of 0.001: a sampler that adds nothing to the output may be dropped by the GLSL compiler,
// and its location would then be -1, so the unit checks below need all three in use.
constexpr const char* kSampling =
    "uniform sampler2D Texture0;\nuniform sampler2D Texture1;\nuniform sampler2D Texture2;\n"
    "void main() { gl_FragColor = texture2D(Texture0, gl_TexCoord[0].xy) + vec4(0.0, 0.0, 1.0, 0.0) +\n"
    "  0.001 * (texture2D(Texture1, gl_TexCoord[0].xy) + texture2D(Texture2, gl_TexCoord[0].xy)); }\n";

class ShaderGLTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scene.ok); }
  // The cast holds because the scene's renderer is the OpenGL module. A null result is only
  // recorded, since gtest's ASSERT macros need a function that returns void.
  C3DShaderGL* Shader() {
    auto* shader = static_cast<C3DShaderGL*>(scene.Engine()->CreateShader(0, 0));
    EXPECT_NE(shader, nullptr);
    return shader;
  }
  static const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }
  GLScene scene;
};

TEST_F(ShaderGLTest, AProgramDrawsWithItsThreeSamplersOnUnitsZeroToTwo) {
  C3DShaderGL* shader = Shader();
  // The folder is cut from the name given, so fx\red.frag is kept as red.frag.
  ASSERT_EQ(shader->MakeFromAddress(Bytes(kSampling), static_cast<uint32_t>(strlen(kSampling)), u"fx\\red.frag"),
            RESULT_OK);
  EXPECT_EQ(std::u16string(shader->GetName()), u"red.frag");
  ASSERT_NE(shader->GetProgram(), 0u);
  const uint8_t red[3] = {255, 0, 0};
  auto* texture = static_cast<C3DTextureGL*>(scene.Engine()->CreateTexture(kTextureSingleLevel, 0x9));
  ASSERT_EQ(texture->MakeFromRaw(1, 1, 24, red, nullptr), RESULT_OK);
  // Render flags of 0 and no texture on the mesh: the red can come only through the texture handed
  // to Begin.
  C3DObject* quad = scene.ScreenQuad(0, 0, 128, 96, 0xFFFFFFFF, 0);
  ASSERT_EQ(scene.Engine()->BeginScene(), RESULT_OK);
  ASSERT_EQ(shader->Begin(texture, nullptr, nullptr), RESULT_OK);
  GLint bound = 0;
  // This query answers for the active unit, so Begin has to leave the unit with the first texture
  // active.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), texture->GetTextureName());
  const GLContext* context = scene.Context();
  for (GLint unit = 0; unit < 3; ++unit) {
    const std::string name = "Texture" + std::to_string(unit);
    // Starts at -1, which is no unit, so a query that writes nothing fails the check.
    GLint value = -1;
    glGetUniformivARB(shader->GetProgram(), context->extensions.GetUniformLocationARB(shader->GetProgram(), name.c_str()),
                      &value);
    EXPECT_EQ(value, unit) << name;
  }
  quad->Render();
  EXPECT_EQ(scene.Pixel(64, 48), 0xFF00FFu) << "the texture plus the program's blue";
  EXPECT_EQ(shader->End(), RESULT_OK);
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
  scene.Save("shader");
  C3DTextureGL* captured = static_cast<C3DTextureGL*>(scene.Engine()->CreateTexture(0, 0));
  EXPECT_EQ(shader->CaptureScreen(captured, 0), RESULT_OK);
  EXPECT_EQ(captured->GetWidth(), 128) << "the window's size, rounded up";
  scene.Engine()->EndScene();

  // A second text replaces the first program.
  const GLhandleARB first = shader->GetProgram();
  ASSERT_EQ(shader->MakeFromAddress(Bytes(kSampling), static_cast<uint32_t>(strlen(kSampling)), nullptr), RESULT_OK);
  EXPECT_NE(shader->GetProgram(), 0u);
  // OpenGL may give a deleted program's name to the next one, so the old name may still be live
  // only when it is the new program's.
  EXPECT_FALSE(glIsProgram(first) && first != shader->GetProgram());
}

TEST_F(ShaderGLTest, ATextThatDoesNotCompileFailsItsLoadAndLeavesNoProgram) {
  const char* broken = "void main() { gl_FragColor = undefined_thing; }";
  C3DShaderGL* shader = Shader();
  EXPECT_EQ(shader->MakeFromAddress(Bytes(broken), static_cast<uint32_t>(strlen(broken)), nullptr), RESULT_FAILED);
  EXPECT_EQ(shader->GetProgram(), 0u);
  // Begin still answers RESULT_OK without a program, so a caller can draw on with the fixed
  // pipeline.
  EXPECT_EQ(shader->Begin(nullptr, nullptr, nullptr), RESULT_OK);
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0) << "Begin does nothing";
  C3DTextureGL* texture = static_cast<C3DTextureGL*>(scene.Engine()->CreateTexture(0, 0));
  EXPECT_EQ(shader->CaptureScreen(texture, 0), RESULT_OK);
  EXPECT_EQ(texture->GetTextureName(), 0u) << "nothing copied";
  EXPECT_EQ(shader->End(), RESULT_OK);
}

TEST_F(ShaderGLTest, FilesAreReadWholeAndAMissingFileIsReported) {
  test::TempFolder folder;
  const std::string path = folder.File("tint.frag");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the shader reads the file.
  std::ofstream(path) << kSampling;
  C3DShaderGL* shader = Shader();
  EXPECT_EQ(shader->LoadFromFile(test::ToUtf16(path).c_str()), RESULT_OK);
  EXPECT_NE(shader->GetProgram(), 0u);
  EXPECT_EQ(shader->LoadFromFile(test::ToUtf16(folder.File("none.frag")).c_str()), RESULT_FILE_MISSING);
  EXPECT_EQ(scene.Data().lastResult, RESULT_FILE_MISSING);
  EXPECT_EQ(shader->GetProgram(), 0u) << "the previous build went first";
}

}  // namespace
