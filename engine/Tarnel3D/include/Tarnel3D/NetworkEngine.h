#pragma once
// The renderer-neutral base of the network modules. It owns the network objects of five kinds,
// each kind in a list of its own, and gives back whatever is still listed when released. The
// module publishes its device word through the world record.
#include "Tarnel3D/DefaultRoutines.h"
#include "Tarnel3D/NetworkClientHTTPBase.h"
#include "TarnelUtils/FIFOList.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

struct CWorldData;
class CNetworkClientTCPBase;
class CNetworkServerTCPBase;
class CNetworkClientUDPBase;
class CNetworkServerUDPBase;

class CNetworkEngine : public CRootObject {
 public:
  explicit CNetworkEngine(CWorldData* world) : m_pWorld(world) {}
  // The objects still listed are left alone: Release gives them back.
  ~CNetworkEngine() override = default;
  CNetworkEngine(const CNetworkEngine&) = delete;
  CNetworkEngine& operator=(const CNetworkEngine&) = delete;

  // Starts the device for the window. A failure lets the world run without a network.
  virtual TResult Load(platform::HWND window) { return ReturnZeroArg(window); }
  // Releases and deletes every listed object, list by list in the order of the members below.
  virtual TResult Release();

  // The base makes nothing (null) and deletes nothing (RESULT_FAILED); a module's create
  // operations list what they make, and its delete operations answer RESULT_FAILED for null, 0
  // for an object that is not listed (which is left alone), and otherwise the object's Release.
  virtual CNetworkClientHTTPBase* CreateClientHTTP(NetworkReplyCallback callback, void* userData);
  virtual TResult DeleteClientHTTP(CNetworkClientHTTPBase* client);
  virtual CNetworkClientTCPBase* CreateClientTCP();
  virtual TResult DeleteClientTCP(CNetworkClientTCPBase* object);
  virtual CNetworkServerTCPBase* CreateServerTCP();
  virtual TResult DeleteServerTCP(CNetworkServerTCPBase* object);
  virtual CNetworkClientUDPBase* CreateClientUDP();
  virtual TResult DeleteClientUDP(CNetworkClientUDPBase* object);
  virtual CNetworkServerUDPBase* CreateServerUDP();
  virtual TResult DeleteServerUDP(CNetworkServerUDPBase* object);

  // The engine owns everything listed here.
  CFIFOList m_listNertworkClientHTTP;
  CFIFOList m_listNertworkClientTCP;
  CFIFOList m_listNertworkServerTCP;
  CFIFOList m_listNertworkClientUDP;
  CFIFOList m_listNertworkServerUDP;

 protected:
  CWorldData* m_pWorld;
};
