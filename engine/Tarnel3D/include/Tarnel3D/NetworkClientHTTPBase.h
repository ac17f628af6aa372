#pragma once
// The base of the HTTP clients a network module makes. A client sends one GET at a time from
// within the caller's frame and hands the reply to its callback before the request returns.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

// The reply's bytes with a zero byte behind them, their count and the client's user data. The
// answer is ignored.
using NetworkReplyCallback = int32_t (*)(const uint8_t* reply, int32_t count, void* userData);

class CNetworkClientHTTPBase : public CRootObject {
 public:
  explicit CNetworkClientHTTPBase(CWorldData* world) : m_pWorld(world) {}
  CNetworkClientHTTPBase(const CNetworkClientHTTPBase&) = delete;
  CNetworkClientHTTPBase& operator=(const CNetworkClientHTTPBase&) = delete;

  virtual TResult Init() { return RESULT_OK; }
  virtual TResult Release() { return RESULT_OK; }
  // Sends a GET for the address; a client that cannot send answers RESULT_FAILED.
  virtual TResult Request(const char16_t* url) {
    (void)url;
    return RESULT_FAILED;
  }

  // Set by the engine that makes the client.
  void SetReplyCallback(NetworkReplyCallback callback, void* userData) {
    m_pCallback = callback;
    m_pUserData = userData;
  }
  // For a client whose addresses carry what must not travel in the clear: its requests follow
  // redirects only to https addresses.
  void SetHttpsRedirectsOnly(bool only) { m_httpsRedirectsOnly = only; }

 protected:
  CWorldData* m_pWorld;
  bool m_httpsRedirectsOnly = false;
  void* m_pUserData = nullptr;
  NetworkReplyCallback m_pCallback = nullptr;
};
