#pragma once
// The base of the TCP servers a network module makes. No protocol is carried: the object only comes
// and goes with its engine.
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

class CNetworkServerTCPBase : public CRootObject {
 public:
  explicit CNetworkServerTCPBase(CWorldData* world) : m_pWorld(world) {}
  CNetworkServerTCPBase(const CNetworkServerTCPBase&) = delete;
  CNetworkServerTCPBase& operator=(const CNetworkServerTCPBase&) = delete;

  virtual TResult Init() { return RESULT_OK; }
  virtual TResult Release() { return RESULT_OK; }

 protected:
  CWorldData* m_pWorld;
};
