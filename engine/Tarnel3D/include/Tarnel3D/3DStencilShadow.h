#pragma once
// The renderer-neutral stencil shadow.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

class C3DStencilShadow : public CRootObject {
 public:
  explicit C3DStencilShadow(CWorldData* world) : m_pWorld(world) {}

  // A failure leaves the shadow to be released and deleted by whoever made it.
  virtual TResult Create(uint32_t count, uint32_t color) = 0;
  virtual TResult Release() = 0;

 protected:
  CWorldData* m_pWorld;
};
