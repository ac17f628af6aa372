/*
 * Draws an indexed object group by group: a position is turned into a group record, the record is
 * checked against the index and vertex counts, and its display list or its arrays are drawn.
 * Render and RenderGroup run the whole sequence, while BeginGroup, DrawGroupPrimitives and
 * EndRender split it so that a caller can draw between set-up and restore. RenderGeometry and
 * RenderGroupGeometry skip the state, culling and texture steps. Unlock records the lists, which
 * drawing prefers to the arrays. ApplyTransform pushes the modelview matrix, so every use of it
 * needs a matching PopMatrix.
 */
#include "Tarnel3D_GL/3DObjectGL.h"

#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_GL/3DObjectIndex_GL.h"

namespace {

float ByteUnit(uint32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFF) / 255.0f; }

void EnableIf(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

}  // namespace

C3DObjectIndexGL* C3DObjectGL::IndexGL() const { return static_cast<C3DObjectIndexGL*>(m_pIndex); }

// Returns a record only if drawing it stays inside both buffers, and null otherwise. The larger of
// the stored index count and the count the primitives need is checked: firstIndex 30 with 6
// indices needs 36 indices in the buffer. With baseVertex 100 and a largest index of 3, at least
// 104 vertices must exist. The sums are 64-bit so that they cannot wrap past the tests.
const DrawGroup* C3DObjectGL::DrawableRecordNumber(uint32_t number) {
  C3DObjectIndexGL* index = IndexGL();
  if (index == nullptr || number >= m_groupCount) return nullptr;
  const DrawGroup* record = index->GetGroup(number);
  if (record == nullptr) return nullptr;
  const uint64_t drawn = IndicesForPrimitives(record->primitiveKind, record->primitiveCount);
  const uint64_t used = drawn > record->indexCount ? drawn : record->indexCount;
  if (uint64_t{record->firstIndex} + used > index->GetIndexCount()) return nullptr;
  if (used == 0) return record;
  const uint32_t largest = index->LargestIndex(record->firstIndex, static_cast<uint32_t>(used));
  if (largest == kNoIndex || uint64_t{record->baseVertex} + largest >= m_vertexCount) return nullptr;
  return record;
}

// Translates a drawing position into a record number, which names the group's textures and list. A
// negative number means nothing is drawn; the output is then left unset.
const DrawGroup* C3DObjectGL::DrawableRecord(uint32_t position, uint32_t* number) {
  const int32_t id = GetDrawnGroupNumber(position);
  if (id < 0) return nullptr;
  *number = static_cast<uint32_t>(id);
  return DrawableRecordNumber(*number);
}

// Back faces are the ones culled, and the winding decides which those are: to cull
// counter-clockwise faces, clockwise is declared the front.
void C3DObjectGL::ApplyCullMode(int32_t mode) {
  if (mode == kCullNone) {
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
  } else {
    glEnable(GL_CULL_FACE);
    if (mode == kCullCounterClockwise) glFrontFace(GL_CW);
    if (mode == kCullClockwise) glFrontFace(GL_CCW);
  }
  glCullFace(GL_BACK);
}

// Returns a bit mask, bit 0 for unit 0 and bit 1 for unit 1; a group with a texture only in stage
// 1 gives 2. The second texture flag covers both stages by itself, and wireframe objects give 0.
uint32_t C3DObjectGL::TexturedUnits(uint32_t record) {
  if ((m_renderFlags & kRenderWireframe) != 0) return 0;
  const uint32_t stages = (m_renderFlags & kRenderTexture1) != 0 ? 2 : (m_renderFlags & kRenderTexture0) != 0 ? 1 : 0;
  uint32_t units = 0;
  for (uint32_t stage = 0; stage < stages; ++stage) {
    if (GetGroupTexture(record, stage) != nullptr) units |= 1u << stage;
  }
  return units;
}

void C3DObjectGL::ApplyGroupTextures(uint32_t record) {
  const uint32_t units = TexturedUnits(record);
  // Every group starts untextured, so one without a texture never shows the previous one's.
  DisableTextureUnits(Context(), units);
  for (uint32_t stage = 0; stage < kTextureStages; ++stage) {
    if ((units & (1u << stage)) != 0) GetGroupTexture(record, stage)->ApplyStates(m_renderFlags, stage);
  }
}

// A constant colour goes out through glColor4f only when unit 0 is textured, and the colour array
// must then be off because it would override it. Without that texture the colour is passed as a
// tint for the vertex colours.
void C3DObjectGL::ApplyColors(uint32_t number, uint32_t baseVertex) {
  if ((m_renderFlags & kRenderConstantColor) == 0) {
    SetColorPointer(baseVertex);
  } else if ((TexturedUnits(number) & 1) != 0) {
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(ByteUnit(m_color, 16), ByteUnit(m_color, 8), ByteUnit(m_color, 0), ByteUnit(m_color, 24));
  } else {
    SetTintedColorPointer(baseVertex, m_color);
  }
}

void C3DObjectGL::DrawRecord(uint32_t number, const DrawGroup* record) {
  const GLuint list = IndexGL()->GetList(number);
  // A list already holds the recorded geometry, so the array pointers need not be set.
  if (list != 0) {
    glCallList(list);
    return;
  }
  SetVertexPointer(record->baseVertex);
  ApplyColors(number, record->baseVertex);
  SetNormalPointer(record->baseVertex);
  SetTexCoordPointer(record->baseVertex);
  IndexGL()->ApplyGroup(record);
}

void C3DObjectGL::RenderPosition(uint32_t position) {
  uint32_t number = 0;
  const DrawGroup* record = DrawableRecord(position, &number);
  if (record == nullptr) return;
  ApplyCullMode(record->cullMode);
  ApplyGroupTextures(number);
  DrawRecord(number, record);
}

// Without kRenderStates the caller's GL states stay in force and are not restored either.
// Undrawable groups are skipped and the rest still drawn.
void C3DObjectGL::Render() {
  if ((m_renderFlags & kRenderStates) != 0) ApplyRenderStates();
  ApplyTransform();
  for (uint32_t position = 0; position < m_groupCount; ++position) RenderPosition(position);
  RestoreTextureUnitZero(Context());
  if ((m_renderFlags & kRenderStates) != 0) RestoreStates();
  PopMatrix();
}

void C3DObjectGL::RenderGroup(uint32_t position) {
  if ((m_renderFlags & kRenderStates) != 0) ApplyRenderStates();
  ApplyTransform();
  RenderPosition(position);
  RestoreTextureUnitZero(Context());
  if ((m_renderFlags & kRenderStates) != 0) RestoreStates();
  PopMatrix();
}

void C3DObjectGL::ApplyTransform() {
  C3DObjectPrivate::ApplyTransform();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // Multiplies the object's matrix onto the view matrix that BeginScene loaded.
  glMultMatrixf(m_pMatrix->m);
}

void C3DObjectGL::RenderGeometry() {
  ApplyTransform();
  for (uint32_t position = 0; position < m_groupCount; ++position) {
    uint32_t number = 0;
    const DrawGroup* record = DrawableRecord(position, &number);
    if (record != nullptr) DrawRecord(number, record);
  }
  PopMatrix();
}

void C3DObjectGL::RenderGroupGeometry(uint32_t position) {
  ApplyTransform();
  uint32_t number = 0;
  const DrawGroup* record = DrawableRecord(position, &number);
  if (record != nullptr) DrawRecord(number, record);
  PopMatrix();
}

// The matrix is pushed before the record is checked, so EndRender must follow even when the group
// turns out not to be drawable.
void C3DObjectGL::BeginGroup(uint32_t position) {
  if ((m_renderFlags & kRenderStates) != 0) ApplyRenderStates();
  ApplyTransform();
  uint32_t number = 0;
  const DrawGroup* record = DrawableRecord(position, &number);
  if (record == nullptr) return;
  ApplyCullMode(record->cullMode);
  SetVertexPointer(record->baseVertex);
  SetNormalPointer(record->baseVertex);
  SetTexCoordPointer(record->baseVertex);
  ApplyColors(number, record->baseVertex);
  ApplyGroupTextures(number);
}

void C3DObjectGL::DrawGroupPrimitives(uint32_t position) {
  const int32_t id = GetDrawnGroupNumber(position);
  const DrawGroup* record = id >= 0 ? DrawableRecordNumber(static_cast<uint32_t>(id)) : nullptr;
  if (record == nullptr) return;
  DrawPrimitives(static_cast<uint32_t>(id), record->firstIndex, record->primitiveCount, record->primitiveKind,
                 record->cullMode);
}

// Takes a record number, not a position, and reads the range from the record rather than from the
// other arguments. Without a list it relies on the pointers BeginGroup set.
void C3DObjectGL::DrawPrimitives(uint32_t group, uint32_t first, uint32_t count, int32_t kind, int32_t cull) {
  (void)first, (void)count, (void)kind, (void)cull;
  const DrawGroup* record = DrawableRecordNumber(group);
  if (record == nullptr) return;
  const GLuint list = IndexGL()->GetList(group);
  if (list != 0) {
    glCallList(list);
  } else {
    IndexGL()->ApplyGroup(record);
  }
}

void C3DObjectGL::EndRender() {
  RestoreTextureUnitZero(Context());
  if ((m_renderFlags & kRenderStates) != 0) RestoreStates();
  PopMatrix();
}

// Lists copy the array data when they are recorded, so a commit has to discard the old ones and
// record again. Objects with kObjectConstantColor skip this, and without an index only the base
// class unlocks.
TResult C3DObjectGL::Unlock(uint32_t commit) {
  const TResult result = C3DObjectPrivate::Unlock(commit);
  C3DObjectIndexGL* index = IndexGL();
  if (index == nullptr) return result;
  if (commit != 0 && (m_kindFlags & kObjectConstantColor) == 0) {
    index->DeleteLists();
    ApplyRenderStates();
    ApplyTransform();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLuint first = m_groupCount != 0 ? glGenLists(static_cast<GLsizei>(m_groupCount)) : 0;
    if (first != 0 && glIsList(first)) {
      index->SetListBlock(first, m_groupCount);
      glListBase(first);
      for (uint32_t position = 0; position < m_groupCount; ++position) {
        uint32_t number = 0;
        const DrawGroup* record = DrawableRecord(position, &number);
        // A number reached from two positions is recorded once. Record number 2 in a block
        // starting at 10 becomes list 12; the check against m_groupCount keeps it inside the
        // block.
        if (record == nullptr || index->GetList(number) != 0) continue;
        glNewList(first + number, GL_COMPILE);
        RecordGroup(record);
        glEndList();
        index->SetList(number, first + number);
      }
    } else if (first != 0) {
      glDeleteLists(first, static_cast<GLsizei>(m_groupCount));
    }
    PopMatrix();
  }
  index->Unlock(commit);
  return result;
}

TResult C3DObjectGL::BuildRenderStates() {
  const uint32_t flags = m_renderFlags;
  const CWorldData* world = m_pWorld;
  EnableIf(GL_FOG, (flags & kRenderFog) != 0 && world->fog.flag != 0);
  const bool blend = (flags & kRenderAlphaBlend) != 0;
  EnableIf(GL_ALPHA_TEST, blend);
  EnableIf(GL_BLEND, blend);
  if (blend) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if ((m_kindFlags & kObjectLayoutPointSprite) != 0) {
    glEnable(GL_POINT_SPRITE);
    glPointSize(m_pointSize);
  } else {
    glDisable(GL_POINT_SPRITE);
  }
  EnableIf(GL_COLOR_MATERIAL, (flags & kRenderMaterial) != 0);
  const bool lights = (flags & kRenderLights) != 0;
  EnableIf(GL_LIGHT0, lights);
  EnableIf(GL_LIGHT1, lights && world->light2.enableFlag != 0);
  EnableIf(GL_LIGHTING, (flags & kRenderLighting) != 0);
  const bool depthWrite = (flags & kRenderDepthWrite) != 0 && world->depthWriteFlag != 0;
  if ((flags & kRenderDepthTest) != 0) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
  } else {
    // OpenGL writes depth only while the depth test is enabled, so writing without testing needs
    // the test on with GL_ALWAYS. With neither wanted, the disabled test alone stops the writes
    // and the mask can stay on.
    if (depthWrite) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_ALWAYS);
    } else {
      glDisable(GL_DEPTH_TEST);
      glDepthFunc(GL_NEVER);
    }
    glDepthMask(GL_TRUE);
  }
  const bool wireframe = (flags & kRenderWireframe) != 0 || world->wireframeFlag != 0;
  glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
  return RESULT_OK;
}

void C3DObjectGL::ApplyRenderStates() { BuildRenderStates(); }

void C3DObjectGL::PopMatrix() {
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// Brings back the depth settings that Clear establishes, so the next drawing does not inherit this
// object's.
void C3DObjectGL::RestoreStates() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
}

// Here the pointer setters only switch their array off, which keeps a draw from reading a pointer
// left by another object.
void C3DObjectGL::SetVertexPointer(uint32_t baseVertex) {
  (void)baseVertex;
  glDisableClientState(GL_VERTEX_ARRAY);
}

void C3DObjectGL::SetTexCoordPointer(uint32_t baseVertex) {
  (void)baseVertex;
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void C3DObjectGL::SetNormalPointer(uint32_t baseVertex) {
  (void)baseVertex;
  glDisableClientState(GL_NORMAL_ARRAY);
}

void C3DObjectGL::SetColorPointer(uint32_t baseVertex) {
  (void)baseVertex;
  glDisableClientState(GL_COLOR_ARRAY);
}

// Drops the tint and treats the colours as untinted.
void C3DObjectGL::SetTintedColorPointer(uint32_t baseVertex, uint32_t tint) {
  (void)tint;
  SetColorPointer(baseVertex);
}
