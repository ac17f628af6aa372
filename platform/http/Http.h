#pragma once
// Synchronous HTTP GET in the shape of the Internet calls the network code was written against:
// open a session, open a URL (which sends the request and waits for the reply's head), read the
// body into a buffer in pieces, close the handles.
//
// Every request: GET, the session's user agent, redirects followed (at most kMaxRedirects), http
// and https only for the first address and every redirect, TLS certificates and host names
// verified, the proxy taken from the environment (http_proxy, https_proxy, no_proxy), and the
// time-outs of GetTimeouts. Nothing is cached and no status code is judged: the body of an error
// page is read like any other. Nothing is logged, least of all the address.
#include <cstdint>

namespace platform::http {

// OpenUrl flags. Reload: the reply must come from the server, never from a cache on the way.
// HttpsRedirectsOnly: a redirect is followed only to an https address, for a request whose
// address carries what must not travel in the clear.
constexpr uint32_t kFlagReload = 0x80000000;
constexpr uint32_t kFlagHttpsRedirectsOnly = 0x00800000;

constexpr int kMaxRedirects = 8;

struct Timeouts {
  int32_t connectMs;  // until the connection (and the TLS handshake) is made
  int32_t totalMs;    // the whole transfer, from OpenUrl until the body has been read
};
constexpr Timeouts kDefaultTimeouts{10000, 20000};

// Process-wide; tests shorten them. False (nothing changed) unless both are positive.
bool SetTimeouts(const Timeouts& timeouts);
Timeouts GetTimeouts();

class Session;
class Request;

// A session for requests with this user agent; null when the agent is null, longer than 255
// bytes in UTF-8 or holds control characters, or when the HTTP library cannot start.
Session* OpenSession(const char16_t* agent);

// Sends a GET for url (UTF-16; spaces, control and non-ASCII characters are percent-encoded as
// UTF-8) and waits until the head of the final reply has arrived. flags: any of kFlagReload and
// kFlagHttpsRedirectsOnly. Null when the address is refused (not http or https, too long), or
// when the server cannot be reached, does not answer in time or redirects where it must not; a
// failure after the head is reported by ReadFile.
Request* OpenUrl(Session* session, const char16_t* url, uint32_t flags);

// Blocks until count bytes of the body have arrived or the body has ended, then copies them to
// buffer; *bytesRead is 0 at the end of the body. False when the transfer fails first (a body cut
// short, a time-out, a lost connection) or on bad arguments.
bool ReadFile(Request* request, void* buffer, uint32_t count, uint32_t* bytesRead);

// Ends the transfer (whatever of the body is left is not read) and frees the handle. False for
// null.
bool CloseHandle(Request* request);
bool CloseHandle(Session* session);

}  // namespace platform::http
