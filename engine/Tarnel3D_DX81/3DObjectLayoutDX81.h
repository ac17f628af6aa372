#pragma once
// A Direct3D mesh in one vertex layout: the vertex buffer holds vertex count records of V, whose
// fields follow the order of the vertex format, colours as ARGB words and texture coordinates as
// given. The accessors reach the records only while the mesh is locked and only below the vertex
// count; otherwise setters do nothing and getters read zeros.
#include <cstdint>

#include "Tarnel3D/3DVertexLayouts.h"
#include "Tarnel3D_DX81/3DObjectDX81.h"

template <typename V, uint32_t kVertexFormat>
class C3DObjectLayoutDX81 : public C3DObjectDX81 {
 public:
  explicit C3DObjectLayoutDX81(CWorldData* world) : C3DObjectDX81(world) {}

  // The base, then the vertex buffer; a mesh whose Create failed keeps no buffer and draws nothing.
  TResult Create(uint32_t groups, uint32_t vertices, uint32_t indices) override {
    if (Failed(C3DObjectDX81::Create(groups, vertices, indices))) {
      ReleaseVertexBuffer();
      return RESULT_FAILED;
    }
    return CreateVertexBuffer(sizeof(V), kVertexFormat);
  }
  // The vertex size, and the device's vertex buffer (not its data).
  void* GetVertexBuffer(uint8_t* vertexSize) override {
    if (vertexSize != nullptr) *vertexSize = sizeof(V);
    return m_pVertexBuffer;
  }

  void SetVertex(uint32_t vertex, float x, float y, float z, uint32_t diffuse, float u, float v, float nx, float ny,
                 float nz, uint32_t specular) override {
    if (V* record = At(vertex)) VertexSet(*record, x, y, z, diffuse, u, v, nx, ny, nz, specular);
  }
  void SetVertexPosition(uint32_t vertex, float x, float y, float z) override {
    if (V* record = At(vertex)) VertexSetPosition(*record, x, y, z);
  }
  void SetVertexUV(uint32_t vertex, float u, float v) override {
    if (V* record = At(vertex)) VertexSetUV(*record, u, v);
  }
  void SetVertexUV2(uint32_t vertex, float u, float v) override {
    if (V* record = At(vertex)) VertexSetUV2(*record, u, v);
  }
  void SetVertexNormal(uint32_t vertex, float x, float y, float z) override {
    if (V* record = At(vertex)) VertexSetNormal(*record, x, y, z);
  }
  void SetVertexColor(uint32_t vertex, uint32_t color) override {
    if (V* record = At(vertex)) record->diffuse = color;
  }
  void SetVertexSpecular(uint32_t vertex, uint32_t specular) override {
    if (V* record = At(vertex)) VertexSetSpecular(*record, specular);
  }
  // The multi-texture layout answers its set 0 as the uv.
  void GetVertex(uint32_t vertex, C3DVector3* position, uint32_t* diffuse, C3DVector2* uv, C3DVector3* normal,
                 uint32_t* specular) override {
    if (position != nullptr) GetVertexPosition(position, vertex);
    if (diffuse != nullptr) *diffuse = GetVertexColor(vertex);
    if (uv != nullptr) GetVertexUV(uv, vertex);
    if (normal != nullptr) GetVertexNormal(normal, vertex);
    if (specular != nullptr) *specular = GetVertexSpecular(vertex);
  }
  void GetVertexPosition(C3DVector3* out, uint32_t vertex) override {
    const V* record = At(vertex);
    *out = record != nullptr ? VertexGetPosition(*record) : C3DVector3(0.0f, 0.0f, 0.0f);
  }
  void GetVertexUV(C3DVector2* out, uint32_t vertex) override {
    const V* record = At(vertex);
    *out = record != nullptr ? VertexGetUV(*record) : C3DVector2{0.0f, 0.0f};
  }
  void GetVertexUV2(C3DVector2* out, uint32_t vertex) override {
    const V* record = At(vertex);
    *out = record != nullptr ? VertexGetUV2(*record) : C3DVector2{0.0f, 0.0f};
  }
  void GetVertexNormal(C3DVector3* out, uint32_t vertex) override {
    const V* record = At(vertex);
    *out = record != nullptr ? VertexGetNormal(*record) : C3DVector3(0.0f, 0.0f, 0.0f);
  }
  uint32_t GetVertexColor(uint32_t vertex) override {
    const V* record = At(vertex);
    return record != nullptr ? record->diffuse : 0;
  }
  uint32_t GetVertexSpecular(uint32_t vertex) override {
    const V* record = At(vertex);
    return record != nullptr ? VertexGetSpecular(*record) : 0;
  }

 private:
  V* At(uint32_t vertex) const {
    return m_pLockedVertices != nullptr && vertex < m_vertexCount ? reinterpret_cast<V*>(m_pLockedVertices) + vertex
                                                                  : nullptr;
  }
};
