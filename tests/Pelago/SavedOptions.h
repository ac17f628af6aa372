#pragma once
// The options file as bytes, a password store whose calls the tests count, and where the test
// program's saves go: every test saves under a private APPDATA of its own, never the player's.
#include <cstdint>
#include <optional>
#include <string>

#include "Pelago/PasswordStore.h"

namespace pelago_test {

// The private APPDATA folder of the running test.
const std::string& TestAppData();
// The saved file's path for APP_NAME app ("options.sav" unless told).
std::string SavedFilePath(const std::string& app, const std::string& file = "options.sav");
// The sample game's profile file of that slot.
std::string SampleSlotPath(int slot);

// options.sav of 326 bytes with every field set to a value other than its default.
struct OptionsBytes {
  OptionsBytes();
  void Set8(size_t at, uint8_t value) { bytes[at] = static_cast<char>(value); }
  void Set32(size_t at, uint32_t value);
  void SetFloat(size_t at, float value);
  // units units at at, coded or not, zeros after the text.
  void SetText(size_t at, size_t units, const std::u16string& text, bool coded);
  void Write(const std::string& app) const;

  std::string bytes;
};

// Field offsets.
constexpr size_t kAtVersion = 0, kAtMarker = 2, kAtFullScreen = 3, kAtLanguage = 4, kAtProfile = 8, kAtMusic = 9,
                 kAtSound = 13, kAtBrightness = 17, kAtName0 = 18, kAtName1 = 83, kAtName2 = 148,
                 kAtRegistered = 213, kAtLogin = 214, kAtPassword = 238, kAtEmail = 262;

// The text's bytes as UTF-16 little-endian, optionally with every unit inverted.
std::string Utf16Bytes(const std::u16string& text, bool inverted);

class FakePasswordStore : public CPasswordStore {
 public:
  bool Read(const char16_t* appName, char16_t* out, size_t capacity) override;
  bool Write(const char16_t* appName, const char16_t* password) override;
  bool Remove(const char16_t* appName) override;

  bool available = true;
  std::optional<std::u16string> value;
  int reads = 0, writes = 0, removes = 0;
};

}  // namespace pelago_test
