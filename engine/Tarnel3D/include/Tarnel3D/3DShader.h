#pragma once
// The renderer-neutral shader.
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

class C3DShader : public CRootObject {
 public:
  explicit C3DShader(CWorldData* world) : m_pWorld(world) {}

  // A failure leaves the shader to be released and deleted by whoever made it.
  virtual TResult Init() = 0;
  virtual TResult Release() = 0;

 protected:
  CWorldData* m_pWorld;
};
