/*
 * Turns shader text into a device pixel shader and switches it on and off around drawing. The
 * three loaders share one path: Release empties the object, the base call keeps the name, the text
 * is assembled, and CreateFromCode makes the handle. A handle of 0 marks an empty shader, which
 * Begin and CaptureScreen treat as success with nothing to do.
 */
#include "Tarnel3D_DX81/3DShader_DX81.h"

#include <cstdio>

#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D_DX81/RenderDeviceDX81.h"
#include "TarnelUtils/UtilsMemory.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/ID3DXBuffer.h"

namespace d3d = platform::d3d8;

C3DShaderDX81::~C3DShaderDX81() { DeleteHandle(); }

void C3DShaderDX81::DeleteHandle() {
  d3d::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  if (m_handle != 0 && device != nullptr) device->DeletePixelShader(m_handle);
  // Zeroing the handle lets the destructor follow Release without deleting the same shader twice.
  m_handle = 0;
}

TResult C3DShaderDX81::Release() {
  if (Failed(C3DShader::Release())) return RESULT_FAILED;
  DeleteHandle();
  return RESULT_OK;
}

TResult C3DShaderDX81::CaptureScreen(C3DTexture* texture, uint32_t level) {
  if (m_handle == 0 || texture == nullptr) return RESULT_OK;
  return texture->CopyFromScreen(0, 1, 0, static_cast<int32_t>(level));
}

TResult C3DShaderDX81::Begin(C3DTexture* texture0, C3DTexture* texture1, C3DTexture* texture2) {
  (void)texture0, (void)texture1, (void)texture2;
  d3d::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  if (m_handle == 0 || device == nullptr) return RESULT_OK;
  return device->SetPixelShader(m_handle);
}

TResult C3DShaderDX81::End() {
  d3d::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  return device != nullptr ? device->SetPixelShader(0) : RESULT_FAILED;
}

// Takes over the code buffer and releases it on success and failure alike, so the loaders must not
// touch it afterwards. It must live until CreatePixelShader has read the byte code.
TResult C3DShaderDX81::CreateFromCode(int32_t assembled, d3d::ID3DXBuffer* code) {
  TResult result = RESULT_FAILED;
  d3d::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  if (assembled >= 0 && code != nullptr && device != nullptr &&
      device->CreatePixelShader(static_cast<const uint32_t*>(code->GetBufferPointer()), &m_handle) >= 0) {
    result = RESULT_OK;
  } else {
    m_handle = 0;
  }
  if (code != nullptr) code->Release();
  return result;
}

TResult C3DShaderDX81::MakeFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) {
  if (Failed(Release())) return RESULT_FAILED;
  // Has to follow Release, which drops the name along with the old shader.
  C3DShader::MakeFromAddress(data, size, name);
  if (data == nullptr || size == 0) return RESULT_FAILED;
  d3d::ID3DXBuffer* code = nullptr;
  const d3d::HRESULT assembled = d3d::D3DXAssembleShader(data, size, 0, nullptr, &code, nullptr);
  return CreateFromCode(assembled, code);
}

TResult C3DShaderDX81::LoadFromPacker(PackerEntry* archive) {
  if (Failed(Release())) return RESULT_FAILED;
  // The sign is tested before the cast: an entry size of -1 fails here instead of becoming a huge
  // unsigned number.
  if (archive == nullptr || archive->file == nullptr || archive->entrySize <= 0 ||
      static_cast<uint64_t>(archive->entrySize) > d3d::kMaxShaderFileSize) {
    return RESULT_FAILED;
  }
  C3DShader::LoadFromPacker(archive);
  const uint32_t size = static_cast<uint32_t>(archive->entrySize);
  char* text = nullptr;
  if (Failed(ReadSource(archive->file, size, &text))) return RESULT_FAILED;
  d3d::ID3DXBuffer* code = nullptr;
  const d3d::HRESULT assembled = d3d::D3DXAssembleShader(text, size, 0, nullptr, &code, nullptr);
  // Freed before the assembly result is examined, so a failed assembly does not leak the text.
  MemoryFree(text, __FILE__, __LINE__);
  return CreateFromCode(assembled, code);
}

TResult C3DShaderDX81::LoadFromFile(const char16_t* path) {
  if (Failed(Release())) return RESULT_FAILED;
  if (path == nullptr) return RESULT_FAILED;
  C3DShader::LoadFromFile(path);
  d3d::ID3DXBuffer* code = nullptr;
  const d3d::HRESULT assembled = d3d::D3DXAssembleShaderFromFileW(path, 0, nullptr, &code, nullptr);
  return CreateFromCode(assembled, code);
}
