#pragma once
// The OpenGL index object: the base's counts and groups plus the display lists a committed mesh
// compiles, one per draw-group record (0 = none). The 16-bit and 32-bit classes keep the indices.
#include <GL/glew.h>

#include <cstdint>

#include "Tarnel3D/3DObjectIndex.h"

class C3DObjectIndexGL : public C3DObjectIndex {
 public:
  explicit C3DObjectIndexGL(CWorldData* world) : C3DObjectIndex(world) {}
  // Deletes the lists and frees the table.
  ~C3DObjectIndexGL() override;

  // Deletes the lists and frees the table, then the base.
  TResult Release() override;
  // A zero-filled list table (RESULT_OUT_OF_MEMORY, also the world's last result), then the base.
  TResult Allocate(uint32_t groups, uint32_t indices) override;

  // The largest of count stored indices from first; kNoIndex when the range passes the storage.
  virtual uint32_t LargestIndex(uint32_t first, uint32_t count);

  // A block of count lists from first replaces the old block, with no list for any record yet.
  void SetListBlock(GLuint first, uint32_t count);
  // Deletes the block and empties the table.
  void DeleteLists();
  void SetList(uint32_t record, GLuint list);
  // The list compiled for the record; 0 for none or a record past the table.
  GLuint GetList(uint32_t record) const;

 protected:
  void FreeLists();

 private:
  GLuint* m_pLists = nullptr;
  uint32_t m_listCount = 0;  // entries of the table
  GLuint m_firstList = 0;    // the block glGenLists gave, 0 for none
  uint32_t m_blockSize = 0;
};
