#pragma once
// Keeps the scoreboard password out of the saved files: the platform's per-user protected
// storage holds it, one entry per application name. Tests put a store of their own in its place.
#include <cstddef>

class CPasswordStore {
 public:
  virtual ~CPasswordStore() = default;

  // The stored password into out (capacity units); false, with out empty, when there is none or
  // no store answers.
  virtual bool Read(const char16_t* appName, char16_t* out, size_t capacity);
  // false when no store took it.
  virtual bool Write(const char16_t* appName, const char16_t* password);
  virtual bool Remove(const char16_t* appName);
};

// The store over the platform's protected storage, shared by every world.
CPasswordStore* PlatformPasswordStore();
