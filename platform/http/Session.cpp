#include "platform/http/Session.h"

#include <curl/curl.h>

#include <new>

#include "platform/text/Utf.h"

namespace platform::http {
namespace {

// The library starts once per process and stays up until the end.
bool LibraryReady() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

}  // namespace

Session* Session::Create(const char16_t* agent) {
  Session* session = new (std::nothrow) Session;
  if (session == nullptr) return nullptr;
  bool valid = Utf16ToUtf8(agent, session->agent_, sizeof session->agent_);
  for (const char* c = session->agent_; valid && *c != 0; ++c) {
    // Keeps the header one line.
    valid = static_cast<unsigned char>(*c) >= 0x20 && *c != 0x7F;
  }
  if (!valid) {
    delete session;
    return nullptr;
  }
  return session;
}

Session* OpenSession(const char16_t* agent) {
  if (agent == nullptr || !LibraryReady()) return nullptr;
  return Session::Create(agent);
}

bool CloseHandle(Session* session) {
  if (session == nullptr) return false;
  delete session;
  return true;
}

}  // namespace platform::http
