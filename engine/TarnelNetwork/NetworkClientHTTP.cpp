#include "TarnelNetwork/NetworkClientHTTP.h"

#include "platform/http/Http.h"

namespace {

constexpr char16_t kUserAgent[] = u"WebForm 1";

// Reads the body until its end or until the buffer's kReplyMaxBytes are full; false when the
// transfer fails first.
bool ReadReply(platform::http::Request* request, uint8_t* reply, uint32_t* length) {
  uint32_t total = 0;
  // Every pass but the last adds at least one byte, so the loop ends.
  while (total < CNetworkClientHTTP::kReplyMaxBytes) {
    const uint32_t room = CNetworkClientHTTP::kReplyMaxBytes - total;
    uint32_t got = 0;
    if (!platform::http::ReadFile(request, reply + total, room, &got) || got > room) return false;
    if (got == 0) break;
    total += got;
  }
  *length = total;
  return true;
}

}  // namespace

TResult CNetworkClientHTTP::Release() {
  Close();
  return RESULT_OK;
}

TResult CNetworkClientHTTP::Request(const char16_t* url) {
  platform::http::Session* session = platform::http::OpenSession(kUserAgent);
  if (session == nullptr) return RESULT_FAILED;
  // Always from the server: a cached copy of a scoreboard answer would be a stale one.
  const uint32_t flags =
      platform::http::kFlagReload | (m_httpsRedirectsOnly ? platform::http::kFlagHttpsRedirectsOnly : 0u);
  platform::http::Request* request = platform::http::OpenUrl(session, url, flags);
  if (request == nullptr) {
    platform::http::CloseHandle(session);
    return RESULT_FAILED;
  }
  uint8_t reply[kReplyBufferBytes] = {};
  uint32_t length = 0;
  const bool complete = ReadReply(request, reply, &length);
  platform::http::CloseHandle(request);
  platform::http::CloseHandle(session);
  // Half a reply is no reply: the caller must not take a cut body for the server's answer.
  if (!complete) return RESULT_FAILED;
  if (m_pCallback != nullptr) m_pCallback(reply, static_cast<int32_t>(length), m_pUserData);
  return RESULT_OK;
}
