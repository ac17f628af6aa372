#pragma once
// The network module over the operating system's network: HTTP clients that work, TCP and UDP
// objects without behaviour.
#include <cstdint>

#include "Tarnel3D/NetworkEngine.h"

class CNetworkEngineOS : public CNetworkEngine {
 public:
  // Publishes the device word in the world record.
  explicit CNetworkEngineOS(CWorldData* world);
  // Withdraws the device word from the record when it is still the published one.
  ~CNetworkEngineOS() override;

  TResult Release() override;

  // Each create operation initialises and lists a new object; null when out of memory (the
  // world's last result is then RESULT_OUT_OF_MEMORY) or when the object does not initialise.
  CNetworkClientHTTPBase* CreateClientHTTP(NetworkReplyCallback callback, void* userData) override;
  TResult DeleteClientHTTP(CNetworkClientHTTPBase* client) override;
  CNetworkClientTCPBase* CreateClientTCP() override;
  TResult DeleteClientTCP(CNetworkClientTCPBase* object) override;
  CNetworkServerTCPBase* CreateServerTCP() override;
  TResult DeleteServerTCP(CNetworkServerTCPBase* object) override;
  CNetworkClientUDPBase* CreateClientUDP() override;
  TResult DeleteClientUDP(CNetworkClientUDPBase* object) override;
  CNetworkServerUDPBase* CreateServerUDP() override;
  TResult DeleteServerUDP(CNetworkServerUDPBase* object) override;

  // The device word; only its address means anything.
  int32_t NetworkDevice = 0;
};
