#pragma once
// The base of the UDP servers a network module makes. No protocol is carried: the object only comes
// and goes with its engine.
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

class CNetworkServerUDPBase : public CRootObject {
 public:
  explicit CNetworkServerUDPBase(CWorldData* world) : m_pWorld(world) {}
  CNetworkServerUDPBase(const CNetworkServerUDPBase&) = delete;
  CNetworkServerUDPBase& operator=(const CNetworkServerUDPBase&) = delete;

  virtual TResult Init() { return RESULT_OK; }
  virtual TResult Release() { return RESULT_OK; }

 protected:
  CWorldData* m_pWorld;
};
