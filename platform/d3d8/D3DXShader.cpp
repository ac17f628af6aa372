// The utility library's shader assembler calls.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/ID3DXBuffer.h"
#include "platform/d3d8/ShaderAssembler.h"
#include "platform/file/FileOpen.h"

namespace platform::d3d8 {

HRESULT D3DXAssembleShader(const void* text, uint32_t size, uint32_t flags, ID3DXBuffer** constants,
                           ID3DXBuffer** code, ID3DXBuffer** errors) {
  // The optional outputs are cleared before the arguments are checked, so even a refused call
  // leaves them null.
  if (constants != nullptr) *constants = nullptr;
  if (errors != nullptr) *errors = nullptr;
  if (code == nullptr || (text == nullptr && size != 0) || flags != 0) return D3DERR_INVALIDCALL;
  *code = nullptr;
  // From here every failure leaves *code null, because it is set only once the buffer is filled.
  ShaderAssembler assembler(static_cast<const char*>(text), size);
  if (!assembler.Run()) return D3DXERR_INVALIDSHADER;
  // The size is in bytes, four per token: 10 tokens need 40 bytes.
  ID3DXBuffer* buffer = ID3DXBuffer::Create(sizeof(uint32_t) * assembler.TokenCount());
  if (buffer == nullptr) return D3DERR_OUTOFMEMORY;
  // The tokens are copied because the assembler is local and ends with this call.
  memcpy(buffer->GetBufferPointer(), assembler.Tokens(), buffer->GetBufferSize());
  *code = buffer;
  return D3D_OK;
}

// Reads the whole file into a temporary block and passes it to D3DXAssembleShader, whose result it
// returns.
HRESULT D3DXAssembleShaderFromFileW(const char16_t* path, uint32_t flags, ID3DXBuffer** constants, ID3DXBuffer** code,
                                    ID3DXBuffer** errors) {
  if (constants != nullptr) *constants = nullptr;
  if (errors != nullptr) *errors = nullptr;
  if (code != nullptr) *code = nullptr;
  if (path == nullptr || code == nullptr || flags != 0) return D3DERR_INVALIDCALL;
  FILE* file = OpenFile(path, "rb");
  if (file == nullptr) return D3DXERR_INVALIDSHADER;
  // The limit is 1048576 bytes: a file of exactly that size is assembled, while a longer one reads
  // as 1048577 and is rejected.
  char* text = static_cast<char*>(malloc(kMaxShaderFileSize + 1));
  if (text == nullptr) {
    fclose(file);
    return D3DERR_OUTOFMEMORY;
  }
  // One byte more than the limit tells a file that is too long.
  const size_t length = fread(text, 1, kMaxShaderFileSize + 1, file);
  // The error flag has to be read before fclose, after which the stream may no longer be used.
  const bool failed = ferror(file) != 0;
  fclose(file);
  // This result stands for a read error or an oversized file, just as for a file that cannot be
  // opened.
  HRESULT result = D3DXERR_INVALIDSHADER;
  if (!failed && length <= kMaxShaderFileSize) {
    result = D3DXAssembleShader(text, static_cast<uint32_t>(length), flags, constants, code, errors);
  }
  // The text can go now, since the code buffer holds its own copy of the tokens.
  free(text);
  return result;
}

}  // namespace platform::d3d8
