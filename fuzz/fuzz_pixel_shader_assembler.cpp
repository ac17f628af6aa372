// Pixel shader text from data files: the assembler must refuse or produce tokens the device
// accepts, reading nothing past the text. The same bytes, taken as tokens, exercise the check
// the device makes of them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/ID3DXBuffer.h"
#include "platform/d3d8/PixelShaderTokens.h"

using namespace platform::d3d8;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  ID3DXBuffer* code = nullptr;
  const HRESULT result = D3DXAssembleShader(data, static_cast<uint32_t>(size), 0, nullptr, &code, nullptr);
  if (result >= 0) {
    uint32_t count = 0;
    const uint32_t* tokens = static_cast<const uint32_t*>(code->GetBufferPointer());
    if (!ValidatePixelShaderTokens(tokens, &count, nullptr) || count * sizeof(uint32_t) != code->GetBufferSize()) {
      __builtin_trap();
    }
    code->Release();
  } else if (result != D3DXERR_INVALIDSHADER || code != nullptr) {
    __builtin_trap();
  }

  // The device reads tokens up to its limit, so the buffer holds that many.
  uint32_t tokens[kMaxPixelShaderTokens] = {};
  memcpy(tokens, data, size < sizeof tokens ? size : sizeof tokens);
  ValidatePixelShaderTokens(tokens, nullptr, nullptr);
  return 0;
}
