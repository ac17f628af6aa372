#pragma once
// A node of the renderer's container trees. The renderer makes, lists and deletes containers; a
// container lists its children without owning them.
#include <cstdint>

#include "TarnelUtils/FIFOList.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

// The top byte of a container's id is its type.
constexpr uint32_t kContainerIdMask = 0xFFFFFF;
constexpr uint32_t kContainerTypeMask = 0xFF000000;
constexpr uint32_t kContainerTypeObject = 0x1000000;
constexpr uint32_t kContainerTypeText = 0x2000000;

class C3DContainer : public CRootObject {
 public:
  // value is the root flag.
  C3DContainer(CWorldData* world, uint32_t id, uint32_t value) : m_pWorld(world), m_id(id), m_value(value) {}
  C3DContainer(const C3DContainer&) = delete;
  C3DContainer& operator=(const C3DContainer&) = delete;

  uint32_t GetId() const { return m_id; }
  uint32_t GetType() const { return m_id & kContainerTypeMask; }
  uint32_t GetValue() const { return m_value; }

  // Holders other than the parent count themselves here; a held container outlives its deletion
  // request.
  int32_t GetRefCount() const { return m_refCount; }
  int32_t AddRef() { return ++m_refCount; }
  // Not below 0; returns the new count.
  int32_t ReleaseRef() { return m_refCount > 0 ? --m_refCount : 0; }

  // Called on a root before the renderer takes all its children away.
  virtual void NotifyRoot() {}

  // Appends the child; RESULT_FAILED for null or when out of memory.
  TResult AddChild(C3DContainer* child);
  // Takes the first child off the child list; null when there is none.
  C3DContainer* DetachFirstChild();

 protected:
  CWorldData* m_pWorld;
  uint32_t m_id;
  uint32_t m_value;
  int32_t m_refCount = 0;
  CFIFOList m_listChildren;
};
