/*
 * Follows the steps that turn the environment into a language index: a locale string becomes a
 * Windows language id, and the id becomes an index in the language table. The first two tests
 * check each conversion alone; the fixture's test runs the whole chain from the environment
 * variables.
 */
#include "Strings/SystemLanguage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

TEST(SystemLanguageTest, LanguageIdsMapToTheTable) {
  const struct {
    uint32_t id;
    // An id keeps the primary language in its low ten bits and the sublanguage above them. 5127 is
    // 5 * 1024 + 7 and gives 3, but 6151 is 6 * 1024 + 7 and gives 0, so the primary language
    // alone does not decide. Unmatched ids fall back to 0.
    int32_t index;
  } cases[] = {
      {4, 6},    {2052, 6},   {4100, 6},   {5124, 0},  {7, 3},     {5127, 3}, {6151, 0},
      {10, 2},   {1034, 2},   {3082, 2},   {20490, 2}, {21514, 0}, {12, 1},   {5132, 1},
      {16, 4},   {2064, 4},   {17, 5},     {1041, 5},  {18, 7},    {25, 8},   {1049, 8},
      {1043, 9}, {2067, 0},   {1046, 10},  {2070, 10}, {1053, 11}, {2077, 11}, {1033, 0},
      {0, 0},    {0xFFFF, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageIndexFromLangId(c.id), c.index) << c.id;
}

TEST(SystemLanguageTest, LocalesGiveWindowsLanguageIds) {
  const struct {
    const char* locale;
    // Encoding, modifier and letter case do not matter. An unknown country falls back to the
    // language's default (fr_XX gives 1036), an unknown language gives 0, and an empty, C or POSIX
    // locale gives 1033.
    uint16_t id;
  } cases[] = {
      {"fr_FR.UTF-8", 1036}, {"fr_CA", 3084},      {"fr", 1036},           {"fr_XX.UTF-8", 1036},
      {"de_AT.UTF-8@euro", 3079}, {"es_ES.UTF-8", 3082}, {"es_MX", 2058}, {"ja_JP.UTF-8", 1041},
      {"zh_CN.UTF-8", 2052}, {"zh_TW.Big5", 1028}, {"ko_KR.EUC-KR", 1042}, {"nl_BE.UTF-8", 2067},
      {"pt_PT", 2070},       {"sv_FI", 2077},      {"C", 1033},            {"POSIX", 1033},
      {"", 1033},            {"C.UTF-8", 1033},       {"xx_YY", 0},           {"EN_gb", 2057},
  };
  for (const auto& c : cases) EXPECT_EQ(LangIdFromLocale(c.locale), c.id) << c.locale;
  EXPECT_EQ(LangIdFromLocale(nullptr), 1033);
}

// Sets the three variables for one test and puts back what was there.
class LocaleEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      const char* value = getenv(kNames[i]);
      // Unset and empty are kept apart, so that the destructor can unset a variable instead of
      // leaving it empty.
      had_[i] = value != nullptr;
      saved_[i] = value != nullptr ? value : "";
    }
  }
  ~LocaleEnvironment() override {
    for (int i = 0; i < 3; ++i) {
      if (had_[i]) setenv(kNames[i], saved_[i].c_str(), 1);
      else unsetenv(kNames[i]);
    }
  }
  void Set(const char* all, const char* messages, const char* lang) {
    const char* values[3] = {all, messages, lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i] != nullptr) setenv(kNames[i], values[i], 1);
      else unsetenv(kNames[i]);
    }
  }
  bool had_[3];
  std::string saved_[3];
};

TEST_F(LocaleEnvironment, FirstSetVariableChoosesTheSystemLanguage) {
  Set("de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8");
  EXPECT_EQ(GetSystemLanguageIndex(), 3);
  // An empty variable counts as unset, so the choice passes to LC_MESSAGES: fr_FR gives 1036,
  // which maps to 1.
  Set("", "fr_FR.UTF-8", "ja_JP.UTF-8");
  EXPECT_EQ(GetSystemLanguageIndex(), 1);
  Set(nullptr, nullptr, "ja_JP.UTF-8");
  EXPECT_EQ(GetSystemLanguageIndex(), 5);
  Set(nullptr, nullptr, "nl_BE.UTF-8");
  EXPECT_EQ(GetSystemLanguageIndex(), 0);
  Set(nullptr, nullptr, nullptr);
  EXPECT_EQ(GetSystemDefaultLangID(), 1033);
}

}  // namespace
