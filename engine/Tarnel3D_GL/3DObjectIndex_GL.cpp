/*
 * Tracks the display lists of a mesh: one OpenGL block that is deleted as a whole, and a table
 * that maps each draw-group record to its list. SetListBlock installs a block, then SetList enters
 * its lists record by record.
 */
#include "Tarnel3D_GL/3DObjectIndex_GL.h"

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"

C3DObjectIndexGL::~C3DObjectIndexGL() { FreeLists(); }

void C3DObjectIndexGL::FreeLists() {
  // Goes first, because it still clears the table's entries.
  DeleteLists();
  MemoryFree(m_pLists, __FILE__, __LINE__);
  m_pLists = nullptr;
  m_listCount = 0;
}

TResult C3DObjectIndexGL::Release() {
  FreeLists();
  return Failed(C3DObjectIndex::Release()) ? RESULT_FAILED : RESULT_OK;
}

TResult C3DObjectIndexGL::Allocate(uint32_t groups, uint32_t indices) {
  FreeLists();
  m_pLists = static_cast<GLuint*>(MemoryCalloc(groups, sizeof(GLuint), __FILE__, __LINE__));
  if (m_pLists == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  // Set only once the table exists, so the bounds checks also cover a null table.
  m_listCount = groups;
  return Failed(C3DObjectIndex::Allocate(groups, indices)) ? RESULT_FAILED : RESULT_OK;
}

uint32_t C3DObjectIndexGL::LargestIndex(uint32_t first, uint32_t count) {
  (void)first, (void)count;
  // No indices are kept here; the storage class overrides this.
  return kNoIndex;
}

void C3DObjectIndexGL::SetListBlock(GLuint first, uint32_t count) {
  DeleteLists();
  m_firstList = first;
  m_blockSize = count;
}

void C3DObjectIndexGL::DeleteLists() {
  if (m_firstList != 0) glDeleteLists(m_firstList, static_cast<GLsizei>(m_blockSize));
  m_firstList = 0;
  m_blockSize = 0;
  for (uint32_t record = 0; record < m_listCount; ++record) m_pLists[record] = 0;
}

void C3DObjectIndexGL::SetList(uint32_t record, GLuint list) {
  if (record < m_listCount) m_pLists[record] = list;
}

GLuint C3DObjectIndexGL::GetList(uint32_t record) const { return record < m_listCount ? m_pLists[record] : 0; }
