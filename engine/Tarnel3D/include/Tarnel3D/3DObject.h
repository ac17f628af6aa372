#pragma once
// The renderer-neutral mesh object. The renderer creates it, lists it and deletes it; callers hand
// it back through the renderer's DeleteObject.
#include <cstdint>

#include "Tarnel3D/DefaultRoutines.h"
#include "Tarnel3D/DrawGroup.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

class C3DObject : public CRootObject {
 public:
  explicit C3DObject(CWorldData* world) : m_pWorld(world) {}

  // Runs once the creation flags and value are stored; a failure leaves the object to be released
  // and deleted by whoever made it.
  virtual TResult Init() = 0;
  // Gives back everything the object holds; the object is deleted afterwards.
  virtual TResult Release() = 0;
  // Device resources are dropped before a display-mode change and rebuilt after it.
  virtual TResult RestoreDeviceObjects(uint32_t recreate) { return ReturnZeroArg(recreate); }
  virtual TResult ReleaseDeviceObjects(uint32_t recreate) { return ReturnZeroArg(recreate); }

  void SetCreation(uint32_t flags, uint32_t value) {
    m_flags = flags;
    m_value = value;
  }
  uint32_t GetFlags() const { return m_flags; }
  uint32_t GetValue() const { return m_value; }

  // Empties every texture slot of every group that shows the texture.
  void ForgetTexture(const C3DTexture* texture);

 protected:
  CWorldData* m_pWorld;
  uint32_t m_flags = 0;  // bit 0: shareable
  uint32_t m_value = 0;
  DrawGroup* m_pGroups = nullptr;
  uint32_t m_groupCount = 0;
};
