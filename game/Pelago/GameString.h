#pragma once
// Texts of the strings manager by index, with the game's stand-ins for missing ones.
#include <cstdint>

class CStringsManager;

// A string of the game file (they come before the commons'), else "MISSING GAME STRING !!!".
const char16_t* GameString(const CStringsManager* strings, int32_t index);
// Any string of the table, else "MISSING STRING !!!".
const char16_t* TableString(const CStringsManager* strings, int32_t index);
// Symbol 36 of the table's symbols, which separates a help text's parts; '$' without it.
char16_t SeparatorSymbol(const CStringsManager* strings);
