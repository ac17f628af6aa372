/*
 * Copies a finished off-screen picture to the window's back buffer by one of two routes. While the
 * gamma ramp is the identity, Present blits from framebuffer to framebuffer; otherwise it draws a
 * quad over the whole window with a shader that looks each channel up in a ramp texture. SetRamp
 * makes no OpenGL call: it stores the ramp and raises a flag, and the next draw through the ramp
 * uploads it. The program is made at the first present that needs it and kept until Release.
 */
#include "platform/d3d8gl/GLPresenter.h"

#include <GL/glew.h>

namespace platform::d3d8gl {
namespace {

// The picture's channels index the ramp (256 entries of 16 bits per channel).
constexpr const char* kVertexShader =
    "#version 120\n"
    "varying vec2 place;\n"
    "void main() { place = gl_MultiTexCoord0.xy; gl_Position = gl_Vertex; }\n";
constexpr const char* kFragmentShader =
    "#version 120\n"
    "uniform sampler2D picture;\n"
    "uniform sampler2D ramp;\n"
    "varying vec2 place;\n"
    "float Look(float value, float channel) {\n"
    "  return texture2D(ramp, vec2((floor(value * 255.0 + 0.5) + 0.5) / 256.0, channel)).r;\n"
    "}\n"
    "void main() {\n"
    "  vec4 colour = texture2D(picture, place);\n"
    "  gl_FragColor = vec4(Look(colour.r, 0.1667), Look(colour.g, 0.5), Look(colour.b, 0.8333), 1.0);\n"
    "}\n";

// Returns 0 on failure with the shader already deleted, so the caller only has to clean up names
// that are not 0.
GLuint Compile(GLenum kind, const char* text) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == 0) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLPresenter::GLPresenter() {
  for (uint32_t i = 0; i < 256; ++i) {
    // Multiplying by 257 repeats the byte in both halves of the 16 bits, so 0 stays 0, 128 becomes
    // 0x8080 and 255 becomes 65535.
    ramp_.red[i] = ramp_.green[i] = ramp_.blue[i] = static_cast<uint16_t>(i * 257);
  }
}

void GLPresenter::SetRamp(const d3d8::D3DGAMMARAMP& ramp) {
  ramp_ = ramp;
  identity_ = true;
  // The first entry that differs in one of the channels ends the search.
  for (uint32_t i = 0; i < 256 && identity_; ++i) {
    const uint16_t same = static_cast<uint16_t>(i * 257);
    identity_ = ramp.red[i] == same && ramp.green[i] == same && ramp.blue[i] == same;
  }
  rampChanged_ = true;
}

bool GLPresenter::MakeProgram() {
  if (program_ != 0) return true;
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vertex != 0 && fragment != 0) {
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked == 0) {
      glDeleteProgram(program_);
      // With the name back at 0 the failure is reported below, and the next call tries again.
      program_ = 0;
    }
  }
  // A shader attached to a program lives on until the program is deleted, so the names can be
  // given up here whether or not the link succeeded.
  if (vertex != 0) glDeleteShader(vertex);
  if (fragment != 0) glDeleteShader(fragment);
  if (program_ == 0) return false;
  glGenTextures(1, &rampTexture_);
  // The new texture has no contents yet, so the ramp must be uploaded even if it has not changed.
  rampChanged_ = true;
  return true;
}

void GLPresenter::DrawThroughRamp(const GLFramebuffer& picture, uint32_t width, uint32_t height) {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, rampTexture_);
  if (rampChanged_) {
    // Three rows (red, green, blue) of 256 entries.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R16, 256, 3, 0, GL_RED, GL_UNSIGNED_SHORT, nullptr);
    // The ramp keeps its channels in three separate arrays, so the storage is allocated first and
    // each row filled on its own.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RED, GL_UNSIGNED_SHORT, ramp_.red);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 1, 256, 1, GL_RED, GL_UNSIGNED_SHORT, ramp_.green);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 2, 256, 1, GL_RED, GL_UNSIGNED_SHORT, ramp_.blue);
    // Nearest filtering keeps neighbouring entries, and the rows of different channels, from
    // blending.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    rampChanged_ = false;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture.ColorTexture());
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "picture"), 0);
  glUniform1i(glGetUniformLocation(program_, "ramp"), 1);
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  // State left by the last draw would otherwise reject, blend or recolour the quad. None of it is
  // put back here; ApplyRenderStates sets these tests, masks and modes again for a draw.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_FOG);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisableClientState(GL_VERTEX_ARRAY);
  glBegin(GL_TRIANGLE_STRIP);
  // The picture's first row is its top.
  glMultiTexCoord2f(GL_TEXTURE0, 0.0f, 1.0f);
  glVertex2f(-1.0f, -1.0f);
  glMultiTexCoord2f(GL_TEXTURE0, 1.0f, 1.0f);
  glVertex2f(1.0f, -1.0f);
  glMultiTexCoord2f(GL_TEXTURE0, 0.0f, 0.0f);
  glVertex2f(-1.0f, 1.0f);
  glMultiTexCoord2f(GL_TEXTURE0, 1.0f, 0.0f);
  glVertex2f(1.0f, 1.0f);
  glEnd();
  glUseProgram(0);
}

bool GLPresenter::Present(const GLFramebuffer& picture, uint32_t width, uint32_t height) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDrawBuffer(GL_BACK);
  // The scissor test clips blits as well as draws.
  glDisable(GL_SCISSOR_TEST);
  if (identity_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.Framebuffer());
    // Equal sizes copy pixel for pixel; linear filtering is for scaling only.
    const bool same = width == picture.Width() && height == picture.Height();
    // Turned the right way up on the way.
    glBlitFramebuffer(0, 0, static_cast<GLint>(picture.Width()), static_cast<GLint>(picture.Height()), 0,
                      static_cast<GLint>(height), static_cast<GLint>(width), 0, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
  } else {
    if (!MakeProgram()) return false;
    DrawThroughRamp(picture, width, height);
  }
  picture.Bind();
  return true;
}

void GLPresenter::Release() {
  if (program_ != 0) glDeleteProgram(program_);
  if (rampTexture_ != 0) glDeleteTextures(1, &rampTexture_);
  // Cleared names make a second call harmless and let MakeProgram build everything anew.
  program_ = rampTexture_ = 0;
  rampChanged_ = true;
}

}  // namespace platform::d3d8gl
