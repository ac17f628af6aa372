#pragma once
// The operating-system network module's TCP client: nothing beyond its base.
#include "Tarnel3D/NetworkClientTCPBase.h"

class CNetworkClientTCP : public CNetworkClientTCPBase {
 public:
  explicit CNetworkClientTCP(CWorldData* world) : CNetworkClientTCPBase(world) {}
};
