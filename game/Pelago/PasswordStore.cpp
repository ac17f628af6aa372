/*
 * Forwards each request to the platform's secret functions and keeps no state of its own; any
 * result but kDone becomes false.
 */
#include "Pelago/PasswordStore.h"

#include "platform/secret/SecretStore.h"

bool CPasswordStore::Read(const char16_t* appName, char16_t* out, size_t capacity) {
  return platform::LookUpSecret(appName, out, capacity) == platform::SecretResult::kDone;
}

bool CPasswordStore::Write(const char16_t* appName, const char16_t* password) {
  return platform::StoreSecret(appName, password) == platform::SecretResult::kDone;
}

bool CPasswordStore::Remove(const char16_t* appName) {
  return platform::RemoveSecret(appName) == platform::SecretResult::kDone;
}

CPasswordStore* PlatformPasswordStore() {
  // Built on the first call and owned here, so callers must not delete the pointer.
  static CPasswordStore store;
  return &store;
}
