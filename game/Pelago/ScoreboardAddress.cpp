#include "Pelago/ScoreboardAddress.h"

#include <cstddef>

namespace {

constexpr char16_t kHttps[] = u"https://";
constexpr char16_t kLoopbackHttp[] = u"http://127.0.0.1";

// The text after prefix when text begins with it, else null.
const char16_t* After(const char16_t* text, const char16_t* prefix) {
  for (; *prefix != 0; ++prefix, ++text) {
    if (*text != *prefix) return nullptr;
  }
  return text;
}

bool EndsHost(char16_t c) { return c == 0 || c == u'/' || c == u'?'; }

// The loopback host is followed by the end of the host, or a port of digits and then that end;
// "127.0.0.1.example.org" or "127.0.0.1@example.org" name other hosts.
bool IsLoopbackRest(const char16_t* rest) {
  if (EndsHost(*rest)) return true;
  if (*rest != u':') return false;
  const char16_t* digit = rest + 1;
  while (*digit >= u'0' && *digit <= u'9') ++digit;
  return digit > rest + 1 && EndsHost(*digit);
}

}  // namespace

bool IsAllowedScoreboardRequest(const char16_t* request) {
  for (const char16_t* c = request; *c != 0; ++c) {
    if (*c <= u' ' || *c > u'~') return false;
  }
  const char16_t* host = After(request, kHttps);
  if (host != nullptr) return !EndsHost(*host);
  const char16_t* rest = After(request, kLoopbackHttp);
  return rest != nullptr && IsLoopbackRest(rest);
}
