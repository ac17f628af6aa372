#pragma once
// The base of the UDP clients a network module makes. No protocol is carried: the object only comes
// and goes with its engine.
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

class CNetworkClientUDPBase : public CRootObject {
 public:
  explicit CNetworkClientUDPBase(CWorldData* world) : m_pWorld(world) {}
  CNetworkClientUDPBase(const CNetworkClientUDPBase&) = delete;
  CNetworkClientUDPBase& operator=(const CNetworkClientUDPBase&) = delete;

  virtual TResult Init() { return RESULT_OK; }
  virtual TResult Release() { return RESULT_OK; }

 protected:
  CWorldData* m_pWorld;
};
