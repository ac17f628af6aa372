#pragma once
// The renderer-neutral video. Its owner hands it back through the renderer's DeleteVideo.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

class C3DVideo : public CRootObject {
 public:
  explicit C3DVideo(CWorldData* world) : m_pWorld(world) {}

  // Runs once the flags and value are stored; the base has nothing to prepare.
  virtual TResult Init() { return RESULT_OK; }
  // Gives back the stream and the frames; the base holds none.
  virtual void Unload() {}

  void SetCreation(uint32_t flags, uint32_t value) {
    m_flags = flags;
    m_value = value;
  }
  uint32_t GetFlags() const { return m_flags; }
  uint32_t GetValue() const { return m_value; }

 protected:
  CWorldData* m_pWorld;
  uint32_t m_flags = 0;  // bit 1: shareable
  uint32_t m_value = 0;
};
