#pragma once
// The base of the TCP clients a network module makes. No protocol is carried: the object only comes
// and goes with its engine.
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

class CNetworkClientTCPBase : public CRootObject {
 public:
  explicit CNetworkClientTCPBase(CWorldData* world) : m_pWorld(world) {}
  CNetworkClientTCPBase(const CNetworkClientTCPBase&) = delete;
  CNetworkClientTCPBase& operator=(const CNetworkClientTCPBase&) = delete;

  virtual TResult Init() { return RESULT_OK; }
  virtual TResult Release() { return RESULT_OK; }

 protected:
  CWorldData* m_pWorld;
};
