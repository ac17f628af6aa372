#pragma once
// The current language's strings (the game file's, then the commons file's), the symbol table
// that maps characters to the codes of an indexed charset font, which languages are present and
// the line-break rule sets. The game reads the members directly.
#include <cstddef>
#include <cstdint>

#include "Strings/RawStreamSource.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "TarnelUtils/UtilsTables.h"

struct CWorldData;
struct StringTableFile;

// The font kind whose strings are written in the charset font's indexed codes.
constexpr int32_t kFontKindCharset = 2;
// Entries of the identity symbol table.
constexpr int32_t kIdentitySymbolCount = 0xFFFF;

class CStringsManager : public CRootObject {
 public:
  // source opens the raw data files (the managed world); it must outlive the manager.
  CStringsManager(CWorldData* world, CRawStreamSource* source);
  ~CStringsManager() override;
  CStringsManager(const CStringsManager&) = delete;
  CStringsManager& operator=(const CStringsManager&) = delete;

  virtual TResult Load();
  // Frees the text, the offsets and the symbol table; the counts stay.
  virtual TResult Release();

  // Marks the languages whose commons file (and game file, unless acceptWithoutGameFile) is
  // present and chooses the current language among them. Always RESULT_OK.
  TResult ProbeLanguages(int32_t fontKind, const char16_t* folder, uint8_t acceptWithoutGameFile);
  // Makes language (0..11; kLanguageKeep keeps the current one) current, then reads and joins
  // its game and commons tables. On failure the previous strings stay.
  TResult OnRawLanguage(int32_t fontKind, const char16_t* folder, int32_t language, uint8_t commonsOnly);
  // Reads the symbol file (charset font kind) or builds the identity table.
  TResult OnRawSymbols(int32_t fontKind, const char16_t* folder);
  TResult InitBreakRules(int32_t fontKind);
  // Characters to indexed codes, in place; returns the text's terminating 0.
  char16_t* SymbolsToText(char16_t* text);
  // Indexed codes back to characters, in place (a linear search per unit: short texts only).
  void TextToSymbols(char16_t* text);

  CWorldData* m_pWorld;
  char16_t* m_pText = nullptr;
  int32_t* m_pOffsets = nullptr;
  int32_t m_count = 0;
  int32_t m_commonsCount = 0;
  int32_t m_language;
  uint8_t m_available[kLanguageCount] = {};
  uint8_t m_availableCount = 0;
  char16_t* m_pSymbols = nullptr;
  int32_t m_symbolCount = 0;
  char16_t m_noBreakAfter[2] = {};
  char16_t m_noBreakBefore[13] = {};

 private:
  // folder + "_strings.<code><kindWord><suffix>", behind the data folder for loose files. False
  // when it does not fit.
  bool BuildTablePath(int32_t fontKind, const char16_t* folder, int32_t language,
                      const char16_t* kindWord, char16_t* out, size_t capacity);
  bool TableExists(int32_t fontKind, const char16_t* folder, int32_t language, const char16_t* kindWord);
  // Opens, reads and closes one table of the current language; missingLine is logged when absent.
  TResult ReadTable(int32_t fontKind, const char16_t* folder, const char16_t* kindWord,
                    const char16_t* missingLine, StringTableFile* table);
  TResult ReadSymbols(CUtilsStream* stream);
  void FreeStrings();
  void FreeSymbols();

  CRawStreamSource* m_pSource;
};
