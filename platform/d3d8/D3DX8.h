#pragma once
// The utility calls: texture creation, surface copy with scaling and format conversion, and the
// pixel shader assembler.
#include <cstddef>
#include <cstdint>

#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

class ID3DXBuffer;
class IDirect3DDevice8;
class IDirect3DSurface8;
class IDirect3DTexture8;

// Copy filters: one of NONE, POINT and TRIANGLE, optionally with DITHER.
constexpr uint32_t D3DX_FILTER_NONE = 1;      // no scaling: the overlap is copied, the rest is transparent black
constexpr uint32_t D3DX_FILTER_POINT = 2;     // nearest source texel
constexpr uint32_t D3DX_FILTER_TRIANGLE = 4;  // every source texel weighs by the area it covers
constexpr uint32_t D3DX_FILTER_DITHER = 0x80000;  // accepted; narrower channels are rounded

// The device's CreateTexture: exactly the size and format asked for.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture);

// Copies the whole source into the whole destination (a texture level), scaling with the filter
// and converting between A8R8G8B8, X8R8G8B8, R5G6B5 and A8L8. Palettes and rectangles must be
// null and the colour key 0; neither surface may be locked. The back buffer as source is read
// from the back end; it cannot be the destination.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* destination, const void* destinationPalette,
                                   const D3DRECT* destinationRect, IDirect3DSurface8* source,
                                   const void* sourcePalette, const D3DRECT* sourceRect, uint32_t filter,
                                   D3DCOLOR colorKey);

// Assembles ps.1.x text (ShaderAssembler.h) of `size` bytes, stopping at a NUL, into a new code
// buffer of tokens. Flags must be 0. Constants and errors are not produced: both are set to null
// when asked for. Text outside the subset fails with D3DXERR_INVALIDSHADER.
HRESULT D3DXAssembleShader(const void* text, uint32_t size, uint32_t flags, ID3DXBuffer** constants,
                           ID3DXBuffer** code, ID3DXBuffer** errors);
// The same from a file (a Windows-style UTF-16 path), of at most kMaxShaderFileSize bytes.
constexpr size_t kMaxShaderFileSize = 1 << 20;
HRESULT D3DXAssembleShaderFromFileW(const char16_t* path, uint32_t flags, ID3DXBuffer** constants, ID3DXBuffer** code,
                                    ID3DXBuffer** errors);

}  // namespace platform::d3d8
