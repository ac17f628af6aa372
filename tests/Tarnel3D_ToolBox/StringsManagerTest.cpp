/*
 * Checks that two string tables, the game's and the commons', end up as one text block with one
 * array of offsets. OnRawLanguage picks the file names from font kind, language and source kind,
 * reads the files, and appends the commons strings with their offsets moved up by the length of
 * the game text; the previous strings stay until the joined ones are ready. OnRawSymbols sets up
 * the table that maps units both ways, and InitBreakRules puts its punctuation lists through that
 * table for indexed fonts. The files are served from memory, and the tests read the manager's
 * fields directly.
 */
#include "Strings/StringsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MemoryRawSource.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"
#include "textwrite/TextWriter.h"

namespace {

using Texts = std::vector<std::u16string>;

std::string Table(const Texts& strings, int width = 0) {
  std::string bytes, error;
  EXPECT_TRUE(textwrite::StringTable(strings, width, &bytes, &error)) << error;
  return bytes;
}

// A table file with exactly the fields given, for files the writer would never make. A length or
// count of -1 stands for the text's or the offsets' own size.
std::string RawTable(int unitSize, const std::u16string& text, int width, const std::vector<uint32_t>& offsets,
                     int32_t length = -1, int32_t count = -1) {
  std::string bytes;
  auto put = [&bytes](uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  // Ten bytes of header: unit size, text length in units, offset width, string count. The text is
  // written in two-byte units whatever unitSize says, so a wrong unit size is the only thing that
  // differs from a good file.
  put(static_cast<uint32_t>(unitSize), 1);
  put(static_cast<uint32_t>(length == -1 ? static_cast<int32_t>(text.size()) : length), 4);
  put(static_cast<uint32_t>(width), 1);
  put(static_cast<uint32_t>(count == -1 ? static_cast<int32_t>(offsets.size()) : count), 4);
  for (char16_t unit : text) put(unit, 2);
  for (uint32_t offset : offsets) put(offset, width);
  return bytes;
}

std::u16string Game(const char16_t* code) { return u"strings/_strings." + std::u16string(code) + u".utf8.ucs2.raw"; }
std::u16string Commons(const char16_t* code) {
  return u"strings/_strings." + std::u16string(code) + u".commons.utf8.ucs2.raw";
}

class StringsManagerTest : public ::testing::Test {
 protected:
  StringsManagerTest() : world_(std::make_unique<CWorldData>()), manager_(world_.get(), &source_) {}
  ~StringsManagerTest() override { manager_.Release(); }

  TResult LoadFrench() { return manager_.OnRawLanguage(0, u"strings/", 1, 0); }
  std::u16string String(int32_t i) const { return manager_.m_pText + manager_.m_pOffsets[i]; }
  std::vector<int32_t> Offsets() const {
    return std::vector<int32_t>(manager_.m_pOffsets, manager_.m_pOffsets + manager_.m_count);
  }

  // Declared before the manager, whose constructor takes world_.get(): members are built in the
  // order of their declaration.
  std::unique_ptr<CWorldData> world_;
  test::MemoryRawSource source_;
  CStringsManager manager_;
};

TEST_F(StringsManagerTest, JoinsGameAndCommonsTables) {
  // Three game strings, the last at 20 and 5 units long; commons strings at 0 and 7.
  source_.files[Game(u"fr")] = Table({u"abcdefghi", u"jklmnopqr", u"vwxyz"});
  source_.files[Commons(u"fr")] = Table({u"Commun", u"Fin"});
  ASSERT_EQ(LoadFrench(), RESULT_OK);
  EXPECT_EQ(manager_.m_language, 1);
  EXPECT_EQ(manager_.m_count, 5);
  EXPECT_EQ(manager_.m_commonsCount, 2);
  // The game text has 10 + 10 + 6 = 26 units with its NULs, so the commons offsets 0 and 7 become
  // 26 and 33.
  EXPECT_EQ(Offsets(), (std::vector<int32_t>{0, 10, 20, 26, 33}));
  EXPECT_EQ(String(2), u"vwxyz");
  EXPECT_EQ(String(3), u"Commun");
  EXPECT_EQ(String(4), u"Fin");
  EXPECT_EQ(source_.modes, (std::vector<int32_t>{kRawOpenExternalOnly, kRawOpenExternalOnly}));
}

TEST_F(StringsManagerTest, CommonsOffsetsFollowTheWholeGameText) {
  // The game text runs on past its last string's end: the commons strings still follow it all.
  source_.files[Game(u"fr")] = RawTable(2, std::u16string(u"ab\0\0\0", 5), 1, {0});
  source_.files[Commons(u"fr")] = Table({u"c"}, 1);
  ASSERT_EQ(LoadFrench(), RESULT_OK);
  // 5, the length of the text in the file, and not 3, where the string and its NUL end.
  EXPECT_EQ(Offsets(), (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(String(1), u"c");
}

TEST_F(StringsManagerTest, EmptyGameFileLeavesCommonsAtTheirOwnOffsets) {
  source_.files[Game(u"fr")] = Table({}, 1);
  source_.files[Commons(u"fr")] = Table({u"un", u"deux", u"trois", u"quatre"}, 1);
  ASSERT_EQ(LoadFrench(), RESULT_OK);
  EXPECT_EQ(manager_.m_count, 4);
  EXPECT_EQ(manager_.m_commonsCount, 4);
  // Nothing is added for an empty game text: each offset is the length of the strings before it
  // with their NULs, as in 3 + 5 = 8 for the third.
  EXPECT_EQ(Offsets(), (std::vector<int32_t>{0, 3, 8, 14}));
  EXPECT_EQ(String(3), u"quatre");
}

TEST_F(StringsManagerTest, FailedLoadsKeepThePreviousTable) {
  source_.files[Game(u"fr")] = Table({u"ancien"}, 1);
  source_.files[Commons(u"fr")] = Table({u"commun"}, 1);
  ASSERT_EQ(LoadFrench(), RESULT_OK);
  struct Case {
    const char* name;
    std::string game;
    std::string commons;
    bool commonsPresent;
  };
  const std::string good = Table({u"x"}, 1);
  // Each row is a pair of files that would load but for one thing. The text of "x" has 2 units
  // with its NUL, so offset 2 is the first outside it. The negative count is -2 because RawTable
  // takes -1 to mean the real count.
  const std::vector<Case> cases = {
      {"unequal widths", Table({u"x"}, 2), good, true},
      {"missing commons", good, "", false},
      {"unit size 1", RawTable(1, std::u16string(u"x\0", 2), 1, {0}), good, true},
      {"width 3", RawTable(2, std::u16string(u"x\0", 2), 3, {0}), good, true},
      {"offset past the text", RawTable(2, std::u16string(u"x\0", 2), 1, {2}), good, true},
      {"string not ended", RawTable(2, std::u16string(u"x\0y", 3), 1, {0, 2}), good, true},
      {"length beyond the file", RawTable(2, std::u16string(u"x\0", 2), 1, {0}, 1000), good, true},
      {"negative count", RawTable(2, std::u16string(u"x\0", 2), 1, {}, 2, -2), good, true},
      {"short header", std::string("\x02\x02", 2), good, true},
      {"bad commons", good, RawTable(2, std::u16string(u"x", 1), 1, {0}), true},
  };
  for (const Case& c : cases) {
    source_.files[Game(u"es")] = c.game;
    if (c.commonsPresent) {
      source_.files[Commons(u"es")] = c.commons;
    } else {
      source_.files.erase(Commons(u"es"));
    }
    EXPECT_EQ(manager_.OnRawLanguage(0, u"strings/", 2, 0), RESULT_FAILED) << c.name;
    // The language is already the new one, although the strings are still the old ones.
    EXPECT_EQ(manager_.m_language, 2) << c.name;
    ASSERT_EQ(manager_.m_count, 2) << c.name;
    EXPECT_EQ(String(0), u"ancien") << c.name;
    EXPECT_EQ(String(1), u"commun") << c.name;
  }
}

TEST_F(StringsManagerTest, LanguageOutsideTheTableFailsAndKeepsTheCurrentOne) {
  manager_.m_language = 4;
  EXPECT_EQ(manager_.OnRawLanguage(0, u"strings/", 13, 0), RESULT_FAILED);
  EXPECT_EQ(manager_.OnRawLanguage(0, u"strings/", -1, 0), RESULT_FAILED);
  EXPECT_EQ(manager_.m_language, 4);
  EXPECT_TRUE(source_.opened.empty());
}

TEST_F(StringsManagerTest, LanguageTwelveReloadsTheCurrentLanguage) {
  // 12 stands for whatever language is current: 3 is German here, and m_language stays 3 instead
  // of becoming 12.
  manager_.m_language = 3;
  source_.files[u"strings/_strings.de.utf8.ucs2.raw"] = Table({u"Hallo"});
  source_.files[u"strings/_strings.de.commons.utf8.ucs2.raw"] = Table({u"Welt"});
  ASSERT_EQ(manager_.OnRawLanguage(0, u"strings/", 12, 0), RESULT_OK);
  EXPECT_EQ(manager_.m_language, 3);
  EXPECT_EQ(String(1), u"Welt");
}

TEST_F(StringsManagerTest, CommonsOnlyReadsTheCommonsFileAlone) {
  source_.files[Commons(u"fr")] = Table({u"seul"}, 2);
  // The last argument asks for the commons table alone; no game file is served, so a try to open
  // one would show in the opened names.
  ASSERT_EQ(manager_.OnRawLanguage(0, u"strings/", 1, 1), RESULT_OK);
  EXPECT_EQ(manager_.m_count, 1);
  EXPECT_EQ(String(0), u"seul");
  EXPECT_EQ(source_.opened, (std::vector<std::u16string>{Commons(u"fr")}));
}

TEST_F(StringsManagerTest, PathsFollowFontKindAndSourceKind) {
  StringCopy(world_->dataPath, kWorldTextUnits, u"/data/");
  source_.kind = kSourceFile;
  // No file is served and the load fails; the first name asked for is enough. Font kind 2 adds
  // "indexed" to it, and a source of loose files puts the data folder in front.
  manager_.OnRawLanguage(2, u"strings/", 1, 0);
  ASSERT_FALSE(source_.opened.empty());
  EXPECT_EQ(source_.opened[0], u"/data/strings/_strings.fr.utf8.indexed.ucs2.raw");
  source_.kind = kSourcePacker;
  source_.files[u"strings/_strings.fr.utf8.ucs2.raw"] = Table({u"a"});
  manager_.OnRawLanguage(0, u"strings/", 1, 0);
  EXPECT_EQ(source_.opened.back(), u"strings/_strings.fr.commons.utf8.ucs2.raw");
}

TEST_F(StringsManagerTest, AllocationFailureWhileJoiningKeepsThePreviousStrings) {
  source_.files[Game(u"fr")] = Table({u"a"});
  source_.files[Commons(u"fr")] = Table({u"b"});
  ASSERT_EQ(LoadFrench(), RESULT_OK);
  // Two streams and four read blocks succeed; the joined text (7) or its offsets (8) fail.
  for (uint64_t failing : {7, 8}) {
    SCOPED_TRACE(failing);
    // The numbers follow the order of allocations inside the load, so a block added or dropped
    // before the join moves them.
    MemoryFailNthAllocation(failing);
    EXPECT_EQ(LoadFrench(), RESULT_FAILED);
    MemoryFailNthAllocation(0);
    ASSERT_EQ(manager_.m_count, 2);
    EXPECT_EQ(String(0), u"a");
    EXPECT_EQ(String(1), u"b");
  }
}

TEST_F(StringsManagerTest, ProbeMarksLanguagesWithBothFilesAndChoosesOne) {
  const std::string table = Table({u"t"});
  source_.files[Game(u"de")] = table;
  source_.files[Commons(u"de")] = table;
  source_.files[Game(u"it")] = table;  // no commons: never available
  source_.files[Commons(u"ru")] = table;  // no game file
  manager_.m_language = 4;
  // The last argument 0 asks for both files, which only German (3) has. Italian, the current 4,
  // lacks its commons file, so the choice moves to the lowest language available.
  EXPECT_EQ(manager_.ProbeLanguages(0, u"strings/", 0), RESULT_OK);
  EXPECT_EQ(manager_.m_availableCount, 1);
  EXPECT_EQ(manager_.m_available[3], 1);
  EXPECT_EQ(manager_.m_available[4], 0);
  EXPECT_EQ(manager_.m_language, 3);  // the lowest available (the system language, English, is not)

  // With 1 the commons file alone is enough, so Russian (8) joins German; Italian still has none.
  EXPECT_EQ(manager_.ProbeLanguages(0, u"strings/", 1), RESULT_OK);
  EXPECT_EQ(manager_.m_availableCount, 2);
  EXPECT_EQ(manager_.m_available[8], 1);
  EXPECT_EQ(manager_.m_language, 3);  // still available: kept
}

TEST_F(StringsManagerTest, IdentitySymbolsLeaveTextUnchanged) {
  // Font kind 0 needs no symbols file. The table covers units 0 to 0xFFFE, so U+FFFE is the last
  // one looked up.
  ASSERT_EQ(manager_.OnRawSymbols(0, u"strings/"), RESULT_OK);
  EXPECT_EQ(manager_.m_symbolCount, 0xFFFF);
  std::u16string text = u"Caf\u00e9 \u65e5\uFFFE";
  manager_.SymbolsToText(text.data());
  EXPECT_EQ(text, u"Caf\u00e9 \u65e5\uFFFE");
  manager_.TextToSymbols(text.data());
  EXPECT_EQ(text, u"Caf\u00e9 \u65e5\uFFFE");
}

TEST_F(StringsManagerTest, SymbolTableRoundTrip) {
  const Texts texts = {u"Bonjour \u00e0 tous", u"\u65e5\u672c\u8a9e"};
  const std::vector<char16_t> symbols = textwrite::MakeSymbolTable(texts);
  source_.files[u"strings/_symbols.utf8.indexed.ucs2.raw"] = textwrite::SymbolTableFile(symbols);
  ASSERT_EQ(manager_.OnRawSymbols(2, u"strings/"), RESULT_OK);
  EXPECT_EQ(source_.modes.back(), kRawOpenAny);
  ASSERT_EQ(manager_.m_symbolCount, static_cast<int32_t>(symbols.size()));

  // Tables written in indexed codes read back as the same characters.
  Texts indexed;
  for (const std::u16string& t : texts) indexed.push_back(textwrite::ToIndexed(t, symbols));
  // An empty table, so that the joined strings are just the two texts; both files get width 1
  // because unequal widths are refused.
  source_.files[u"strings/_strings.fr.commons.utf8.indexed.ucs2.raw"] = Table({}, 1);
  source_.files[u"strings/_strings.fr.utf8.indexed.ucs2.raw"] = Table(indexed, 1);
  ASSERT_EQ(manager_.OnRawLanguage(2, u"strings/", 1, 0), RESULT_OK);
  for (size_t i = 0; i < texts.size(); ++i) {
    std::u16string read = String(static_cast<int32_t>(i));
    // The stored units are codes at first: TextToSymbols turns them into the characters, and
    // SymbolsToText, a plain lookup in the table, turns them back.
    EXPECT_NE(read, texts[i]);
    manager_.TextToSymbols(read.data());
    EXPECT_EQ(read, texts[i]);
    manager_.SymbolsToText(read.data());
    EXPECT_EQ(read, indexed[i]);
  }
  EXPECT_EQ(manager_.InitBreakRules(2), RESULT_OK);
  // The punctuation marks go through the table once: the first entry holds what the table gives
  // for '!', and a mark without a code becomes 0xFFFF.
  EXPECT_EQ(manager_.m_noBreakBefore[0], symbols[u'!']);
  EXPECT_EQ(manager_.m_noBreakAfter[0], 0xFFFF);  // the texts do not use U+00AB
}

TEST_F(StringsManagerTest, UnitsBeyondTheSymbolCountStay) {
  std::vector<char16_t> symbols(300);
  // Unit c maps to c + 1000: 65 gives 1065 (U+0429) and 299, the last index, gives 1299 (U+0513),
  // while 300 is past the table and stays.
  for (size_t c = 0; c < symbols.size(); ++c) symbols[c] = static_cast<char16_t>(c + 1000);
  source_.files[u"strings/_symbols.utf8.indexed.ucs2.raw"] = textwrite::SymbolTableFile(symbols);
  ASSERT_EQ(manager_.OnRawSymbols(2, u"strings/"), RESULT_OK);
  std::u16string text = u"A\u012b\u012c";  // 65, 299, 300
  EXPECT_EQ(manager_.SymbolsToText(text.data()), text.data() + 3);
  EXPECT_EQ(text, u"\u0429\u0513\u012c");
}

TEST_F(StringsManagerTest, BadSymbolFilesFailAndKeepThePreviousTable) {
  ASSERT_EQ(manager_.OnRawSymbols(0, u"strings/"), RESULT_OK);
  const std::string good = textwrite::SymbolTableFile({0, 5, 6});
  std::string wrongSize = good, wrongFlag = good, tooLong = good, negative = good;
  // Byte 0 is the symbol size, 1 to 4 the count, low byte first, and 5 a flag. A 4 in byte 1
  // claims one symbol more than the three in the file, and 0x80 in byte 4 makes the count
  // negative.
  wrongSize[0] = 4;
  wrongFlag[5] = 1;
  tooLong[1] = 4;
  negative[4] = static_cast<char>(0x80);
  for (const std::string& bytes : {wrongSize, wrongFlag, tooLong, negative, good.substr(0, 8)}) {
    source_.files[u"strings/_symbols.utf8.indexed.ucs2.raw"] = bytes;
    EXPECT_EQ(manager_.OnRawSymbols(2, u"strings/"), RESULT_FAILED);
    EXPECT_EQ(manager_.m_symbolCount, 0xFFFF);
    ASSERT_NE(manager_.m_pSymbols, nullptr);
  }
  source_.files.clear();
  EXPECT_EQ(manager_.OnRawSymbols(2, u"strings/"), RESULT_FAILED);
  EXPECT_EQ(manager_.m_symbolCount, 0xFFFF);
}

TEST_F(StringsManagerTest, BreakRulesForPlainCharacters) {
  EXPECT_EQ(manager_.m_noBreakBefore[0], 0);
  // For font kind 0 the characters themselves are stored, ended by a NUL, and no symbol table has
  // to be read first.
  EXPECT_EQ(manager_.InitBreakRules(0), RESULT_OK);
  EXPECT_EQ(std::u16string(manager_.m_noBreakAfter), u"\u00ab");
  EXPECT_EQ(std::u16string(manager_.m_noBreakBefore), u"!?:;,.\"')]}\u00bb");
}

}  // namespace
