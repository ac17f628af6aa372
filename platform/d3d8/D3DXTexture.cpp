// The utility library's texture calls.
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DSurface8.h"
#include "platform/d3d8/SurfaceResample.h"

namespace platform::d3d8 {
namespace {

// The dither bit is masked off before the match, so it is accepted beside each of the three
// filters and has no influence on the choice. For any other value the function returns false and
// leaves chosen unwritten, so a caller must not read it then.
bool ChooseFilter(uint32_t filter, ResampleFilter* chosen) {
  switch (filter & ~D3DX_FILTER_DITHER) {
    case D3DX_FILTER_NONE: *chosen = ResampleFilter::None; return true;
    case D3DX_FILTER_POINT: *chosen = ResampleFilter::Point; return true;
    case D3DX_FILTER_TRIANGLE: *chosen = ResampleFilter::Area; return true;
    default: return false;
  }
}

TexelImage ImageOf(IDirect3DSurface8& surface) {
  const D3DSURFACE_DESC& desc = surface.Desc();
  return {desc.Format, desc.Width, desc.Height, surface.Pitch(), surface.WritableBits()};
}

}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  return device->CreateTexture(width, height, levels, usage, format, pool, texture);
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* destination, const void* destinationPalette,
                                   const D3DRECT* destinationRect, IDirect3DSurface8* source,
                                   const void* sourcePalette, const D3DRECT* sourceRect, uint32_t filter,
                                   D3DCOLOR colorKey) {
  // A refusal has to be reported through some device, so the source's device stands in when the
  // destination is null. With both null there is no device to report to, and the call just fails.
  IDirect3DSurface8* reporter = destination != nullptr ? destination : source;
  if (reporter == nullptr) return D3DERR_INVALIDCALL;
  IDirect3DDevice8& device = reporter->Device();
  Call call = MakeCall(CallKind::LoadSurfaceFromSurface, destination);
  call.data = source;
  call.args[0] = filter;
  call.args[1] = colorKey;
  ResampleFilter chosen;
  // The null tests come first because later tests dereference both pointers. ChooseFilter sits
  // inside the chain so that chosen is set whenever every test passes.
  if (destination == nullptr || source == nullptr || destination == source || destination->IsBackBuffer() ||
      destinationPalette != nullptr || destinationRect != nullptr || sourcePalette != nullptr ||
      sourceRect != nullptr || colorKey != 0 || !ChooseFilter(filter, &chosen) || destination->IsLocked() ||
      source->IsLocked() || !source->IsReadable()) {
    return device.Refuse(call, D3DERR_INVALIDCALL);
  }
  HRESULT result = device.Execute(call);
  if (result < 0) return result;
  // The pixels are touched only after both the back end and PrepareRead have succeeded, so a
  // failure up to here skips the resampling altogether.
  result = source->PrepareRead();
  if (result < 0) return result;
  ResampleImage(ImageOf(*source), ImageOf(*destination), chosen);
  destination->Written();
  return D3D_OK;
}

}  // namespace platform::d3d8
