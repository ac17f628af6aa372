#pragma once
// The Direct3D pixel shader: ps.1.x assembly text from memory, an archive entry or a loose file,
// assembled by the utility library into a device pixel shader, switched on around the drawing
// that uses it. A shader that failed to load is empty: Begin then leaves the fixed-function
// stages in charge.
#include <cstdint>

#include "Tarnel3D/3DShader.h"

namespace platform::d3d8 {
class ID3DXBuffer;
}  // namespace platform::d3d8

class C3DShaderDX81 : public C3DShader {
 public:
  explicit C3DShaderDX81(CWorldData* world) : C3DShader(world) {}
  // Deletes a pixel shader still held, as Release does.
  ~C3DShaderDX81() override;

  // The name, then the pixel shader.
  TResult Release() override;
  // With a pixel shader: the texture filled from the current picture; without one: 0, the
  // texture untouched.
  TResult CaptureScreen(C3DTexture* texture, uint32_t level) override;
  // Sets the pixel shader when there is one; the textures are not used.
  TResult Begin(C3DTexture* texture0, C3DTexture* texture1, C3DTexture* texture2) override;
  // Always returns to the fixed-function stages; the device's answer.
  TResult End() override;
  // Each loader deletes the previous pixel shader, keeps the name and assembles the text;
  // RESULT_FAILED leaves the shader empty.
  TResult MakeFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) override;
  // Reads the entry's bytes at the archive file's position.
  TResult LoadFromPacker(PackerEntry* archive) override;
  TResult LoadFromFile(const char16_t* path) override;

  // 0 while empty.
  uint32_t GetHandle() const { return m_handle; }

 private:
  void DeleteHandle();
  // The assembly's answer and code buffer become the device pixel shader; the buffer is
  // released.
  TResult CreateFromCode(int32_t assembled, platform::d3d8::ID3DXBuffer* code);

  uint32_t m_handle = 0;
};
