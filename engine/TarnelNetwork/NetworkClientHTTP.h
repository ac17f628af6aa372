#pragma once
// The operating-system network module's HTTP client: one synchronous GET per request, each with
// a session of its own, the reply read whole (up to the buffer's size) and handed once to the
// callback. No status code is judged: the body of an error page is a reply like any other.
#include <cstdint>

#include "Tarnel3D/NetworkClientHTTPBase.h"

class CNetworkClientHTTP : public CNetworkClientHTTPBase {
 public:
  // The reply buffer; the bytes of a reply fill all of it but the last byte, which stays zero.
  static constexpr uint32_t kReplyBufferBytes = 16536;
  static constexpr uint32_t kReplyMaxBytes = kReplyBufferBytes - 1;

  explicit CNetworkClientHTTP(CWorldData* world) : CNetworkClientHTTPBase(world) {}

  // Closes the client, then answers 0.
  TResult Release() override;
  // Blocks until the reply has been read: its body until the end or kReplyMaxBytes, whichever
  // comes first (a longer body is cut). Then the callback, when there is one, gets the bytes
  // with a zero byte behind them. RESULT_FAILED, without a callback, when the address is
  // refused or cannot be reached, or the transfer fails or times out before the body is read.
  TResult Request(const char16_t* url) override;
  // Every request closes what it opened, so there is nothing to close.
  virtual TResult Close() { return RESULT_OK; }
};
