#pragma once
// Vertex formats and primitive types: which codes are valid, where each field of a vertex lies.
#include <cstdint>

#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

constexpr uint32_t kMaxTextureCoordinateSets = 2;
constexpr uint32_t kNoField = 0xFFFFFFFF;

// Byte offsets of a vertex's fields (kNoField where the format has none) and its size.
struct VertexLayout {
  uint32_t position;
  uint32_t positionSize;  // 12 (x, y, z) or 16 (x, y, z, rhw)
  uint32_t normal;
  uint32_t diffuse;
  uint32_t specular;
  uint32_t textureCoordinates[kMaxTextureCoordinateSets];
  uint32_t textureCoordinateSets;
  uint32_t size;
};

// False for codes with unknown bits, without exactly one position kind, with a normal beside a
// transformed position or with more coordinate sets than the layer draws.
bool DescribeVertexFormat(uint32_t format, VertexLayout* layout);
// The vertex size of a valid format; 0 for an invalid one.
uint32_t VertexFormatSize(uint32_t format);

bool IsPrimitiveType(uint32_t type);
// Vertices (or indices) that count primitives of the type use.
uint64_t PrimitiveVertexCount(D3DPRIMITIVETYPE type, uint32_t primitiveCount);

}  // namespace platform::d3d8
