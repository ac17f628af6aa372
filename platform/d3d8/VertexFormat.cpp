/*
 * Decodes vertex format codes into byte offsets and counts the vertices a draw uses.
 * DescribeVertexFormat refuses unsupported codes before it lays anything out, and VertexFormatSize
 * relies on it for both the check and the size.
 */
#include "platform/d3d8/VertexFormat.h"

namespace platform::d3d8 {

bool DescribeVertexFormat(uint32_t format, VertexLayout* layout) {
  constexpr uint32_t kKnownBits =
      D3DFVF_XYZ | D3DFVF_XYZRHW | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
  if ((format & ~kKnownBits) != 0) return false;
  const bool untransformed = (format & D3DFVF_XYZ) != 0;
  const bool transformed = (format & D3DFVF_XYZRHW) != 0;
  // Equal flags mean neither position bit or both. Direct3D's D3DFVF_XYZB1 (0x006) sets both and
  // is refused here.
  if (untransformed == transformed) return false;
  if (transformed && (format & D3DFVF_NORMAL) != 0) return false;
  const uint32_t sets = (format & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if (sets > kMaxTextureCoordinateSets) return false;

  VertexLayout result;
  uint32_t offset = 0;
  // Hands out the next free offset; an absent field takes no space. The calls below must follow
  // the fields' order in memory. XYZ, NORMAL and one coordinate set land at 0, 12 and 24, for a
  // size of 32.
  auto place = [&offset](bool present, uint32_t bytes) {
    if (!present) return kNoField;
    const uint32_t at = offset;
    offset += bytes;
    return at;
  };
  result.positionSize = transformed ? 16 : 12;
  result.position = place(true, result.positionSize);
  result.normal = place((format & D3DFVF_NORMAL) != 0, 12);
  result.diffuse = place((format & D3DFVF_DIFFUSE) != 0, 4);
  result.specular = place((format & D3DFVF_SPECULAR) != 0, 4);
  for (uint32_t set = 0; set < kMaxTextureCoordinateSets; ++set) {
    result.textureCoordinates[set] = place(set < sets, 8);
  }
  result.textureCoordinateSets = sets;
  result.size = offset;
  // A null layout only validates the code. A refused code leaves the caller's layout unchanged.
  if (layout != nullptr) *layout = result;
  return true;
}

uint32_t VertexFormatSize(uint32_t format) {
  VertexLayout layout;
  return DescribeVertexFormat(format, &layout) ? layout.size : 0;
}

bool IsPrimitiveType(uint32_t type) { return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN; }

uint64_t PrimitiveVertexCount(D3DPRIMITIVETYPE type, uint32_t primitiveCount) {
  // Widened so that three times the largest 32-bit count still fits.
  const uint64_t count = primitiveCount;
  // Without this, an empty strip or fan would count 1 or 2 vertices.
  if (count == 0) return 0;
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
  }
  return 0;
}

}  // namespace platform::d3d8
