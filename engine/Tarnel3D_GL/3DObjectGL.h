#pragma once
// The OpenGL mesh: draws with client-side vertex arrays, or with one display list per draw-group
// record once the mesh has been committed. The layout classes keep the vertex data and point the
// arrays at it.
//
// A record is drawn (or compiled) only when it lies in the group table, its index range (the
// index count and the indices its primitives need) lies in the index data and every vertex it
// names lies in the mesh. Texture unit 0 is the active and client-active unit after every draw.
#include <GL/glew.h>

#include <cstdint>

#include "Tarnel3D/3DObjectPrivate.h"
#include "Tarnel3D_GL/GLContext.h"

class C3DObjectIndexGL;

class C3DObjectGL : public C3DObjectPrivate {
 public:
  explicit C3DObjectGL(CWorldData* world) : C3DObjectPrivate(world) {}

  void Render() override;
  void RenderGroup(uint32_t position) override;
  // The 3D projection, then the matrix in use pushed onto the model-view stack.
  void ApplyTransform() override;
  void RenderGeometry() override;
  void RenderGroupGeometry(uint32_t position) override;
  // States, transform, cull mode, arrays and textures of one position; the caller draws with
  // DrawPrimitives and ends with EndRender.
  void BeginGroup(uint32_t position) override;
  void DrawGroupPrimitives(uint32_t position) override;
  // Draws record group (its list, else its indices); the other arguments are not used.
  void DrawPrimitives(uint32_t group, uint32_t first, uint32_t count, int32_t kind, int32_t cull) override;
  void EndRender() override;
  // With commit (and without constant colour) the display lists are compiled again.
  TResult Unlock(uint32_t commit) override;
  // Sets the OpenGL states of the render flags at once.
  TResult BuildRenderStates() override;
  void ApplyRenderStates() override;

  virtual void PopMatrix();
  virtual void RestoreStates();
  // Immediate-mode drawing of one record, for its display list.
  virtual void RecordGroup(const DrawGroup* record) { (void)record; }
  // The arrays of a record, from its base vertex; the base class has none and disables them.
  virtual void SetVertexPointer(uint32_t baseVertex);
  virtual void SetTexCoordPointer(uint32_t baseVertex);
  virtual void SetNormalPointer(uint32_t baseVertex);
  virtual void SetColorPointer(uint32_t baseVertex);
  // The colour array with each vertex colour times the ARGB tint.
  virtual void SetTintedColorPointer(uint32_t baseVertex, uint32_t tint);

 protected:
  const GLContext* Context() const { return GLContextOf(m_pWorld); }
  C3DObjectIndexGL* IndexGL() const;
  // The record drawn at the position and its number, or null when it may not be drawn.
  const DrawGroup* DrawableRecord(uint32_t position, uint32_t* number);
  // The record of that number, or null when it may not be drawn.
  const DrawGroup* DrawableRecordNumber(uint32_t number);

 private:
  void ApplyCullMode(int32_t mode);
  // Bit 0 (unit 0) and bit 1 (unit 1): the stages of the record that draw with a texture.
  uint32_t TexturedUnits(uint32_t record);
  // Switches the other units off and applies the record's textures.
  void ApplyGroupTextures(uint32_t record);
  // The record's list, else its arrays and indices.
  void DrawRecord(uint32_t number, const DrawGroup* record);
  // The colour source of a record: the vertex colours; with constant colour, the object colour
  // alone where unit 0 draws a texture (whose environment modulates by it), else the vertex
  // colours times the object colour.
  void ApplyColors(uint32_t number, uint32_t baseVertex);
  // One position as Render and RenderGroup draw it.
  void RenderPosition(uint32_t position);
};
