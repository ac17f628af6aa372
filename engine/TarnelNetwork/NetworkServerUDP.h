#pragma once
// The operating-system network module's UDP server: nothing beyond its base.
#include "Tarnel3D/NetworkServerUDPBase.h"

class CNetworkServerUDP : public CNetworkServerUDPBase {
 public:
  explicit CNetworkServerUDP(CWorldData* world) : CNetworkServerUDPBase(world) {}
};
