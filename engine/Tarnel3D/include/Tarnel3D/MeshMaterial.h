#pragma once
// The material record of a draw group: the 17 floats of a Direct3D 8 material, in its order.
// Models store the same words as 68 little-endian bytes.
#include <cstddef>

struct MeshMaterial {
  float diffuse[4];  // red, green, blue, alpha
  float ambient[4];
  float specular[4];
  float emissive[4];
  float power;
};

constexpr size_t kMeshMaterialBytes = 68;

// What a new mesh group and every group read from a model start with. The diffuse alpha is 0.
constexpr MeshMaterial kDefaultMaterial = {
    {1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 20.0f};
