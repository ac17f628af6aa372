#pragma once
// The Direct3D texture: a decoded image's pixels (rows bottom-up) as one managed level, rows
// top-down, in A8L8, X8R8G8B8 or A8R8G8B8 by the source depth; in-place refills for streamed
// pictures, the current picture scaled into it, and the stage's blending, filtering and
// addressing states when a mesh draws a group with it. The managed pool keeps the texture through
// device resets.
#include <cstdint>

#include "Tarnel3D/3DTexture.h"
#include "platform/d3d8/D3D8.h"

class C3DTextureDX81 : public C3DTexture {
 public:
  explicit C3DTextureDX81(CWorldData* world) : C3DTexture(world) {}
  // Releases the device texture.
  ~C3DTextureDX81() override;

  // The size, then the device texture.
  TResult Release() override;
  // Alpha test and blending, the stage's colour and alpha operations, blend factors, addressing
  // and filters from the render flags, the creation flags and the key; then binds the texture.
  void ApplyStates(uint32_t renderFlags, uint32_t stage) override;
  void Bind(uint32_t stage) override;
  // The current render target scaled into level 0; the arguments are not used. The texture keeps
  // its size.
  TResult CopyFromScreen(uint8_t subImage, uint8_t windowSize, uint8_t alpha, int32_t level) override;
  // The texel at column trunc(width * u), row trunc(height * v) of level 0, as 0xAARRGGBB; 0
  // outside the level or when it cannot be read.
  uint32_t GetPixel(float u, float v) override;
  // RESULT_FAILED, with nothing changed, for a depth other than 8, 16, 24 or 32 bits; the size
  // is kept only once the device texture exists. A side past the device's limit gives a level at
  // the limit holding the image's top-left part. Null pixels leave the new level zeroed.
  TResult MakeFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels,
                      const char16_t* name) override;
  // Refills level 0 as MakeFromRaw fills it; RESULT_FAILED, with nothing written, when the size or
  // depth differs from the texture's or there is no device texture.
  TResult UpdateFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels) override;

  platform::d3d8::IDirect3DTexture8* GetDeviceTexture() const { return m_pTexture; }

 private:
  void ReleaseTexture();
  // Locks level 0, writes the pixels' texels and unlocks.
  TResult Fill(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels);

  platform::d3d8::IDirect3DTexture8* m_pTexture = nullptr;
};
