/*
 * Gives each running test an APPDATA folder of its own and builds the options file to put there. A
 * listener registered before main makes the folder and sets the variable ahead of each test; the
 * path functions read the current folder, so they may be called only while a test runs. The fake
 * password store keeps its one value in memory.
 */
#include "SavedOptions.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <filesystem>
#include <memory>

#include "support/TempFolder.h"

namespace pelago_test {
namespace {

std::unique_ptr<test::TempFolder> g_appData;

// Each test starts with an APPDATA of its own, empty, whatever ran before it in the process.
class PrivateAppData : public ::testing::EmptyTestEventListener {
 public:
  // GoogleTest calls this before it constructs the fixture, so the fixture's members already see
  // the new folder.
  void OnTestStart(const ::testing::TestInfo&) override {
    g_appData = std::make_unique<test::TempFolder>();
    setenv("APPDATA", g_appData->path().c_str(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { g_appData.reset(); }
};

// The initializer runs before main, and the listener list takes ownership of the new object.
const bool kPrivateAppData = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PrivateAppData);
  return true;
}();

}  // namespace

const std::string& TestAppData() { return g_appData->path(); }

// For "Sample" and "options.sav" this gives "/Pelago Sample/Sample.v2.5.options.sav" below the
// folder.
std::string SavedFilePath(const std::string& app, const std::string& file) {
  return TestAppData() + "/Pelago " + app + "/" + app + ".v2.5." + file;
}

std::string SampleSlotPath(int slot) { return SavedFilePath("Sample", "profile_full_" + std::to_string(slot) + ".sav"); }

OptionsBytes::OptionsBytes() : bytes(326, '\0') {
  bytes[kAtVersion] = 14;
  Set8(kAtMarker, 2);
  Set8(kAtFullScreen, 1);
  Set32(kAtLanguage, 1);
  Set8(kAtProfile, 1);
  SetFloat(kAtMusic, 0.5f);
  SetFloat(kAtSound, 0.25f);
  Set8(kAtBrightness, 200);
  const std::u16string names[] = {u"Anna", u"Bruno", u"Chloé"};
  for (size_t i = 0; i < 3; ++i) {
    // A name takes 65 bytes, one leading byte and 32 units of two bytes, so the three start at 18,
    // 83 and 148.
    Set8(kAtName0 + 65 * i, 2);
    SetText(kAtName0 + 65 * i + 1, 32, names[i], false);
  }
  Set8(kAtRegistered, 1);
  SetText(kAtLogin, 12, u"abc", true);
  SetText(kAtEmail, 32, u"a@b.cd", true);
}

void OptionsBytes::Set32(size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void OptionsBytes::SetFloat(size_t at, float value) { Set32(at, std::bit_cast<uint32_t>(value)); }

// The text must not be longer than units. The zeros after it are not inverted even when it is:
// "abc" in 12 units gives 6 coded bytes and 18 zeros.
void OptionsBytes::SetText(size_t at, size_t units, const std::u16string& text, bool coded) {
  const std::string field = Utf16Bytes(text, coded) + std::string(2 * (units - text.size()), '\0');
  bytes.replace(at, 2 * units, field);
}

void OptionsBytes::Write(const std::string& app) const {
  std::filesystem::create_directories(TestAppData() + "/Pelago " + app);
  test::WriteFileBytes(SavedFilePath(app), bytes);
}

std::string Utf16Bytes(const std::u16string& text, bool inverted) {
  std::string out;
  for (char16_t unit : text) {
    // 'a' is 0x0061 and inverts to 0xFF9E, stored as 9E FF.
    const uint16_t stored = inverted ? static_cast<uint16_t>(~unit) : unit;
    out += static_cast<char>(stored & 0xFF);
    out += static_cast<char>(stored >> 8);
  }
  return out;
}

bool FakePasswordStore::Read(const char16_t*, char16_t* out, size_t capacity) {
  ++reads;
  out[0] = 0;
  // A text as long as capacity is refused, because the closing zero needs a place too. The output
  // is emptied first, so a failed read leaves an empty text.
  if (!available || !value || value->size() >= capacity) return false;
  std::char_traits<char16_t>::copy(out, value->c_str(), value->size() + 1);
  return true;
}

bool FakePasswordStore::Write(const char16_t*, const char16_t* password) {
  ++writes;
  if (!available) return false;
  value = password;
  return true;
}

// Removing succeeds even when nothing was stored.
bool FakePasswordStore::Remove(const char16_t*) {
  ++removes;
  if (!available) return false;
  value.reset();
  return true;
}

}  // namespace pelago_test
