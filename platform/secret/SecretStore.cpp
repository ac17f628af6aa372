/*
 * Keeps, finds and removes one secret per application through libsecret's blocking calls. Each
 * public function first has PrepareRequest convert the name and look for a session bus, so the
 * library is not called when either fails. The name is then the attribute that selects the entry,
 * under the one schema they share.
 */
#include "platform/secret/SecretStore.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text/Utf.h"

namespace platform {
namespace {

// Longest application name and secret, in UTF-8 bytes with the zero byte.
constexpr size_t kMaxBytes = 1024;

const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "Pelago.Scoreboard",
      SECRET_SCHEMA_NONE,
      {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // reserved
  };
  return &schema;
}

// Without a bus, the library would try to start one and wait for it.
bool IsSessionBusKnown() {
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && address[0] != 0) return true;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') return false;
  char socket[PATH_MAX];
  // snprintf returns the length it needed, so a path that was cut is refused below instead of
  // being looked up.
  const int written = snprintf(socket, sizeof socket, "%s/bus", runtime);
  struct stat info;
  return written > 0 && static_cast<size_t>(written) < sizeof socket && stat(socket, &info) == 0 &&
         S_ISSOCK(info.st_mode);
}

// The application name in UTF-8, when the store may be asked about it.
bool PrepareRequest(const char16_t* application, char* name) {
  // A name that does not fit is refused, because its cut form could select another application's
  // entry.
  return application != nullptr && application[0] != 0 && Utf16ToUtf8(application, name, kMaxBytes) &&
         IsSessionBusKnown();
}

// Maps the library's answer; its error text is not passed on.
bool Succeeded(GError* error) {
  if (error == nullptr) return true;
  g_error_free(error);
  return false;
}

void Wipe(char16_t* out, size_t capacity) {
  // Unlike memset, explicit_bzero is not optimised away. The capacity counts units: 64 of them are
  // 128 bytes.
  if (out != nullptr && capacity > 0) explicit_bzero(out, capacity * sizeof(char16_t));
}

}  // namespace

SecretResult StoreSecret(const char16_t* application, const char16_t* secret) {
  char name[kMaxBytes];
  if (secret == nullptr || secret[0] == 0 || !PrepareRequest(application, name)) return SecretResult::kNoStore;
  char value[kMaxBytes];
  bool stored = false;
  if (Utf16ToUtf8(secret, value, sizeof value)) {
    // The fixed text adds 20 bytes to a name of at most 1023, so the label fits with its zero
    // byte.
    char label[kMaxBytes + 32];
    snprintf(label, sizeof label, "%s scoreboard password", name);
    GError* error = nullptr;
    stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label, value, nullptr, &error,
                                        "application", name, nullptr) &&
             Succeeded(error);
  }
  // Runs after a failed conversion too, as value then holds the start of the secret.
  explicit_bzero(value, sizeof value);
  return stored ? SecretResult::kDone : SecretResult::kNoStore;
}

SecretResult LookUpSecret(const char16_t* application, char16_t* out, size_t capacity) {
  // Comes before the checks, so that the early returns below leave out empty.
  Wipe(out, capacity);
  char name[kMaxBytes];
  if (out == nullptr || capacity == 0 || !PrepareRequest(application, name)) return SecretResult::kNoStore;
  GError* error = nullptr;
  gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "application", name, nullptr);
  if (!Succeeded(error)) return SecretResult::kNoStore;
  // Null without an error means that the service answered and had no match.
  if (value == nullptr) return SecretResult::kNotFound;
  // Validated first, because the conversion would replace malformed bytes with U+FFFD and pass on
  // a changed secret.
  const bool fits = g_utf8_validate(value, -1, nullptr) && Utf8ToUtf16(value, out, capacity);
  secret_password_free(value);  // wipes the library's copy
  if (!fits) {
    // A conversion that ran out of room has left the first part of the secret in out.
    Wipe(out, capacity);
    return SecretResult::kNotFound;
  }
  return SecretResult::kDone;
}

SecretResult RemoveSecret(const char16_t* application) {
  char name[kMaxBytes];
  if (!PrepareRequest(application, name)) return SecretResult::kNoStore;
  GError* error = nullptr;
  // The return value is also false when nothing was there to remove, so only the error decides.
  secret_password_clear_sync(Schema(), nullptr, &error, "application", name, nullptr);
  return Succeeded(error) ? SecretResult::kDone : SecretResult::kNoStore;
}

}  // namespace platform
