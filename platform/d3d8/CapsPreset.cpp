/*
 * Fills a capability record by writing the full set first and then taking away what the preset
 * lacks, so each case touches only the fields in which it differs.
 */
#include "platform/d3d8/CapsPreset.h"

namespace platform::d3d8 {

void FillCaps(CapsPreset preset, D3DDEVTYPE type, D3DCAPS8* caps) {
  caps->DeviceType = type;
  caps->MaxTextureWidth = 2048;
  caps->MaxTextureHeight = 2048;
  caps->RasterCaps = D3DPRASTERCAPS_ZFOG | D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_FOGTABLE;
  caps->StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE | D3DSTENCILCAPS_INCRSAT |
                      D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT | D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR;
  caps->PixelShaderVersion = D3DPS_VERSION(1, 3);
  switch (preset) {
    case CapsPreset::Full: break;
    case CapsPreset::NoWFog: caps->RasterCaps &= ~D3DPRASTERCAPS_WFOG; break;
    // Clears 0x40 and 0x80, turning 0xFF into 0x3F; the saturating increment and decrement stay.
    case CapsPreset::PartialStencil: caps->StencilCaps &= ~(D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR); break;
    // Zero is below every real version, such as 0x103 for 1.3.
    case CapsPreset::NoPixelShaders: caps->PixelShaderVersion = 0; break;
    case CapsPreset::SmallTextures:
      caps->MaxTextureWidth = 256;
      caps->MaxTextureHeight = 256;
      break;
  }
}

}  // namespace platform::d3d8
