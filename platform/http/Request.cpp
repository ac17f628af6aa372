#include "platform/http/Request.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/http/RequestUrl.h"
#include "platform/http/Session.h"

namespace platform::http {
namespace {

constexpr size_t kMaxUrl = 8192;
// Longest wait for the network in one step; the library's own timers end it sooner when due.
constexpr int kPollMs = 1000;

bool IsBlankLine(const char* line, size_t length) {
  return (length == 2 && line[0] == '\r' && line[1] == '\n') || (length == 1 && line[0] == '\n');
}

// The status code of a status line ("HTTP/1.1 200 OK", "HTTP/2 404"), or 0.
int StatusCode(const char* line, size_t length) {
  size_t i = 0;
  while (i < length && line[i] != ' ') ++i;
  int code = 0;
  for (size_t digits = 0; digits < 3; ++digits) {
    if (++i >= length || line[i] < '0' || line[i] > '9') return 0;
    code = code * 10 + (line[i] - '0');
  }
  return code;
}

}  // namespace

Request* Request::Start(const Session& session, const char* url, uint32_t flags) {
  Request* request = new (std::nothrow) Request;
  if (request == nullptr) return nullptr;
  if (!request->Configure(session, url, flags) ||
      curl_multi_add_handle(request->multi_, request->easy_) != CURLM_OK) {
    delete request;
    return nullptr;
  }
  request->added_ = true;
  // Ends with the head, the first body bytes or the end of the transfer; the library's total
  // time-out bounds the loop.
  for (;;) {
    request->Perform();
    if (request->done_ || request->headComplete_ || request->holdLength_ > 0 || request->paused_) {
      break;
    }
    request->Wait();
  }
  // A failure after the head belongs to the body, and ReadFile reports it.
  if (request->Failed() && !request->headComplete_) {
    delete request;
    return nullptr;
  }
  return request;
}

Request::~Request() {
  if (added_) curl_multi_remove_handle(multi_, easy_);
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
  curl_slist_free_all(headers_);
}

bool Request::Configure(const Session& session, const char* url, uint32_t flags) {
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (easy_ == nullptr || multi_ == nullptr) return false;
  if ((flags & kFlagReload) != 0) {
    for (const char* header : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
      curl_slist* list = curl_slist_append(headers_, header);
      if (list == nullptr) return false;
      headers_ = list;
    }
  }
  const Timeouts timeouts = GetTimeouts();
  bool ok = true;
  const auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(easy_, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, url);
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_USERAGENT, session.agent());
  set(CURLOPT_HTTPHEADER, headers_);
  const bool httpsRedirectsOnly = (flags & kFlagHttpsRedirectsOnly) != 0;
#if LIBCURL_VERSION_NUM >= 0x075500
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, httpsRedirectsOnly ? "https" : "http,https");
#else
  set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  set(CURLOPT_REDIR_PROTOCOLS,
      static_cast<long>(httpsRedirectsOnly ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connectMs));
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.totalMs));
  // Time-outs without signals: the process may have other threads.
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_WRITEFUNCTION, &Request::OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  set(CURLOPT_HEADERFUNCTION, &Request::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(this));
  // No proxy option is set: the library takes it from the environment. The proxy's own answer
  // to a tunnel request is not the reply's head.
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  return ok;
}

void Request::Perform() {
  int running = 0;
  if (curl_multi_perform(multi_, &running) != CURLM_OK) {
    done_ = true;
    result_ = CURLE_RECV_ERROR;
    return;
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg == CURLMSG_DONE) {
      done_ = true;
      result_ = message->data.result;
    }
  }
}

void Request::Wait() {
  if (curl_multi_poll(multi_, nullptr, 0, kPollMs, nullptr) != CURLM_OK) {
    done_ = true;
    result_ = CURLE_RECV_ERROR;
  }
}

bool Request::Read(uint8_t* buffer, uint32_t count, uint32_t* bytesRead) {
  size_t got = TakeBody(buffer, count);
  // Each pass hands on body bytes, resumes the paused transfer or waits for the network; the
  // library's total time-out ends the transfer at the latest.
  while (got < count && !done_) {
    if (paused_) {
      paused_ = false;
      if (curl_easy_pause(easy_, CURLPAUSE_CONT) != CURLE_OK) {
        done_ = true;
        result_ = CURLE_RECV_ERROR;
      }
    } else {
      Perform();
      if (!done_ && !paused_ && holdLength_ == 0) Wait();
    }
    got += TakeBody(buffer + got, count - got);
  }
  *bytesRead = static_cast<uint32_t>(got);
  return got == count || !Failed();
}

size_t Request::TakeBody(uint8_t* buffer, size_t count) {
  const size_t n = std::min(holdLength_, count);
  memcpy(buffer, hold_ + holdStart_, n);
  holdStart_ += n;
  holdLength_ -= n;
  if (holdLength_ == 0) holdStart_ = 0;
  return n;
}

size_t Request::OnBody(char* data, size_t size, size_t count, void* self) {
  Request& request = *static_cast<Request*>(self);
  const size_t total = size * count;
  if (total > kHoldCapacity - request.holdStart_ - request.holdLength_) {
    memmove(request.hold_, request.hold_ + request.holdStart_, request.holdLength_);
    request.holdStart_ = 0;
    if (total > kHoldCapacity - request.holdLength_) {
      // A piece larger than the whole hold could never be taken: fail rather than pause for ever.
      if (request.holdLength_ == 0) return 0;
      request.paused_ = true;
      return CURL_WRITEFUNC_PAUSE;
    }
  }
  memcpy(request.hold_ + request.holdStart_ + request.holdLength_, data, total);
  request.holdLength_ += total;
  return total;
}

size_t Request::OnHeader(char* data, size_t size, size_t count, void* self) {
  Request& request = *static_cast<Request*>(self);
  const size_t length = size * count;
  if (length >= 5 && memcmp(data, "HTTP/", 5) == 0) {
    request.status_ = StatusCode(data, length);
  } else if (IsBlankLine(data, length)) {
    // An informational reply or a redirect that is followed is not the final one.
    const bool informational = request.status_ >= 100 && request.status_ < 200;
    const bool redirect = request.status_ >= 300 && request.status_ < 400;
    if (!informational && !redirect) request.headComplete_ = true;
  }
  return length;
}

Request* OpenUrl(Session* session, const char16_t* url, uint32_t flags) {
  if (session == nullptr || url == nullptr || (flags & ~(kFlagReload | kFlagHttpsRedirectsOnly)) != 0) return nullptr;
  char wire[kMaxUrl];
  if (!ToRequestUrl(url, wire, sizeof wire)) return nullptr;
  return Request::Start(*session, wire, flags);
}

bool ReadFile(Request* request, void* buffer, uint32_t count, uint32_t* bytesRead) {
  if (bytesRead != nullptr) *bytesRead = 0;
  if (request == nullptr || bytesRead == nullptr || (buffer == nullptr && count > 0)) return false;
  return request->Read(static_cast<uint8_t*>(buffer), count, bytesRead);
}

bool CloseHandle(Request* request) {
  if (request == nullptr) return false;
  delete request;
  return true;
}

}  // namespace platform::http
