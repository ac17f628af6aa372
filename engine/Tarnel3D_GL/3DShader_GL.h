#pragma once
// The OpenGL shader: a fragment shader in the OpenGL Shading Language, compiled and linked into
// a program through the renderer's shader-object entry points. While it is active up to three
// textures sit on units 0 to 2 as the samplers "Texture0", "Texture1" and "Texture2".
#include <GL/glew.h>

#include <cstdint>
#include <cstdio>

#include "Tarnel3D/3DShader.h"

class C3DShaderGL : public C3DShader {
 public:
  explicit C3DShaderGL(CWorldData* world) : C3DShader(world) {}
  // Deletes the shader and program as Release does.
  ~C3DShaderGL() override;

  TResult Release() override;
  // With a program: the texture filled from the window-sized picture; without one: 0, nothing
  // copied.
  TResult CaptureScreen(C3DTexture* texture, uint32_t level) override;
  TResult Begin(C3DTexture* texture0, C3DTexture* texture1, C3DTexture* texture2) override;
  TResult End() override;
  // Each loader releases the previous build, keeps the name and builds from the text. A text
  // that does not compile or link leaves no program (RESULT_FAILED); without shader objects the
  // answer is RESULT_PLATFORM_OBJECT_FAILED.
  TResult MakeFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) override;
  TResult LoadFromPacker(PackerEntry* archive) override;
  // RESULT_FILE_MISSING (also the world's last result) when the file cannot be opened.
  TResult LoadFromFile(const char16_t* path) override;

  GLhandleARB GetProgram() const { return m_program; }

 private:
  TResult Build(const char* text, uint32_t length);
  // Reads size bytes at the file's position and builds from them.
  TResult BuildFromFile(FILE* file, uint64_t size);
  // False, with the info log issued, when the object's status query answers 0.
  bool StatusOk(GLhandleARB object, GLenum status, const char16_t* what);
  void DeleteObjects();
  TResult NoShaderObjects();

  GLhandleARB m_shader = 0;
  GLhandleARB m_program = 0;
};
