/*
 * Checks the lookup behind GetEnvironmentVariableW, which answers for one name, APPDATA, by going
 * through APPDATA, XDG_DATA_HOME and HOME in turn. Each test puts the process environment in a
 * known state with scoped variables, then calls into a prefilled buffer. The returned length and
 * the buffer are checked together, because a call that fails must also leave the caller's text
 * alone.
 */
#include "platform/environment/Environment.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ScopedVariable.h"
#include "support/Text16.h"

namespace {

// A candidate counts only when it is an absolute path: empty, relative and unset values are passed
// over. HOME comes last and gets "/.local/share" appended, so "/home/p" gives
// "/home/p/.local/share".
TEST(GetEnvironmentVariableW, AppDataIsTheFirstAbsoluteDataFolder) {
  // 5001 characters: too long to be taken as a folder, so the search goes on to HOME.
  const std::string longPath = "/" + std::string(5000, 'x');
  struct Case {
    const char* appData;
    const char* dataHome;
    const char* home;
    const char* expected;  // null: no folder
  } cases[] = {
      {"/users/p/AppData", "/xdg", "/home/p", "/users/p/AppData"},
      {"", "/xdg", "/home/p", "/xdg"},
      {"AppData", "/xdg", "/home/p", "/xdg"},
      {nullptr, "/xdg/d\xc3\xa9j\xc3\xa0", "/home/p", "/xdg/d\xc3\xa9j\xc3\xa0"},
      {nullptr, "", "/home/p", "/home/p/.local/share"},
      {"rel", "share", "/home/p", "/home/p/.local/share"},
      {longPath.c_str(), nullptr, "/home/p", "/home/p/.local/share"},
      {nullptr, nullptr, "home", nullptr},
      {nullptr, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    test::ScopedVariable appData("APPDATA", c.appData);
    test::ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
    test::ScopedVariable home("HOME", c.home);
    const std::string label = std::string(c.appData ? c.appData : "unset").substr(0, 20) + " / " +
                              (c.dataHome ? c.dataHome : "unset") + " / " + (c.home ? c.home : "unset");
    // The prefilled text shows whether a call that answers 0 wrote anything.
    char16_t buffer[64] = u"untouched";
    const uint32_t length = platform::GetEnvironmentVariableW(u"APPDATA", buffer, 64);
    if (c.expected == nullptr) {
      EXPECT_EQ(0u, length) << label;
      EXPECT_EQ(u"untouched", std::u16string(buffer)) << label;
    } else {
      EXPECT_EQ(test::ToUtf16(c.expected), std::u16string(buffer)) << label;
      EXPECT_EQ(std::char_traits<char16_t>::length(buffer), length) << label;
    }
  }
}

TEST(GetEnvironmentVariableW, AnswersTheSizeNeededWhenTheBufferIsShort) {
  test::ScopedVariable appData("APPDATA", "/abc");
  char16_t buffer[5] = u"xxxx";
  // "/abc" needs 4 characters and a terminator. A short buffer gets 5, terminator included; a
  // successful call answers 4, without it.
  EXPECT_EQ(5u, platform::GetEnvironmentVariableW(u"APPDATA", buffer, 4));
  EXPECT_EQ(u"xxxx", std::u16string(buffer)) << "a short buffer is left alone";
  EXPECT_EQ(5u, platform::GetEnvironmentVariableW(u"APPDATA", nullptr, 0));
  EXPECT_EQ(4u, platform::GetEnvironmentVariableW(u"APPDATA", buffer, 5));
  EXPECT_EQ(u"/abc", std::u16string(buffer));
}

TEST(GetEnvironmentVariableW, OtherNamesAreNotSet) {
  test::ScopedVariable home("HOME", "/home/p");
  char16_t buffer[64] = u"untouched";
  // HOME is set here, yet it only feeds the APPDATA lookup. The next two names differ from APPDATA
  // by one character, so a prefix match would show.
  EXPECT_EQ(0u, platform::GetEnvironmentVariableW(u"HOME", buffer, 64));
  EXPECT_EQ(0u, platform::GetEnvironmentVariableW(u"APPDATA2", buffer, 64));
  EXPECT_EQ(0u, platform::GetEnvironmentVariableW(u"APPDAT", buffer, 64));
  EXPECT_EQ(0u, platform::GetEnvironmentVariableW(nullptr, buffer, 64));
  EXPECT_EQ(u"untouched", std::u16string(buffer));
}

}  // namespace
