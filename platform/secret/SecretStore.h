#pragma once
// The per-user protected storage: one secret per application, kept by the desktop's secret
// service (libsecret schema "Pelago.Scoreboard", attribute "application" = the application name).
// The service is asked only when a session bus is known ($DBUS_SESSION_BUS_ADDRESS, or the socket
// $XDG_RUNTIME_DIR/bus); without one every call answers kNoStore at once instead of waiting for
// a bus that will never answer. A service that fails or does not answer is kNoStore too.
//
// The secret is handed to the service only: nothing here logs, writes or reports it, and the
// copies made on the way are wiped.
#include <cstddef>

namespace platform {

enum class SecretResult {
  kDone,
  kNotFound,  // a look-up found no secret (or one that does not fit or is not text)
  kNoStore,
};

// Stores or replaces the application's secret, a non-empty UTF-16 text (an empty one is not
// stored: remove it instead).
SecretResult StoreSecret(const char16_t* application, const char16_t* secret);

// Copies the application's secret and its zero unit into out (capacity units). On any answer but
// kDone, out holds the empty text.
SecretResult LookUpSecret(const char16_t* application, char16_t* out, size_t capacity);

// Removes the application's secret; kDone also when there was none.
SecretResult RemoveSecret(const char16_t* application);

}  // namespace platform
