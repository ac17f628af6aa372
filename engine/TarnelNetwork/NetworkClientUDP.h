#pragma once
// The operating-system network module's UDP client: nothing beyond its base.
#include "Tarnel3D/NetworkClientUDPBase.h"

class CNetworkClientUDP : public CNetworkClientUDPBase {
 public:
  explicit CNetworkClientUDP(CWorldData* world) : CNetworkClientUDPBase(world) {}
};
