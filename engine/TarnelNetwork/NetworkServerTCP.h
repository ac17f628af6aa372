#pragma once
// The operating-system network module's TCP server: nothing beyond its base.
#include "Tarnel3D/NetworkServerTCPBase.h"

class CNetworkServerTCP : public CNetworkServerTCPBase {
 public:
  explicit CNetworkServerTCP(CWorldData* world) : CNetworkServerTCPBase(world) {}
};
