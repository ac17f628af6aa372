#pragma once
// The OpenGL texture: a decoded image's pixels (rows bottom-up, OpenGL's first row) as a 2D
// texture with mipmaps unless creation flag 0x8 asks for one level, the texture unit's blending,
// environment and coordinate generation when a mesh draws with it, refills from new pixels or the
// frame buffer. Rows are handed over and read back byte-aligned, whatever their length.
#include <GL/glew.h>

#include <cstdint>

#include "Tarnel3D/3DTexture.h"

// Creation flag: one level only, no mipmaps.
constexpr uint32_t kTextureSingleLevel = 0x8;

// Key bits this class reads.
constexpr uint32_t kTextureKeyMinNearest = 0x1;
constexpr uint32_t kTextureKeyMinLinear = 0x2;
constexpr uint32_t kTextureKeyMinMipmap = 0x4;
constexpr uint32_t kTextureKeyMagNearest = 0x8;
constexpr uint32_t kTextureKeyAlpha = 0x40;
constexpr uint32_t kTextureKeyAdditive = 0x80;
constexpr uint32_t kTextureKeyReplace = 0x100;
constexpr uint32_t kTextureKeyInterpolate = 0x200;
constexpr uint32_t kTextureKeyProjected = 0x400;

class C3DTextureGL : public C3DTexture {
 public:
  explicit C3DTextureGL(CWorldData* world) : C3DTexture(world) {}
  // Deletes the OpenGL texture when there is one.
  ~C3DTextureGL() override;

  // The size, then the OpenGL texture.
  TResult Release() override;
  void ApplyStates(uint32_t renderFlags, uint32_t stage) override;
  // Binds on the current unit; the stage is not used.
  void Bind(uint32_t stage) override;
  // Copies from the frame buffer's bottom-left corner a rectangle of the window's size (or the
  // texture's), sides rounded up to powers of two. A full copy gives a texture without one its
  // OpenGL texture, and the copied size.
  TResult CopyFromScreen(uint8_t subImage, uint8_t windowSize, uint8_t alpha, int32_t level) override;
  // RESULT_FAILED, with nothing changed, for a depth other than 8, 16, 24 or 32 bits; RESULT_FAILED
  // with the texture emptied when OpenGL cannot make it. The size is kept only once it exists.
  TResult MakeFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels,
                      const char16_t* name) override;
  // Overwrites level 0 from the bottom-left corner; RESULT_FAILED for another depth, a texture
  // without its OpenGL texture or pixels larger than it.
  TResult UpdateFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels) override;

  GLuint GetTextureName() const { return m_name; }

 private:
  void DeleteName();
  void ApplyEnvironment();

  GLuint m_name = 0;
};

// The filters and wraps of a texture's creation flags and key.
GLint TextureMinFilter(uint32_t flags, uint32_t key);
GLint TextureMagFilter(uint32_t key);
// False for a depth other than 8, 16, 24 or 32 bits.
bool TexturePixelFormat(uint8_t bitsPerPixel, uint32_t key, GLenum* format, GLint* internalFormat);
// Rounded up to a power of two; 0 gives 2.
uint32_t TextureCopySide(uint32_t side);
