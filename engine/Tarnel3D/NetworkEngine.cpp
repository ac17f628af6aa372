/*
 * Takes down the engine's five lists of network clients and servers. The create methods here
 * return null and the delete methods report failure, so neither touches the lists.
 */
#include "Tarnel3D/NetworkEngine.h"

#include "Tarnel3D/NetworkClientTCPBase.h"
#include "Tarnel3D/NetworkClientUDPBase.h"
#include "Tarnel3D/NetworkServerTCPBase.h"
#include "Tarnel3D/NetworkServerUDPBase.h"

namespace {

// The list holds plain integers, so T must be the type whose pointers were put in; nothing checks
// the cast.
template <typename T>
void ReleaseAll(CFIFOList& list) {
  // The head is fetched anew each round and its entry removed before the object is released. The
  // loop thus keeps no place in the list that an object's Release could upset.
  for (uintptr_t value = list.GetHead(); value != 0; value = list.GetHead()) {
    list.RemoveCurrent();
    T* object = reinterpret_cast<T*>(value);
    object->Release();
    delete object;
  }
}

}  // namespace

TResult CNetworkEngine::Release() {
  ReleaseAll<CNetworkClientHTTPBase>(m_listNertworkClientHTTP);
  ReleaseAll<CNetworkClientTCPBase>(m_listNertworkClientTCP);
  ReleaseAll<CNetworkServerTCPBase>(m_listNertworkServerTCP);
  ReleaseAll<CNetworkClientUDPBase>(m_listNertworkClientUDP);
  ReleaseAll<CNetworkServerUDPBase>(m_listNertworkServerUDP);
  return RESULT_OK;
}

CNetworkClientHTTPBase* CNetworkEngine::CreateClientHTTP(NetworkReplyCallback, void*) { return nullptr; }
TResult CNetworkEngine::DeleteClientHTTP(CNetworkClientHTTPBase*) { return RESULT_FAILED; }
CNetworkClientTCPBase* CNetworkEngine::CreateClientTCP() { return nullptr; }
TResult CNetworkEngine::DeleteClientTCP(CNetworkClientTCPBase*) { return RESULT_FAILED; }
CNetworkServerTCPBase* CNetworkEngine::CreateServerTCP() { return nullptr; }
TResult CNetworkEngine::DeleteServerTCP(CNetworkServerTCPBase*) { return RESULT_FAILED; }
CNetworkClientUDPBase* CNetworkEngine::CreateClientUDP() { return nullptr; }
TResult CNetworkEngine::DeleteClientUDP(CNetworkClientUDPBase*) { return RESULT_FAILED; }
CNetworkServerUDPBase* CNetworkEngine::CreateServerUDP() { return nullptr; }
TResult CNetworkEngine::DeleteServerUDP(CNetworkServerUDPBase*) { return RESULT_FAILED; }
