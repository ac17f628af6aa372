#pragma once
// The four vertex layouts of a mesh. The renderers keep one array of these records per mesh and
// hand it to the device unchanged, so every field is 32 bits, packed in the order given; colours
// are ARGB words (alpha in the top byte). The helpers below give each layout the fields it has:
// a setter of a missing field does nothing and a getter of one answers zeros.
#include <cstddef>
#include <cstdint>

#include "Tarnel3D/3DTypes.h"

struct VertexScreen {  // drawn with the screen projection
  float x, y, z;
  uint32_t diffuse;
  float u, v;
};

struct VertexPointSprite {  // drawn as points of the mesh's point size
  float x, y, z;
  uint32_t diffuse;
};

struct VertexMultiTexture {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse, specular;
  float u, v;    // set 0
  float u2, v2;  // set 1
};

struct VertexNormal {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse, specular;
  float u, v;
};

static_assert(sizeof(VertexScreen) == 24 && offsetof(VertexScreen, u) == 16);
static_assert(sizeof(VertexPointSprite) == 16 && offsetof(VertexPointSprite, diffuse) == 12);
static_assert(sizeof(VertexMultiTexture) == 48 && offsetof(VertexMultiTexture, specular) == 28 &&
              offsetof(VertexMultiTexture, u2) == 40);
static_assert(sizeof(VertexNormal) == 40 && offsetof(VertexNormal, diffuse) == 24 && offsetof(VertexNormal, v) == 36);

template <typename V>
concept VertexHasNormal = requires(V vertex) { vertex.nx; };
template <typename V>
concept VertexHasUV = requires(V vertex) { vertex.u; };
template <typename V>
concept VertexHasUV2 = requires(V vertex) { vertex.u2; };
template <typename V>
concept VertexHasSpecular = requires(V vertex) { vertex.specular; };

template <typename V>
void VertexSetPosition(V& vertex, float x, float y, float z) {
  vertex.x = x;
  vertex.y = y;
  vertex.z = z;
}

template <typename V>
void VertexSetUV(V& vertex, float u, float v) {
  if constexpr (VertexHasUV<V>) {
    vertex.u = u;
    vertex.v = v;
  }
}

template <typename V>
void VertexSetUV2(V& vertex, float u, float v) {
  if constexpr (VertexHasUV2<V>) {
    vertex.u2 = u;
    vertex.v2 = v;
  }
}

template <typename V>
void VertexSetNormal(V& vertex, float x, float y, float z) {
  if constexpr (VertexHasNormal<V>) {
    vertex.nx = x;
    vertex.ny = y;
    vertex.nz = z;
  }
}

template <typename V>
void VertexSetSpecular(V& vertex, uint32_t specular) {
  if constexpr (VertexHasSpecular<V>) vertex.specular = specular;
}

// The whole vertex at once: the multi-texture layout takes the one UV pair into both sets.
template <typename V>
void VertexSet(V& vertex, float x, float y, float z, uint32_t diffuse, float u, float v, float nx, float ny, float nz,
               uint32_t specular) {
  VertexSetPosition(vertex, x, y, z);
  vertex.diffuse = diffuse;
  VertexSetUV(vertex, u, v);
  VertexSetUV2(vertex, u, v);
  VertexSetNormal(vertex, nx, ny, nz);
  VertexSetSpecular(vertex, specular);
}

template <typename V>
C3DVector3 VertexGetPosition(const V& vertex) {
  return C3DVector3(vertex.x, vertex.y, vertex.z);
}

template <typename V>
C3DVector2 VertexGetUV(const V& vertex) {
  if constexpr (VertexHasUV<V>) return C3DVector2{vertex.u, vertex.v};
  return C3DVector2{0.0f, 0.0f};
}

template <typename V>
C3DVector2 VertexGetUV2(const V& vertex) {
  if constexpr (VertexHasUV2<V>) return C3DVector2{vertex.u2, vertex.v2};
  return C3DVector2{0.0f, 0.0f};
}

template <typename V>
C3DVector3 VertexGetNormal(const V& vertex) {
  if constexpr (VertexHasNormal<V>) return C3DVector3(vertex.nx, vertex.ny, vertex.nz);
  return C3DVector3(0.0f, 0.0f, 0.0f);
}

template <typename V>
uint32_t VertexGetSpecular(const V& vertex) {
  if constexpr (VertexHasSpecular<V>) return vertex.specular;
  return 0;
}
