#pragma once
// The operating system's default language: the POSIX locale (LC_ALL, then LC_MESSAGES, then
// LANG) turned into a Windows language id, and the id turned into a row of the language table.
#include <cstdint>

// Language index meaning "keep the current language" in the strings manager's calls.
constexpr int32_t kLanguageKeep = 12;

// Windows language id of a locale name "ll[_TT][.codeset][@modifier]": 0x0409 (English, United
// States) for null, "" and the C and POSIX locales; the language's default id for a territory not listed;
// 0 (neutral) for a language not listed.
uint16_t LangIdFromLocale(const char* locale);
// The id of the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
uint16_t GetSystemDefaultLangID();
// Row of the language table for a language id; every id not listed gives 0 (English).
int32_t LanguageIndexFromLangId(uint32_t langId);
int32_t GetSystemLanguageIndex();
