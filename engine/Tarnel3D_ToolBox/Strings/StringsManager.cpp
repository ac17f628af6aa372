/*
 * Loads one language's strings and the symbol table that goes with them. ProbeLanguages finds out
 * which language files can be opened and settles m_language; OnRawLanguage then joins that
 * language's game and commons tables into one text and one offset array. OnRawSymbols fills the
 * table that SymbolsToText and TextToSymbols use in opposite directions. InitBreakRules converts
 * its character sets through that table, so for the charset font kind it has to run after
 * OnRawSymbols.
 */
#include "Strings/StringsManager.h"

#include "Strings/StringTableFile.h"
#include "Strings/SystemLanguage.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

namespace {

constexpr size_t kPathUnits = 260;

// The characters after which, and before which, a line is never broken.
constexpr char16_t kNoBreakAfter[] = u"\u00AB";
// Twelve characters, which with the terminating 0 exactly fill the 13 units of m_noBreakBefore; a
// longer set needs a larger member.
constexpr char16_t kNoBreakBefore[] = u"!?:;,.\"')]}\u00BB";

void CloseAndDelete(CUtilsStream* stream) {
  stream->Close();
  delete stream;
}

}  // namespace

CStringsManager::CStringsManager(CWorldData* world, CRawStreamSource* source)
    : m_pWorld(world), m_language(GetSystemLanguageIndex()), m_pSource(source) {}

CStringsManager::~CStringsManager() {
  FreeStrings();
  FreeSymbols();
}

TResult CStringsManager::Load() { return RESULT_OK; }

TResult CStringsManager::Release() {
  FreeStrings();
  FreeSymbols();
  return RESULT_OK;
}

// The counts are left alone, so OnRawLanguage sets them itself after putting in the new blocks.
void CStringsManager::FreeStrings() {
  MemoryFree(m_pText, __FILE__, __LINE__);
  MemoryFree(m_pOffsets, __FILE__, __LINE__);
  m_pText = nullptr;
  m_pOffsets = nullptr;
}

void CStringsManager::FreeSymbols() {
  MemoryFree(m_pSymbols, __FILE__, __LINE__);
  m_pSymbols = nullptr;
}

// For the folder strings/, the kind word .commons and the charset font kind, the name is
// strings/_strings. plus the language code plus .commons.utf8.indexed.ucs2.raw. A loose file gets
// the data folder in front, while other sources look the name up as it is.
bool CStringsManager::BuildTablePath(int32_t fontKind, const char16_t* folder, int32_t language,
                                     const char16_t* kindWord, char16_t* out, size_t capacity) {
  const char16_t* suffix = fontKind == kFontKindCharset ? u".utf8.indexed.ucs2.raw" : u".utf8.ucs2.raw";
  if (m_pSource->GetRawSourceKind() == kSourceFile) {
    return StringPrintf(out, capacity, u"%s%s_strings.%s%s%s", m_pWorld->dataPath, folder,
                        kLanguages[language].code, kindWord, suffix) >= 0;
  }
  return StringPrintf(out, capacity, u"%s_strings.%s%s%s", folder, kLanguages[language].code, kindWord,
                      suffix) >= 0;
}

// Opening the file is the whole test; its content is not read, so a present but damaged table
// still counts as existing.
bool CStringsManager::TableExists(int32_t fontKind, const char16_t* folder, int32_t language,
                                  const char16_t* kindWord) {
  char16_t path[kPathUnits];
  if (!BuildTablePath(fontKind, folder, language, kindWord, path, kPathUnits)) return false;
  CUtilsStream* stream = m_pSource->OpenRawStream(path, kRawOpenExternalOnly);
  if (stream == nullptr) return false;
  CloseAndDelete(stream);
  return true;
}

TResult CStringsManager::ReadTable(int32_t fontKind, const char16_t* folder, const char16_t* kindWord,
                                   const char16_t* missingLine, StringTableFile* table) {
  char16_t path[kPathUnits];
  // A cut name could open another file: it counts as missing.
  const bool fits = BuildTablePath(fontKind, folder, m_language, kindWord, path, kPathUnits);
  CUtilsStream* stream = fits ? m_pSource->OpenRawStream(path, kRawOpenExternalOnly) : nullptr;
  if (stream == nullptr) {
    LogPrint(m_pWorld->logPath, 0, missingLine, path);
    return RESULT_FAILED;
  }
  // With true an empty file is a success that yields no strings, so a language may leave one of
  // its two tables empty.
  const TResult result = ReadStringTableFile(stream, true, table);
  CloseAndDelete(stream);
  return result;
}

TResult CStringsManager::ProbeLanguages(int32_t fontKind, const char16_t* folder, uint8_t acceptWithoutGameFile) {
  m_availableCount = 0;
  for (int32_t language = 0; language < static_cast<int32_t>(kLanguageCount); ++language) {
    // Cleared before the test, so a repeated probe also drops a language whose files have gone.
    m_available[language] = 0;
    const bool game = TableExists(fontKind, folder, language, u"");
    const bool commons = TableExists(fontKind, folder, language, u".commons");
    // The commons file is required in either mode. A game file alone never makes a language
    // available, and a commons file alone does so just when acceptWithoutGameFile is set.
    if (commons && (game || acceptWithoutGameFile != 0)) {
      m_available[language] = 1;
      ++m_availableCount;
    }
  }
  // The range test comes first because m_language may hold a value from outside, which must not
  // index m_available.
  auto available = [this](int32_t language) {
    return language >= 0 && language < static_cast<int32_t>(kLanguageCount) && m_available[language] != 0;
  };
  // The order of preference is the current language, the system's, then the first available one in
  // table order. The system language is stored before it is tested, so it is also what remains
  // when no language is available.
  if (available(m_language)) return RESULT_OK;
  const int32_t system = GetSystemLanguageIndex();
  m_language = system;
  if (available(system)) return RESULT_OK;
  for (int32_t language = 0; language < static_cast<int32_t>(kLanguageCount); ++language) {
    if (available(language)) {
      m_language = language;
      break;
    }
  }
  return RESULT_OK;
}

TResult CStringsManager::OnRawLanguage(int32_t fontKind, const char16_t* folder, int32_t language,
                                       uint8_t commonsOnly) {
  // The choice is stored before any file is read, and it stays when reading fails afterwards.
  if (language != kLanguageKeep) {
    if (language < 0 || language >= static_cast<int32_t>(kLanguageCount)) return RESULT_FAILED;
    m_language = language;
  }
  // The game may have written a saved choice here.
  if (m_language < 0 || m_language >= static_cast<int32_t>(kLanguageCount)) return RESULT_FAILED;

  // Both start empty, so with commonsOnly the game part adds 0 units and 0 strings, and the
  // joining below needs no separate case.
  StringTableFile game{};
  StringTableFile commons{};
  if (commonsOnly == 0 &&
      Failed(ReadTable(fontKind, folder, u"", u"# CStringsManager::OnRawLanguage failed! \"%s\" is missing !!!\n",
                       &game))) {
    return RESULT_FAILED;
  }
  TResult result = ReadTable(fontKind, folder, u".commons",
                             u"# CPelagoWorld::OnRawLanguage failed! \"%s\" is missing !!!\n", &commons);
  // Summed in 64 bits, since two valid int32 sizes can together pass INT32_MAX; that case is
  // refused below.
  const int64_t length = static_cast<int64_t>(game.length) + commons.length;
  const int64_t count = static_cast<int64_t>(game.count) + commons.count;
  // With commonsOnly the widths are not compared, because the unread game table has width 0.
  if (Succeeded(result) && commonsOnly == 0 && game.width != commons.width) result = RESULT_FAILED;
  if (Succeeded(result) && (length > INT32_MAX || count > INT32_MAX)) result = RESULT_FAILED;
  if (Failed(result)) {
    FreeStringTableFile(&game);
    FreeStringTableFile(&commons);
    return RESULT_FAILED;
  }

  // The joined blocks are made before the old ones go, so a failure leaves the previous strings.
  char16_t* text = nullptr;
  int32_t* offsets = nullptr;
  // ReadTable gives a table whose length and count are both 0 or both above 0. When both files are
  // empty, no blocks are made and the call succeeds with the old strings gone.
  if (length != 0 && count != 0) {
    text = static_cast<char16_t*>(MemoryAlloc(2 * static_cast<size_t>(length), __FILE__, __LINE__));
    offsets = static_cast<int32_t*>(MemoryAlloc(4 * static_cast<size_t>(count), __FILE__, __LINE__));
    if (text == nullptr || offsets == nullptr) {
      MemoryFree(text, __FILE__, __LINE__);
      MemoryFree(offsets, __FILE__, __LINE__);
      FreeStringTableFile(&game);
      FreeStringTableFile(&commons);
      return RESULT_FAILED;
    }
    // Say the game file has 100 units and 8 strings: commons string 0 at offset 5 becomes string 8
    // at offset 105.
    for (int32_t i = 0; i < game.length; ++i) text[i] = game.text[i];
    for (int32_t i = 0; i < commons.length; ++i) text[game.length + i] = commons.text[i];
    for (int32_t i = 0; i < game.count; ++i) offsets[i] = game.offsets[i];
    // The commons strings follow the game file's whole text, wherever its last string ends.
    for (int32_t i = 0; i < commons.count; ++i) offsets[game.count + i] = commons.offsets[i] + game.length;
  }
  FreeStrings();
  m_pText = text;
  m_pOffsets = offsets;
  // The commons strings begin at index m_count - m_commonsCount: with 8 game and 3 commons strings
  // the counts are 11 and 3, and the first commons string is 8.
  m_commonsCount = commons.count;
  m_count = static_cast<int32_t>(count);
  // The joined blocks are copies, so both source tables are freed on success as well.
  FreeStringTableFile(&game);
  FreeStringTableFile(&commons);
  return result;
}

TResult CStringsManager::OnRawSymbols(int32_t fontKind, const char16_t* folder) {
  // Other font kinds use character codes directly. The identity table lets SymbolsToText run
  // unchanged for them; it covers 0 to 0xFFFE, and 0xFFFF passes through as a unit outside the
  // table.
  if (fontKind != kFontKindCharset) {
    FreeSymbols();
    m_symbolCount = kIdentitySymbolCount;
    m_pSymbols = static_cast<char16_t*>(MemoryAlloc(2 * kIdentitySymbolCount, __FILE__, __LINE__));
    if (m_pSymbols == nullptr) {
      m_symbolCount = 0;
      return RESULT_FAILED;
    }
    for (int32_t c = 0; c < kIdentitySymbolCount; ++c) m_pSymbols[c] = static_cast<char16_t>(c);
    return RESULT_OK;
  }
  char16_t path[kPathUnits];
  const char16_t* name = u"_symbols.utf8.indexed.ucs2.raw";
  const int written = m_pSource->GetRawSourceKind() == kSourceFile
                          ? StringPrintf(path, kPathUnits, u"%s%s%s", m_pWorld->dataPath, folder, name)
                          : StringPrintf(path, kPathUnits, u"%s%s", folder, name);
  // A missing file returns before ReadSymbols runs, so the previous table stays in use.
  CUtilsStream* stream = written >= 0 ? m_pSource->OpenRawStream(path, kRawOpenAny) : nullptr;
  if (stream == nullptr) {
    LogPrint(m_pWorld->logPath, 0, u"# CStringsManager::OnRawSymbols failed! \"%s\" is missing !!!\n", path);
    return RESULT_FAILED;
  }
  const TResult result = ReadSymbols(stream);
  CloseAndDelete(stream);
  return result;
}

TResult CStringsManager::ReadSymbols(CUtilsStream* stream) {
  uint8_t header[10];
  uint64_t left = 0;
  // The header is laid out like a string table's: bytes 0 and 5 must both be 2, and bytes 1 to 4
  // hold the number of units. The last four bytes are read just to get past them.
  if (!stream->Read(header, 1, sizeof(header)) || header[0] != 2 || header[5] != 2) return RESULT_FAILED;
  const int32_t count = static_cast<int32_t>(ReadLE32(header + 1));
  // Checked before the previous table goes, so a bad file keeps it.
  if (count < 0 || !StreamBytesLeft(stream, &left) || 2 * static_cast<uint64_t>(count) > left) {
    return RESULT_FAILED;
  }
  FreeSymbols();
  m_symbolCount = 0;
  if (count == 0) return RESULT_OK;
  char16_t* symbols = static_cast<char16_t*>(MemoryAlloc(2 * static_cast<size_t>(count), __FILE__, __LINE__));
  // The members are set after a full read. A failure here leaves no table and a count of 0, never
  // a count without its memory.
  if (symbols == nullptr || !ReadUnits(stream, symbols, static_cast<uint64_t>(count))) {
    MemoryFree(symbols, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  m_pSymbols = symbols;
  m_symbolCount = count;
  return RESULT_OK;
}

// The sets are copied afresh on each call because the conversion works in place; converting an
// already converted set would map its codes a second time.
TResult CStringsManager::InitBreakRules(int32_t fontKind) {
  StringCopy(m_noBreakAfter, sizeof(m_noBreakAfter) / 2, kNoBreakAfter);
  StringCopy(m_noBreakBefore, sizeof(m_noBreakBefore) / 2, kNoBreakBefore);
  if (fontKind == kFontKindCharset) {
    SymbolsToText(m_noBreakAfter);
    SymbolsToText(m_noBreakBefore);
  }
  return RESULT_OK;
}

char16_t* CStringsManager::SymbolsToText(char16_t* text) {
  for (; *text != 0; ++text) {
    // The character is the index and the entry its code: if entry 65 holds 3, an A becomes 3.
    // Units at or above m_symbolCount, or any unit when there is no table, stay as they are.
    if (m_pSymbols != nullptr && *text < m_symbolCount) *text = m_pSymbols[*text];
  }
  return text;
}

void CStringsManager::TextToSymbols(char16_t* text) {
  // No unit can name an entry past 0xFFFF.
  const int32_t searched = m_symbolCount < 0x10000 ? m_symbolCount : 0x10000;
  for (; *text != 0; ++text) {
    for (int32_t i = 0; m_pSymbols != nullptr && i < searched; ++i) {
      // The first match wins: if entries 65 and 97 both hold 3, code 3 turns back into 65. A code
      // found nowhere stays unchanged.
      if (m_pSymbols[i] == *text) {
        *text = static_cast<char16_t>(i);
        break;
      }
    }
  }
}
