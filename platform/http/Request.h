#pragma once
// One GET in flight, driven step by step on the calling thread. The body waits in a small hold
// of its own; while the hold is full the transfer is paused, so a large body costs no memory and
// is read only as far as the caller reads it.
#include <curl/curl.h>

#include <cstddef>
#include <cstdint>

#include "platform/http/Session.h"

namespace platform::http {

class Request {
 public:
  // Sends the request and waits for the head of the final reply; null when that fails.
  static Request* Start(const Session& session, const char* url, uint32_t flags);
  ~Request();
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  bool Read(uint8_t* buffer, uint32_t count, uint32_t* bytesRead);

 private:
  // A piece of body never exceeds CURL_MAX_WRITE_SIZE; twice that leaves room for a partly read
  // one.
  static constexpr size_t kHoldCapacity = 2 * CURL_MAX_WRITE_SIZE;

  Request() = default;
  bool Configure(const Session& session, const char* url, uint32_t flags);
  // Lets the library work on the transfer as far as it can without waiting.
  void Perform();
  // Waits until the network or one of the library's timers needs attention.
  void Wait();
  bool Failed() const { return done_ && result_ != CURLE_OK; }
  size_t TakeBody(uint8_t* buffer, size_t count);

  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);

  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  curl_slist* headers_ = nullptr;
  bool added_ = false;
  bool done_ = false;
  CURLcode result_ = CURLE_OK;
  bool paused_ = false;
  bool headComplete_ = false;
  int status_ = 0;
  size_t holdStart_ = 0;
  size_t holdLength_ = 0;
  uint8_t hold_[kHoldCapacity];
};

}  // namespace platform::http
