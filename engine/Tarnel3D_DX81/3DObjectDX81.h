#pragma once
// The Direct3D mesh: a dynamic vertex buffer in system memory (it survives a device reset), one
// recorded state block of the render flags' states (dropped and recorded again around a mode
// change) and the draws. The layout classes fix the vertex format and give the per-vertex access.
//
// Position i of a mesh draws record number id(i) of its index object; a position whose id lies
// outside the table draws nothing, and a record of an unknown primitive kind is not drawn.
// Depth and other switches reach the device as 0 or 1, never as the render flags' bits.
#include <cstdint>

#include "Tarnel3D/3DObjectPrivate.h"
#include "platform/d3d8/D3D8.h"

class C3DObjectDX81 : public C3DObjectPrivate {
 public:
  explicit C3DObjectDX81(CWorldData* world) : C3DObjectPrivate(world) {}
  ~C3DObjectDX81() override;

  // The base, then the buffer usage.
  TResult Init() override;
  // The vertex buffer and the state block go, then the base.
  TResult Release() override;

  void Render() override;
  void RenderGroup(uint32_t position) override;
  // Transform and stream only: no render state, material or texture is touched.
  void RenderGeometry() override;
  // The same for one position, without the cull state.
  void RenderGroupGeometry(uint32_t position) override;
  // States, transform, stream, material, textures and indices of one position, nothing drawn and
  // the cull state left alone; the caller draws with DrawGroupPrimitives or DrawPrimitives.
  void BeginGroup(uint32_t position) override;
  void DrawGroupPrimitives(uint32_t position) override;
  // A non-indexed draw of count primitives from vertex first of the stream BeginGroup set; kind
  // -1 draws points and cull -1 culls counter-clockwise faces. The group is not used.
  void DrawPrimitives(uint32_t group, uint32_t first, uint32_t count, int32_t kind, int32_t cull) override;

  // The base lock, then the whole vertex buffer (a second Lock keeps the first).
  TResult Lock() override;
  // Pending normals and, with commit, the state block; then the vertex and index buffers unlock.
  TResult Unlock(uint32_t commit) override;
  // Records the state block, or captures the one there is again.
  TResult BuildRenderStates() override;
  // The state block, then the object's colour as the texture factor.
  void ApplyRenderStates() override;
  TResult RestoreDeviceObjects(uint32_t recreate) override;
  TResult ReleaseDeviceObjects(uint32_t recreate) override;

  platform::d3d8::IDirect3DVertexBuffer8* GetDeviceBuffer() const { return m_pVertexBuffer; }
  uint32_t GetVertexFormat() const { return m_vertexFormat; }
  uint32_t GetStateBlock() const { return m_stateBlock; }

 protected:
  platform::d3d8::IDirect3DDevice8* Device() const;
  // The layout's Create step: the vertex size and format kept, the old buffer replaced by one of
  // vertex count records; RESULT_FAILED, with no buffer, when the device refuses it.
  TResult CreateVertexBuffer(uint32_t vertexSize, uint32_t vertexFormat);
  void ReleaseVertexBuffer();
  bool IsPointSprite() const { return (m_kindFlags & kObjectLayoutPointSprite) != 0; }

  platform::d3d8::IDirect3DVertexBuffer8* m_pVertexBuffer = nullptr;
  uint32_t m_vertexSize = 0;
  uint32_t m_vertexFormat = 0;
  uint32_t m_usage = 0;
  uint8_t* m_pLockedVertices = nullptr;  // the vertex data between Lock and Unlock
  uint32_t m_stateBlock = 0;             // 0 = none

 private:
  void DeleteStateBlock();
  // The render flags' switches at draw time, the point size when asked, then the stream.
  void ApplyDrawStates(platform::d3d8::IDirect3DDevice8* device, bool pointSize);
  // Transform, stream, vertex format, no pixel shader.
  void ApplyStream(platform::d3d8::IDirect3DDevice8* device);
  // Material and textures of record number `number`; the constant-colour stage when asked.
  void ApplyGroupStates(platform::d3d8::IDirect3DDevice8* device, uint32_t number, bool constantColorStage);
  void ApplyCullMode(platform::d3d8::IDirect3DDevice8* device, int32_t mode);
  // Binds the record's indices and draws it.
  void DrawRecord(platform::d3d8::IDirect3DDevice8* device, const DrawGroup* record);
  // One position as Render and RenderGroup draw it.
  void RenderPosition(platform::d3d8::IDirect3DDevice8* device, uint32_t position);
  // The record that position draws and its number; null when there is none.
  const DrawGroup* DrawnRecord(uint32_t position, uint32_t* number) const;
};
