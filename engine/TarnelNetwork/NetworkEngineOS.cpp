/*
 * Creates and deletes the network objects and keeps one list per kind. Every create operation goes
 * through Adopt and every delete operation through Discard, so an object is handed out only once
 * it is initialised and listed, and is deleted here only while its list still holds it. The
 * constructor and destructor publish and withdraw the device word in the world record.
 */
#include "TarnelNetwork/NetworkEngineOS.h"

#include "Tarnel3D/3DWorldData.h"
#include "TarnelNetwork/NetworkClientHTTP.h"
#include "TarnelNetwork/NetworkClientTCP.h"
#include "TarnelNetwork/NetworkClientUDP.h"
#include "TarnelNetwork/NetworkServerTCP.h"
#include "TarnelNetwork/NetworkServerUDP.h"

namespace {

// Initialises a new object and lists it; gives it back and answers null when it cannot be.
template <typename T>
T* Adopt(CWorldData* world, CFIFOList& list, T* object) {
  if (object == nullptr) {
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return nullptr;
  }
  // An object whose Init failed is deleted without Release, and the world's last result is not set
  // here.
  if (Failed(object->Init())) {
    delete object;
    return nullptr;
  }
  // A failed add leaves the list unchanged, but the object is already initialised, so it is
  // released before it is deleted.
  if (Failed(list.AddTail(reinterpret_cast<uintptr_t>(object)))) {
    object->Release();
    delete object;
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return nullptr;
  }
  return object;
}

// Unlists, releases and deletes the object; one that is not listed here is not ours to touch.
template <typename T>
TResult Discard(CFIFOList& list, T* object) {
  // Null must stop here: the list takes the value 0 as its cursor node and would unlink some other
  // object.
  if (object == nullptr) return RESULT_FAILED;
  // The search compares addresses only, so an object deleted earlier is not dereferenced. The
  // cursor ends on the entry after the removed one, or null if there is none.
  if (Failed(list.Remove(reinterpret_cast<uintptr_t>(object)))) return RESULT_OK;
  const TResult result = object->Release();
  delete object;
  return result;
}

}  // namespace

CNetworkEngineOS::CNetworkEngineOS(CWorldData* world) : CNetworkEngine(world) {
  world->networkDevice = &NetworkDevice;
}

CNetworkEngineOS::~CNetworkEngineOS() {
  // The word is cleared only if it is still this engine's, so that one published later by another
  // engine survives.
  if (m_pWorld->networkDevice == &NetworkDevice) m_pWorld->networkDevice = nullptr;
}

TResult CNetworkEngineOS::Release() { return Failed(CNetworkEngine::Release()) ? RESULT_FAILED : RESULT_OK; }

CNetworkClientHTTPBase* CNetworkEngineOS::CreateClientHTTP(NetworkReplyCallback callback, void* userData) {
  CNetworkClientHTTP* client = Adopt(m_pWorld, m_listNertworkClientHTTP, new CNetworkClientHTTP(m_pWorld));
  // The callback is set last, on a client that is already initialised and listed.
  if (client != nullptr) client->SetReplyCallback(callback, userData);
  return client;
}

TResult CNetworkEngineOS::DeleteClientHTTP(CNetworkClientHTTPBase* client) {
  return Discard(m_listNertworkClientHTTP, client);
}

CNetworkClientTCPBase* CNetworkEngineOS::CreateClientTCP() {
  return Adopt(m_pWorld, m_listNertworkClientTCP, new CNetworkClientTCP(m_pWorld));
}

TResult CNetworkEngineOS::DeleteClientTCP(CNetworkClientTCPBase* object) {
  return Discard(m_listNertworkClientTCP, object);
}

CNetworkServerTCPBase* CNetworkEngineOS::CreateServerTCP() {
  return Adopt(m_pWorld, m_listNertworkServerTCP, new CNetworkServerTCP(m_pWorld));
}

TResult CNetworkEngineOS::DeleteServerTCP(CNetworkServerTCPBase* object) {
  return Discard(m_listNertworkServerTCP, object);
}

CNetworkClientUDPBase* CNetworkEngineOS::CreateClientUDP() {
  return Adopt(m_pWorld, m_listNertworkClientUDP, new CNetworkClientUDP(m_pWorld));
}

TResult CNetworkEngineOS::DeleteClientUDP(CNetworkClientUDPBase* object) {
  return Discard(m_listNertworkClientUDP, object);
}

CNetworkServerUDPBase* CNetworkEngineOS::CreateServerUDP() {
  return Adopt(m_pWorld, m_listNertworkServerUDP, new CNetworkServerUDP(m_pWorld));
}

TResult CNetworkEngineOS::DeleteServerUDP(CNetworkServerUDPBase* object) {
  return Discard(m_listNertworkServerUDP, object);
}
