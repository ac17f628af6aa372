#pragma once
// The renderer-neutral index object: the indices of a mesh kept apart from its vertices.
#include <cstdint>

#include "Tarnel3D/DefaultRoutines.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

// Size codes of the indices.
constexpr uint32_t kIndexSize16 = 1;
constexpr uint32_t kIndexSize32 = 2;

class C3DObjectIndex : public CRootObject {
 public:
  explicit C3DObjectIndex(CWorldData* world) : m_pWorld(world) {}

  // Runs once the size code is stored; a failure leaves the object to be released and deleted.
  virtual TResult Init() = 0;
  virtual TResult Release() = 0;
  virtual TResult RestoreDeviceObjects(uint32_t recreate) { return ReturnZeroArg(recreate); }
  virtual TResult ReleaseDeviceObjects(uint32_t recreate) { return ReturnZeroArg(recreate); }

  void SetSizeCode(uint32_t sizeCode) { m_sizeCode = sizeCode; }
  uint32_t GetSizeCode() const { return m_sizeCode; }

 protected:
  CWorldData* m_pWorld;
  uint32_t m_sizeCode = 0;
};
