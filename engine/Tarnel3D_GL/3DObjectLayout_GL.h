#pragma once
// The vertex data of an OpenGL mesh in one layout: a zero-filled block of vertex count records in
// client memory, which OpenGL reads directly. Setters store the diffuse colour with red and blue
// exchanged (the bytes then read red, green, blue, alpha, an OpenGL colour array's order) and v as
// 1 - v (OpenGL's first texture row is the bottom one, as in the decoded images); getters undo
// both. The specular colour stays ARGB. A vertex past the count is not written and reads zeros.
// A constant-colour mesh keeps a second colour block, its vertex colours times the object colour,
// for the groups it draws without a texture.
#include <GL/glew.h>

#include <cstddef>
#include <cstdint>

#include "Tarnel3D/3DVertexLayouts.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_GL/3DObjectGL.h"
#include "Tarnel3D_GL/3DObjectIndex_GL.h"
#include "Tarnel3D_GL/GLPrimitive.h"
#include "TarnelUtils/UtilsMemory.h"

// ARGB and the stored RGBA-in-memory word are each other's red-blue exchange.
constexpr uint32_t ExchangeRedBlue(uint32_t color) {
  return (color & 0xFF00FF00u) | ((color >> 16) & 0xFFu) | ((color & 0xFFu) << 16);
}

// Each byte of a times the same byte of b, rounded (so 255 leaves a byte as it is); the same in
// either byte order.
constexpr uint32_t ModulateBytes(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    product |= ((((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) + 127u) / 255u) << shift;
  }
  return product;
}

template <typename V>
class C3DObjectLayoutGL : public C3DObjectGL {
 public:
  explicit C3DObjectLayoutGL(CWorldData* world) : C3DObjectGL(world) {}
  ~C3DObjectLayoutGL() override { FreeVertices(); }

  TResult Release() override {
    FreeVertices();
    return Failed(C3DObjectGL::Release()) ? RESULT_FAILED : RESULT_OK;
  }
  // The base, then the vertex block and, with constant colour, the tinted colours'
  // (RESULT_OUT_OF_MEMORY, also the world's last result, leaves the mesh without vertices).
  TResult Create(uint32_t groups, uint32_t vertices, uint32_t indices) override {
    FreeVertices();
    const TResult result = C3DObjectGL::Create(groups, vertices, indices);
    if (Failed(result)) return result;
    const bool tinted = (m_renderFlags & kRenderConstantColor) != 0;
    m_pVertices = static_cast<V*>(MemoryCalloc(m_vertexCount, sizeof(V), __FILE__, __LINE__));
    if (tinted) {
      m_pTintedColors = static_cast<uint32_t*>(MemoryCalloc(m_vertexCount, sizeof(uint32_t), __FILE__, __LINE__));
    }
    if ((m_pVertices == nullptr || (tinted && m_pTintedColors == nullptr)) && m_vertexCount != 0) {
      FreeVertices();
      m_vertexCount = 0;
      m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
      return RESULT_OUT_OF_MEMORY;
    }
    return RESULT_OK;
  }
  void* GetVertexBuffer(uint8_t* vertexSize) override {
    if (vertexSize != nullptr) *vertexSize = sizeof(V);
    return m_pVertices;
  }

  void SetVertex(uint32_t vertex, float x, float y, float z, uint32_t diffuse, float u, float v, float nx, float ny,
                 float nz, uint32_t specular) override {
    if (V* record = At(vertex)) {
      VertexSet(*record, x, y, z, ExchangeRedBlue(diffuse), u, 1.0f - v, nx, ny, nz, specular);
    }
  }
  void SetVertexPosition(uint32_t vertex, float x, float y, float z) override {
    if (V* record = At(vertex)) VertexSetPosition(*record, x, y, z);
  }
  void SetVertexUV(uint32_t vertex, float u, float v) override {
    if (V* record = At(vertex)) VertexSetUV(*record, u, 1.0f - v);
  }
  void SetVertexUV2(uint32_t vertex, float u, float v) override {
    if (V* record = At(vertex)) VertexSetUV2(*record, u, 1.0f - v);
  }
  void SetVertexNormal(uint32_t vertex, float x, float y, float z) override {
    if (V* record = At(vertex)) VertexSetNormal(*record, x, y, z);
  }
  void SetVertexColor(uint32_t vertex, uint32_t color) override {
    if (V* record = At(vertex)) record->diffuse = ExchangeRedBlue(color);
  }
  void SetVertexSpecular(uint32_t vertex, uint32_t specular) override {
    if (V* record = At(vertex)) VertexSetSpecular(*record, specular);
  }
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
    *out = record != nullptr && VertexHasUV<V> ? Upright(VertexGetUV(*record)) : C3DVector2{0.0f, 0.0f};
  }
  void GetVertexUV2(C3DVector2* out, uint32_t vertex) override {
    const V* record = At(vertex);
    *out = record != nullptr && VertexHasUV2<V> ? Upright(VertexGetUV2(*record)) : C3DVector2{0.0f, 0.0f};
  }
  void GetVertexNormal(C3DVector3* out, uint32_t vertex) override {
    const V* record = At(vertex);
    *out = record != nullptr ? VertexGetNormal(*record) : C3DVector3(0.0f, 0.0f, 0.0f);
  }
  uint32_t GetVertexColor(uint32_t vertex) override {
    const V* record = At(vertex);
    return record != nullptr ? ExchangeRedBlue(record->diffuse) : 0;
  }
  uint32_t GetVertexSpecular(uint32_t vertex) override {
    const V* record = At(vertex);
    return record != nullptr ? VertexGetSpecular(*record) : 0;
  }

  void SetVertexPointer(uint32_t baseVertex) override {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(V), &m_pVertices[baseVertex].x);
  }
  void SetColorPointer(uint32_t baseVertex) override {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(V), &m_pVertices[baseVertex].diffuse);
  }
  // Refilled on every draw, so that vertex and object colour changes show at once.
  void SetTintedColorPointer(uint32_t baseVertex, uint32_t tint) override {
    if (m_pTintedColors == nullptr) {
      C3DObjectGL::SetTintedColorPointer(baseVertex, tint);
      return;
    }
    const uint32_t stored = ExchangeRedBlue(tint);
    for (uint32_t i = baseVertex; i < m_vertexCount; ++i) {
      m_pTintedColors[i] = ModulateBytes(m_pVertices[i].diffuse, stored);
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(uint32_t), &m_pTintedColors[baseVertex]);
  }
  void SetNormalPointer(uint32_t baseVertex) override {
    if constexpr (VertexHasNormal<V>) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, sizeof(V), &m_pVertices[baseVertex].nx);
    } else {
      C3DObjectGL::SetNormalPointer(baseVertex);
    }
  }
  // Unit 0 gets set 0; with render flag 0x1000 and multitexture, unit 1 gets set 1 (or the one
  // pair), otherwise its array goes off so it never reads another mesh's vertices.
  void SetTexCoordPointer(uint32_t baseVertex) override {
    const GLContext* context = Context();
    if (context != nullptr && context->multitexture) {
      context->extensions.ClientActiveTextureARB(GL_TEXTURE1_ARB);
      if constexpr (VertexHasUV<V>) {
        if ((m_renderFlags & kRenderTexture1) != 0) {
          glEnableClientState(GL_TEXTURE_COORD_ARRAY);
          glTexCoordPointer(2, GL_FLOAT, sizeof(V), SecondSet(baseVertex));
        } else {
          glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
      } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      }
      context->extensions.ClientActiveTextureARB(GL_TEXTURE0_ARB);
    }
    if constexpr (VertexHasUV<V>) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, sizeof(V), &m_pVertices[baseVertex].u);
    } else {
      C3DObjectGL::SetTexCoordPointer(baseVertex);
    }
  }

  // glBegin with the record's mode, then per index the vertex's colour, coordinates, specular
  // material and normal as the layout has them.
  void RecordGroup(const DrawGroup* record) override {
    GLenum mode = 0;
    if (record == nullptr || m_pVertices == nullptr || !PrimitiveModeOf(record->primitiveKind, &mode)) return;
    const GLContext* context = Context();
    const bool twoUnits =
        (m_renderFlags & kRenderTexture1) != 0 && context != nullptr && context->multitexture;
    C3DObjectIndexGL* index = IndexGL();
    glBegin(mode);
    for (uint32_t i = 0; i < record->indexCount; ++i) {
      const V& vertex = m_pVertices[record->baseVertex + index->GetIndex(record->firstIndex + i)];
      const uint8_t* rgba = reinterpret_cast<const uint8_t*>(&vertex.diffuse);
      glColor4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
      if constexpr (VertexHasUV<V>) {
        if (twoUnits) {
          context->extensions.MultiTexCoord2fARB(GL_TEXTURE0_ARB, vertex.u, vertex.v);
          const float* second = SecondSet(vertex);
          context->extensions.MultiTexCoord2fARB(GL_TEXTURE1_ARB, second[0], second[1]);
        } else {
          glTexCoord2f(vertex.u, vertex.v);
        }
      }
      if constexpr (VertexHasSpecular<V>) {
        const GLfloat specular[4] = {ByteOf(vertex.specular, 16), ByteOf(vertex.specular, 8),
                                     ByteOf(vertex.specular, 0), ByteOf(vertex.specular, 24)};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
      }
      if constexpr (VertexHasNormal<V>) {
        glNormal3f(vertex.nx, vertex.ny, vertex.nz);
      } else if constexpr (VertexHasUV<V>) {
        glNormal3f(0.0f, 0.0f, 0.0f);
      }
      glVertex3f(vertex.x, vertex.y, vertex.z);
    }
    glEnd();
  }

 protected:
  V* At(uint32_t vertex) const { return m_pVertices != nullptr && vertex < m_vertexCount ? &m_pVertices[vertex] : nullptr; }

 private:
  static C3DVector2 Upright(C3DVector2 stored) { return C3DVector2{stored.x, 1.0f - stored.y}; }
  static float ByteOf(uint32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFF) / 255.0f; }
  // Unit 1's coordinates: set 1 where the layout has one, else the one pair.
  static const float* SecondSet(const V& vertex) {
    if constexpr (VertexHasUV2<V>) {
      return &vertex.u2;
    } else {
      return &vertex.u;
    }
  }
  const float* SecondSet(uint32_t baseVertex) const { return SecondSet(m_pVertices[baseVertex]); }
  void FreeVertices() {
    MemoryFree(m_pVertices, __FILE__, __LINE__);
    m_pVertices = nullptr;
    MemoryFree(m_pTintedColors, __FILE__, __LINE__);
    m_pTintedColors = nullptr;
  }

  V* m_pVertices = nullptr;
  // Constant colour only: the vertex colours times the object colour, as drawn.
  uint32_t* m_pTintedColors = nullptr;
};
