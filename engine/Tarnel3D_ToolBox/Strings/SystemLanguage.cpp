/*
 * Turns the process environment into a row of the language table in two steps. A locale name is
 * cut into letters and matched against kLocaleIds to give a Windows language id, then that id is
 * matched against the Spanish rule and kLangIdRows to give the row. The tables are constant and no
 * state is kept, so each call reads the environment afresh. The two tables have to stay in step:
 * an id that neither the rule nor kLangIdRows covers ends as row 0.
 */
#include "Strings/SystemLanguage.h"

#include <cstdlib>
#include <initializer_list>

namespace {

constexpr uint16_t kLangIdEnglishUS = 0x0409;

// Lower-case language, upper-case territory (null: the language's default id).
struct LocaleLangId {
  const char* language;
  const char* territory;
  uint16_t id;
};

constexpr LocaleLangId kLocaleIds[] = {
    {"en", nullptr, 1033}, {"en", "US", 1033}, {"en", "GB", 2057}, {"en", "AU", 3081},
    {"en", "CA", 4105},    {"en", "NZ", 5129}, {"en", "IE", 6153},
    {"fr", nullptr, 1036}, {"fr", "FR", 1036}, {"fr", "BE", 2060}, {"fr", "CA", 3084},
    {"fr", "CH", 4108},    {"fr", "LU", 5132},
    {"es", nullptr, 1034}, {"es", "ES", 3082}, {"es", "MX", 2058}, {"es", "CO", 9226},
    {"es", "AR", 11274},   {"es", "CL", 13322}, {"es", "US", 21514},
    {"de", nullptr, 1031}, {"de", "DE", 1031}, {"de", "CH", 2055}, {"de", "AT", 3079},
    {"de", "LU", 4103},    {"de", "LI", 5127},
    {"it", nullptr, 1040}, {"it", "IT", 1040}, {"it", "CH", 2064},
    {"ja", nullptr, 1041},
    {"zh", nullptr, 1028}, {"zh", "TW", 1028}, {"zh", "CN", 2052}, {"zh", "HK", 3076},
    {"zh", "SG", 4100},    {"zh", "MO", 5124},
    {"ko", nullptr, 1042},
    {"ru", nullptr, 1049},
    {"nl", nullptr, 1043}, {"nl", "NL", 1043}, {"nl", "BE", 2067},
    {"pt", nullptr, 1046}, {"pt", "BR", 1046}, {"pt", "PT", 2070},
    {"sv", nullptr, 1053}, {"sv", "SE", 1053}, {"sv", "FI", 2077},
    {"pl", nullptr, 1045},
};

// Folds ASCII letters only, so the result does not depend on the C library's current locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

bool Equals(const char* a, const char* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

// Copies the run of letters at text, folded, into out (capacity 4); returns past it.
const char* TakeLetters(const char* text, char* out, bool upper) {
  size_t n = 0;
  // Letters after the third are skipped but not stored: "POSIX" comes out as "pos" with the
  // returned pointer behind the X.
  while (((*text >= 'a' && *text <= 'z') || (*text >= 'A' && *text <= 'Z'))) {
    if (n < 3) out[n++] = upper ? Upper(*text) : Lower(*text);
    ++text;
  }
  out[n] = 0;
  return text;
}

struct LangIdRow {
  uint16_t id;
  int32_t index;
};

// Every listed id; Spanish is added by rule below.
constexpr LangIdRow kLangIdRows[] = {
    {4, 6},    {1028, 6}, {2052, 6}, {3076, 6}, {4100, 6},
    {7, 3},    {1031, 3}, {2055, 3}, {3079, 3}, {4103, 3}, {5127, 3},
    {12, 1},   {1036, 1}, {2060, 1}, {3084, 1}, {4108, 1}, {5132, 1},
    {16, 4},   {1040, 4}, {2064, 4},
    {17, 5},   {1041, 5},
    {18, 7},   {1042, 7},
    {25, 8},   {1049, 8},
    {1043, 9},
    {1046, 10}, {2070, 10},
    {1053, 11}, {2077, 11},
};

constexpr uint32_t kLangSpanish = 10;

}  // namespace

uint16_t LangIdFromLocale(const char* locale) {
  if (locale == nullptr) return kLangIdEnglishUS;
  char language[4];
  // Zeroed because it is only filled when a '_' follows the language; "de.UTF-8" leaves it empty
  // and matches no territory row.
  char territory[4] = {};
  const char* rest = TakeLetters(locale, language, false);
  if (*rest == '_') TakeLetters(rest + 1, territory, true);
  // "", "C", "C.UTF-8", "POSIX"
  if (language[0] == 0 || Equals(language, "c") || Equals(language, "pos")) return kLangIdEnglishUS;
  // The scan goes on after the default row, since a territory row may follow: "fr_CA" notes 1036,
  // then returns 3084, while "de_BE" finds no territory and ends with 1031.
  uint16_t fallback = 0;
  for (const LocaleLangId& row : kLocaleIds) {
    if (!Equals(row.language, language)) continue;
    if (row.territory == nullptr) {
      fallback = row.id;
    } else if (Equals(row.territory, territory)) {
      return row.id;
    }
  }
  return fallback;
}

uint16_t GetSystemDefaultLangID() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty variable decides alone, even when its language is not listed and gives
    // 0.
    if (value != nullptr && *value != 0) return LangIdFromLocale(value);
  }
  return kLangIdEnglishUS;
}

int32_t LanguageIndexFromLangId(uint32_t langId) {
  if (langId == kLangSpanish) return 2;
  // The low ten bits hold the primary language and the rest the sublanguage: 3082 = 3 * 1024 + 10
  // is Spanish with sublanguage 3. A bare 10 has sublanguage 0 and needs the test above.
  if (langId % 1024 == kLangSpanish && langId / 1024 >= 1 && langId / 1024 <= 20) return 2;
  for (const LangIdRow& row : kLangIdRows) {
    if (row.id == langId) return row.index;
  }
  return 0;
}

int32_t GetSystemLanguageIndex() { return LanguageIndexFromLangId(GetSystemDefaultLangID()); }
