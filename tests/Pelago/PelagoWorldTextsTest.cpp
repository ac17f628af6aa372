// The plain text files of the strings folder, the credits built from them and the legal text's
// lines, over the sample world with test files added to its archive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "SampleWorld.h"
#include "ScriptedLevel.h"
#include "Strings/StringsManager.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

using test::ToUtf16;
using test::ToUtf8;

constexpr int32_t kEnglish = 0;

// A plain text file: unit size, text length, offset size, line count, text, offsets.
std::string PlainTextFile(const std::u16string& text, const std::vector<uint16_t>& offsets, int32_t length,
                          int32_t lines, uint8_t unitSize = 2) {
  // The fields are packed back to back without padding: unit size at byte 0, text length at 1,
  // offset size at 5, line count at 6 and the text from byte 10.
  std::string bytes;
  auto put = [&bytes](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
  put(&unitSize, 1);
  put(&length, 4);
  const uint8_t offsetSize = 2;
  put(&offsetSize, 1);
  put(&lines, 4);
  // The text is written by its real size, not by the declared length, and at two bytes a unit even
  // when the header says one. Damaged files are made this way: the header contradicts the bytes
  // that follow.
  put(text.data(), text.size() * 2);
  put(offsets.data(), offsets.size() * 2);
  return bytes;
}

// Declares the true sizes, so the header agrees with the contents. Without offsets the file has a
// line count of zero and is read as one plain text.
std::string PlainTextFile(const std::u16string& text, const std::vector<uint16_t>& offsets = {}) {
  return PlainTextFile(text, offsets, static_cast<int32_t>(text.size()), static_cast<int32_t>(offsets.size()));
}

std::string TextEntry(const std::string& part) { return "strings/_strings.en" + part + ".utf8.indexed.ucs2.raw"; }

// Runs tests over archives holding files made in the test. Such files must be written in the
// world's symbol alphabet, so SetUp learns the mapping first; Symbols then encodes test input and
// Characters decodes what the world gives back.
class TextFiles : public SampleWorldFixture {
 protected:
  // The sample's symbol alphabet, learnt from a first start of the world.
  void SetUp() override {
    SampleWorldFixture::SetUp();
    ASSERT_EQ(StartWorld(false), RESULT_OK);
    ASSERT_EQ(world->m_fontKind, kFontKindCharset);
    // Each character is converted alone and in place, in a buffer that ends with a zero, and its
    // symbol is kept under the character's own code. This relies on one character giving one
    // symbol.
    for (char16_t c = 32; c < 127; ++c) {
      char16_t text[2] = {c, 0};
      world->m_pStringsManager->SymbolsToText(text);
      m_symbols[c] = text[0];
    }
    // Must be gathered before the world ends, because the helpers read the strings and convert
    // them through the world's strings manager.
    m_expectedTail = Characters(GameString(1)) + u"\n" + CommonsString() + u"\n" + Characters(GameString(0)) +
                     u"\n1024x768 (1024x768)\n";
    EndWorld();
  }

  // Text in the symbol alphabet; units outside printable ASCII stay.
  std::u16string Symbols(const std::u16string& text) const {
    // The bounds repeat the learnt range of 32 to 126, so an entry of m_symbols that was never
    // filled is not used. The separator '|' is code 124 and is mapped like a letter, while zero
    // units stay and still end a text.
    std::u16string out = text;
    for (char16_t& unit : out) {
      if (unit >= 32 && unit < 127) unit = m_symbols[unit];
    }
    return out;
  }
  // The argument is a copy, converted in place. Going through c_str() cuts the result at the first
  // zero unit, so whatever lies behind an embedded zero is dropped. Needs a running world.
  std::u16string Characters(std::u16string text) const {
    world->m_pStringsManager->TextToSymbols(text.data());
    return text.c_str();
  }
  // Offsets count units from the start of the text, and the string runs to its zero unit. The
  // result is still in symbols.
  std::u16string GameString(int index) const {
    const CStringsManager* strings = world->m_pStringsManager;
    return strings->m_pText + strings->m_pOffsets[index];
  }
  // The commons strings are the last m_commonsCount entries of the table. With 10 strings of which
  // 4 are commons, the index is 10 - 4 = 6, the first of them.
  std::u16string CommonsString() const {
    const CStringsManager* strings = world->m_pStringsManager;
    return Characters(strings->m_pText + strings->m_pOffsets[strings->m_count - strings->m_commonsCount]);
  }

  // Starts the world again over the archive with these entries added or replaced.
  void Restart(const std::vector<ArchiveEntry>& added) {
    if (world != nullptr) EndWorld();
    // Reads the archive as the last Restart left it, so entries add up within a test and
    // Restart({}) keeps all that was added before.
    std::vector<ArchiveEntry> entries = ReadArchive(data.ArchivePath());
    for (const ArchiveEntry& entry : added) {
      bool replaced = false;
      for (ArchiveEntry& old : entries) {
        // The comma keeps both assignments under the condition. There is no early exit, so every
        // entry of that name gets the new data.
        if (old.name == entry.name) old.data = entry.data, replaced = true;
      }
      if (!replaced) entries.push_back(entry);
    }
    WriteArchive(data.ArchivePath(), entries);
    ASSERT_EQ(StartWorld(false), RESULT_OK);
  }

  std::u16string Whois(const std::string& part, TResult expected) {
    // Filled with a nonzero unit, so that a zero found afterwards was written by the call, on
    // failure too.
    std::vector<char16_t> out(kPlainTextUnits, u'\xFFFF');
    const std::u16string name = ToUtf16(TextEntry(part));
    EXPECT_EQ(world->OnWhoisTextEx(name.c_str(), out.data()), expected) << part;
    EXPECT_NE(std::find(out.begin(), out.end(), u'\0'), out.end()) << part << ": no zero unit";
    return out.data();
  }

  std::u16string m_symbols = std::u16string(128, u'\0');
  std::u16string m_expectedTail;
};

TEST_F(TextFiles, PlainTextFilesAreReadUpToTheirBufferAndAlwaysEndWithAZeroUnit) {
  // With its zero this text takes exactly kPlainTextUnits units, the largest that fits; the
  // ".over" file has one unit more.
  const std::u16string full = Symbols(std::u16string(kPlainTextUnits - 1, u'x')) + u'\0';
  // Six units: separators at 1 and 5, a zero at 3. Units 1 and 3 become line feeds, and unit 5
  // stays a separator because it is the last.
  const std::u16string separated = Symbols(u"a|b") + u'\0' + Symbols(u"c|");
  Restart({{TextEntry(".full"), PlainTextFile(full)},
           {TextEntry(".over"), PlainTextFile(full + Symbols(u"y"))},
           {TextEntry(".negative"), PlainTextFile(u"", {}, -1, 0)},
           {TextEntry(".short"), PlainTextFile(Symbols(u"abc"), {}, 4, 0)},
           {TextEntry(".unit"), PlainTextFile(Symbols(u"abc"), {}, 3, 0, 1)},
           {TextEntry(".separated"), PlainTextFile(separated)},
           {TextEntry(".open"), PlainTextFile(Symbols(u"abc"))}});
  // The closing zero is left out of the comparison, since Whois returns the text only up to it.
  EXPECT_EQ(Whois(".full", RESULT_OK), full.substr(0, kPlainTextUnits - 1));
  EXPECT_EQ(Whois(".over", RESULT_FAILED), u"");
  EXPECT_EQ(Whois(".negative", RESULT_FAILED), u"");
  EXPECT_EQ(Whois(".short", RESULT_FAILED), u"");
  EXPECT_EQ(Whois(".unit", RESULT_FAILED), u"");
  EXPECT_EQ(Whois(".missing", RESULT_FAILED), u"");
  // Every separator and zero but the last unit becomes a line feed.
  EXPECT_EQ(Characters(Whois(".separated", RESULT_OK)), u"a\nb\nc|");
  // A text without its terminator still ends.
  EXPECT_EQ(Characters(Whois(".open", RESULT_OK)), u"abc");
}

TEST_F(TextFiles, CreditsAreTheMainFileTheExtraOneAndTheBuiltLines) {
  // The last unit is the zero, which stays the terminator, so the main text ends in "us" without a
  // line feed. The extra file has a separator before its zero, and that one does become a line
  // feed.
  const std::u16string main = Symbols(u"Made by|us") + u'\0';
  Restart({{TextEntry(".credits_main"), PlainTextFile(main)},
           {TextEntry(".extra_credits"), PlainTextFile(Symbols(u"and friends|") + u'\0')}});
  std::vector<char16_t> out(kPlainTextUnits, u'\0');
  ASSERT_EQ(world->ReadCreditsText(kEnglish, out.data()), RESULT_OK);
  // Nothing is put between the files: "us" runs straight into "and friends", and only the extra
  // file's own separator sets the built lines apart.
  EXPECT_EQ(ToUtf8(Characters(out.data())), ToUtf8(u"Made by\nusand friends\n" + m_expectedTail));

  // Without the extra file the built lines follow the main file.
  gameParameters = WithLine(SampleGameParameters(), "EXTRA_CREDITS_NAME_WIN32", "");
  // The extra file is still in the archive from the first start, so it is the emptied parameter
  // that keeps it out. A new start is needed for the parameter to count.
  Restart({});
  ASSERT_EQ(world->ReadCreditsText(kEnglish, out.data()), RESULT_OK);
  EXPECT_EQ(ToUtf8(Characters(out.data())), ToUtf8(u"Made by\nus" + m_expectedTail));
  ASSERT_EQ(world->LoadCredits(kEnglish), RESULT_OK);
  ASSERT_NE(world->m_pCreditsText, nullptr);
  EXPECT_GT(world->m_TextBlockSize[1], 0.0f);
  EXPECT_EQ(world->m_ScrollPos, 768.0f);
  EXPECT_EQ(world->m_ScrollRestart, 1);
}

TEST_F(TextFiles, OverlongCreditsAreCutInsideTheirBuffer) {
  // The two runs of 4000 letters and the built lines together exceed the buffer, so the credits
  // have to be cut while they are joined.
  const std::u16string filler = Symbols(std::u16string(4000, u'w')) + u'\0';
  Restart({{TextEntry(".credits_main"), PlainTextFile(filler)},
           {TextEntry(".extra_credits"), PlainTextFile(filler)}});
  // The eight units past the allowed size are guards; a write beyond kPlainTextUnits would change
  // them from 0xFFFF.
  std::vector<char16_t> out(kPlainTextUnits + 8, u'\xFFFF');
  ASSERT_EQ(world->ReadCreditsText(kEnglish, out.data()), RESULT_OK);
  EXPECT_EQ(std::char_traits<char16_t>::length(out.data()), kPlainTextUnits - 1);
  for (size_t unit = kPlainTextUnits; unit < out.size(); ++unit) EXPECT_EQ(out[unit], u'\xFFFF');
  EXPECT_EQ(world->LoadCredits(kEnglish), RESULT_OK);
  // The loaded copy has a limit of its own, kCreditsTextUnits, with the last unit kept for the
  // zero.
  EXPECT_EQ(std::char_traits<char16_t>::length(world->m_pCreditsText), kCreditsTextUnits - 1);
}

// Walks the list with the list's own cursor, which GetHead resets and GetNext moves until it gives
// 0. The pointers are borrowed from the world's list, so they are to be used before the next load
// or the end of the world.
std::vector<const LegalLine*> Lines(CPelagoWorld* world) {
  std::vector<const LegalLine*> lines;
  for (uintptr_t line = world->m_LegalLines.GetHead(); line != 0; line = world->m_LegalLines.GetNext()) {
    lines.push_back(reinterpret_cast<const LegalLine*>(line));
  }
  return lines;
}

TEST_F(TextFiles, LegalLinesAreLaidOutWithTheirLinks) {
  const std::u16string text = Symbols(u"Copyright|us") + u'\0' + Symbols(u"@abc") + u'\0';
  Restart({{TextEntry(".copyrights"), PlainTextFile(text, {0, 13})}});
  ASSERT_EQ(world->Load_Legals(kEnglish), RESULT_OK);
  const std::vector<const LegalLine*> lines = Lines(world);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->isLink, 0);
  EXPECT_EQ(Characters(lines[0]->laidOut), u"Copyright\nus");
  EXPECT_EQ(lines[0]->linkText[0], 0);
  EXPECT_EQ(lines[1]->isLink, 1);
  EXPECT_EQ(Characters(lines[1]->laidOut), u"abc");
  EXPECT_EQ(Characters(lines[1]->linkText), u"abc");
  // Lines are stacked: their heights add up, while the block must be at least as wide as the link
  // line.
  EXPECT_EQ(world->m_TextBlockSize[1], lines[0]->extent[1] + lines[1]->extent[1]);
  EXPECT_GE(world->m_TextBlockSize[0], lines[1]->extent[0]);
}

TEST_F(TextFiles, DamagedLegalFilesAreRefusedAndLeaveNoLines) {
  // Three units with the zero, so valid offsets are 0 to 2, and 3 is already one past the end.
  const std::u16string text = Symbols(u"ab") + u'\0';
  struct Case {
    const char* name;
    std::string file;
    TResult result;
    size_t lines;
  } cases[] = {
      {"offset at the end", PlainTextFile(text, {0, 3}), RESULT_FAILED, 0},
      {"offset far beyond", PlainTextFile(text, {0xFFFF}), RESULT_FAILED, 0},
      {"negative length", PlainTextFile(text, {0}, -1, 1), RESULT_FAILED, 0},
      {"negative count", PlainTextFile(text, {0}, 3, -1), RESULT_FAILED, 0},
      {"count beyond the bytes", PlainTextFile(text, {0}, 3, 0x7FFFFFFF), RESULT_FAILED, 0},
      {"length beyond the bytes", PlainTextFile(text, {0}, 0x7FFFFFFF, 1), RESULT_FAILED, 0},
      // More lines than units: only as many lines as units.
      {"more lines than units", PlainTextFile(text, {0, 1, 2, 2, 2}), RESULT_OK, 3},
  };
  for (const Case& test : cases) {
    // Each case replaces the same entry and starts a new world, so no lines can be left from the
    // case before.
    Restart({{TextEntry(".copyrights"), test.file}});
    EXPECT_EQ(world->Load_Legals(kEnglish), test.result) << test.name;
    // One bad offset refuses the whole file: with {0, 3} the good first line is not kept either.
    // With five offsets over three units, only offsets 0, 1 and 2 give lines.
    EXPECT_EQ(Lines(world).size(), test.lines) << test.name;
  }
}

using SampleTexts = SampleWorldFixture;

TEST_F(SampleTexts, GameTextsShowOnlyWhenThePopupHasOne) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  // Set by hand, so that the checks below can tell that a refused call leaves both the current and
  // the pending state alone.
  world->m_ScreenState = kStateLevel;
  EXPECT_EQ(world->ShowNextGameText(kStateInGamePopup), RESULT_FAILED);
  EXPECT_EQ(world->PrepareLevelText(), RESULT_FAILED);
  EXPECT_EQ(world->m_ScreenState, kStateLevel);
  EXPECT_EQ(world->m_PendingScreenState, kStateNone);

  const std::u16string text = u"Ahoy";
  world->m_pPopupInGame->SetText(-1, text.c_str());
  EXPECT_EQ(world->ShowNextGameText(kStateInGamePopup), RESULT_OK);
  // The first page opens under a transition.
  EXPECT_EQ(world->m_PendingScreenState, kStateInGamePopup);
  EXPECT_FALSE(world->m_pPopupInGame->IsIdle());
  world->m_pPopupWaiting->SetText(-1, text.c_str());
  EXPECT_EQ(world->PrepareLevelText(), RESULT_OK);
  EXPECT_NE(world->m_pPopupWaiting->GetPageLength(), 0u);
}

// The sample's own files: English credits with the extra file, every language's copyrights
// ending in the licences link, the more-games list and the partner pages.
TEST_F(SampleTexts, CreditsLegalsAndMoreGamesOfTheSampleData) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  EXPECT_EQ(Game().MoreGamesEnabled, 1);
  ASSERT_NE(Game().pMoreGamesParams, nullptr);
  EXPECT_EQ(ToUtf8(Game().PartnerUrl[0]), "https://example.org/partners/editor");
  EXPECT_EQ(ToUtf8(Game().PartnerUrl[2]), "https://example.org/partners/developer");
  std::vector<char16_t> out(kPlainTextUnits, u'\0');
  ASSERT_EQ(world->ReadCreditsText(kEnglish, out.data()), RESULT_OK);
  world->m_pStringsManager->TextToSymbols(out.data());
  const std::string credits = ToUtf8(out.data());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(credits.rfind("Credits\nSample data", 0), 0u) << credits;
  // The extra file's thanks follow the main file's last line on a line of their own.
  EXPECT_NE(credits.find("generated\nThanks to every tester\n"), std::string::npos) << credits;
  EXPECT_NE(credits.find("\n1024x768 (1024x768)\n"), std::string::npos) << credits;
  for (int32_t language : {0, 2, 8}) {
    if (world->m_pStringsManager->m_available[language] == 0) continue;
    ASSERT_EQ(world->Load_Legals(language), RESULT_OK) << language;
    const std::vector<const LegalLine*> lines = Lines(world);
    ASSERT_EQ(lines.size(), 3u);
    // A copy, because the conversion works in place and the line belongs to the world.
    std::u16string link = lines[2]->linkText;
    world->m_pStringsManager->TextToSymbols(link.data());
    EXPECT_EQ(lines[2]->isLink, 1);
    EXPECT_EQ(ToUtf8(link), "https://example.org/licences");
  }
}

}  // namespace
}  // namespace pelago_test

namespace pelago_test {
namespace {

// A panel reduced to its text queue: it has no stages to show, so GetStage gives null.
class QueuePanel : public CScreenLayeredTooltipBase {
 public:
  using CScreenLayeredTooltipBase::CScreenLayeredTooltipBase;
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
};

TEST_F(SampleTexts, AnIdlePopupTakesTheFirstQueuedPanelTextInPanelOrder) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  // The sample's panels go; the world borrows these two and is given none back.
  InstallPanels(world, {});
  QueuePanel first(world->GetWorldData(), 0);
  QueuePanel second(world->GetWorldData(), 1);
  CScreenLayeredTooltipBase* panels[] = {&first, &second};
  world->m_ppTooltips = panels;
  world->m_TooltipCount = 2;
  // The first panel's queue is still empty, so the popup goes on to the second and takes 0,
  // leaving 1 at its head.
  second.PushText(0);
  second.PushText(1);
  EXPECT_EQ(world->ShowNextGameText(kStateInGamePopup), RESULT_OK);
  EXPECT_EQ(second.PeekText(), 1);
  // A popup that still shows a text takes no other.
  first.PushText(2);
  // The call succeeds although nothing is taken, so success here does not mean that a queue has
  // moved on.
  EXPECT_EQ(world->ShowNextGameText(kStateInGamePopup), RESULT_OK);
  EXPECT_EQ(first.PeekText(), 2);
  // The panels and their array are locals of this test, so the world must let go of them before
  // they go out of scope, as it is ended only later.
  world->m_ppTooltips = nullptr;
  world->m_TooltipCount = 0;
}

}  // namespace
}  // namespace pelago_test
