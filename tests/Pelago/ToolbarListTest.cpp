// The toolbar's list of objects to find: names waiting for room, the "N x " prefix and its
// slide, highlight and vanish, hidden lists, the marquee of a long name, and the profile block.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "Font/Font.h"
#include "Pelago/Toolbar.h"
#include "SampleWorld.h"
#include "ScriptedLevel.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

using pelago_test::ScriptedLevel;

// Keys past the game's strings all show "MISSING GAME STRING !!!": one width for every name.
constexpr int32_t kKeyA = 5000;
constexpr int32_t kKeyB = 5001;
constexpr int32_t kKeyC = 5002;
const float kIcon[2] = {56.0f, 40.0f};

// Starts the sample world with one scripted level of 4 elements and drives the toolbar directly,
// without drawing frames. Level and toolbar are plain pointers that the fixture doesn't free.
class ToolbarListTest : public pelago_test::SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    ASSERT_EQ(StartWorld(false), RESULT_OK);
    level = new ScriptedLevel(&Data(), 2048.0f, 1536.0f);
    level->m_ElementCount = 4;
    pelago_test::InstallLevels(world, {level});
    // A factor of 1 makes every Update one whole step; the frame counts in the tests depend on it.
    Data().timeFactor = 1.0;
    toolbar = world->m_pToolbar;
    toolbar->m_MaximumShown = 5;
  }
  // Uses the text style and font as they are now, so a result taken before NameWidth or a language
  // change no longer fits.
  float Measure(const char16_t* text) {
    const GameTextStyles& styles = Game().TextStyles;
    return world->m_pMainFont->MeasureText(text, styles.toolbarWidth, styles.toolbarHeight).x;
  }
  // The toolbar's text size scaled so that a name is `width` units wide.
  void NameWidth(float width) {
    // A name measuring 300 with 400 wanted scales the style by 4/3. Call this before AddEntry,
    // which measures the name as it adds it.
    const float now = Measure(u"MISSING GAME STRING !!!");
    ASSERT_GT(now, 0.0f);
    Game().TextStyles.toolbarWidth *= width / now;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) toolbar->Update();
  }
  std::string Saved() {
    std::string bytes(4096, '\0');
    CUtilsStream_Memory stream(kStreamWrite, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(toolbar->SaveState(&stream), RESULT_OK);
    // Cuts the buffer down to what was written; the position has to be read before the stream is
    // closed.
    bytes.resize(static_cast<size_t>(stream.Tell()));
    stream.Close();
    return bytes;
  }
  TResult Load(const std::string& bytes) {
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    const TResult result = toolbar->LoadState(&stream);
    stream.Close();
    return result;
  }

  ScriptedLevel* level = nullptr;
  CToolbar* toolbar = nullptr;
};

TEST_F(ToolbarListTest, ANameWithoutRoomWaitsAndMovesUpWhenAnotherVanishes) {
  // 400-unit names from x 65 within a limit of 958: two fit, the third waits.
  NameWidth(400.0f);
  // The third name would end beyond 65 + 3 * 400 = 1265, well past the limit.
  for (int32_t key : {kKeyA, kKeyB, kKeyC}) toolbar->AddEntry(key, 0, 1, kIcon, true);
  toolbar->Update();
  EXPECT_TRUE(toolbar->IsEntryVisible(kKeyA, 0, 0));
  EXPECT_TRUE(toolbar->IsEntryVisible(kKeyB, 0, 0));
  EXPECT_FALSE(toolbar->IsEntryVisible(kKeyC, 0, 0));
  EXPECT_EQ(toolbar->CountedShown(), 2);
  // The first one found highlights, vanishes, and only then the waiting one is placed.
  EXPECT_FALSE(toolbar->RemoveEntry(kKeyA, 0, 1, true));
  Frames(11);
  EXPECT_EQ(toolbar->EntryAt(0)->state, kEntryVanish);
  EXPECT_FALSE(toolbar->IsEntryVisible(kKeyC, 0, 0));
  Frames(11);
  EXPECT_EQ(toolbar->EntryCount(), 2);
  // The vanished entry is already erased, but placing the waiting one takes another Update. With
  // the first entry gone, it has moved from index 2 to index 1.
  toolbar->Update();
  EXPECT_TRUE(toolbar->IsEntryVisible(kKeyC, 0, 0));
  EXPECT_EQ(toolbar->EntryAt(1)->state, kEntryAppear);
  EXPECT_EQ(toolbar->GetTotalCount(), 2);
}

TEST_F(ToolbarListTest, TwoObjectsOfANameShowTheCountAndFindingOneSlidesByThePrefix) {
  toolbar->AddEntry(kKeyA, 0, 1, kIcon, false);
  const float icon[2] = {80.0f, 20.0f};
  // The same key and level with another element joins the existing entry. Each icon side keeps the
  // larger value: 56 x 40 and 80 x 20 give 80 x 40.
  toolbar->AddEntry(kKeyA, 0, 2, icon, false);
  ASSERT_EQ(toolbar->EntryCount(), 1);
  const ToolbarEntry& entry = *toolbar->EntryAt(0);
  EXPECT_EQ(entry.count, 2);
  EXPECT_EQ(entry.iconWidth, 80.0f);
  EXPECT_EQ(entry.iconHeight, 40.0f);
  const float both = Measure(u"2 x MISSING GAME STRING !!!");
  const float one = Measure(u"MISSING GAME STRING !!!");
  EXPECT_FLOAT_EQ(entry.textWidth, both);
  EXPECT_FALSE(toolbar->RemoveEntry(kKeyA, 0, 1, true));
  // The width drops to the bare name at once, while slide keeps the width of the lost prefix. The
  // shift is minus slide times progress: a prefix 40 wide stands at -36 after one frame, when
  // progress is 0.9. At the end both are exactly 0.
  EXPECT_FLOAT_EQ(entry.textWidth, one);
  EXPECT_FLOAT_EQ(entry.slide, both - one);
  EXPECT_EQ(entry.progress, 1.0f);
  toolbar->Update();
  EXPECT_FLOAT_EQ(entry.shift, -(both - one) * 0.9f);
  Frames(10);
  EXPECT_EQ(entry.shift, 0.0f);
  EXPECT_EQ(entry.slide, 0.0f);
}

TEST_F(ToolbarListTest, TheLastNameFoundHighlightsThenVanishesAndTheListIsDoneAtOnce) {
  toolbar->AddEntry(kKeyA, 0, 1, kIcon, true);
  toolbar->Update();
  EXPECT_FALSE(toolbar->IsListDone(true));
  EXPECT_TRUE(toolbar->RemoveEntry(kKeyA, 0, 1, true));
  EXPECT_EQ(toolbar->EntryAt(0)->state, kEntryHighlight);
  Frames(11);
  EXPECT_EQ(toolbar->EntryAt(0)->state, kEntryVanish);
  // With true, a name that is only playing out its vanish no longer counts; with false, the list
  // has to be empty.
  EXPECT_TRUE(toolbar->IsListDone(true));
  EXPECT_FALSE(toolbar->IsListDone(false));
  Frames(11);
  EXPECT_EQ(toolbar->EntryCount(), 0);
  EXPECT_TRUE(toolbar->IsListDone(false));
  // A name not in the list changes nothing.
  EXPECT_FALSE(toolbar->RemoveEntry(kKeyB, 0, 1, true));
}

TEST_F(ToolbarListTest, AHiddenListsEntriesRestAndAFoundLastOneGoesAtOnce) {
  // Must be set before the entry is added, since it decides the state the entry starts in. The
  // removal then needs no Update to erase it.
  toolbar->m_ListShown = 0;
  toolbar->AddEntry(kKeyA, 0, 1, kIcon, false);
  EXPECT_EQ(toolbar->EntryAt(0)->state, kEntryRest);
  EXPECT_TRUE(toolbar->RemoveEntry(kKeyA, 0, 1, true));
  EXPECT_EQ(toolbar->EntryCount(), 0);
}

TEST_F(ToolbarListTest, ALongNameScrollsByItselfStopsForADragAndSpringsBack) {
  NameWidth(1200.0f);
  toolbar->AddEntry(kKeyA, 0, 1, kIcon, false);
  // The scroll that brings the name's end to the limit: 958 - 1200 = -242, which takes 121 frames
  // at 2 units each.
  const float lowest = toolbar->Limit() - toolbar->EntryAt(0)->textWidth;
  ASSERT_LT(lowest, 0.0f);
  Frames(99);  // the first wait: 0.01 a frame, up to 1
  EXPECT_EQ(toolbar->MarqueeState(), 0);
  EXPECT_EQ(toolbar->Scroll(), 0.0f);
  // The 99 frames stop just short of 1; two more pass it even if the sum of the 0.01 steps is
  // rounded.
  Frames(2);
  EXPECT_EQ(toolbar->MarqueeState(), 1);
  const float scrolled = toolbar->Scroll();
  toolbar->Update();
  EXPECT_FLOAT_EQ(toolbar->Scroll(), scrolled - 2.0f);
  // About 79 of these frames fall into the wait of 100 at the end, so the state is still 2.
  Frames(200);  // 121 frames reach the end, which then waits 100
  EXPECT_EQ(toolbar->Scroll(), lowest);
  EXPECT_EQ(toolbar->MarqueeState(), 2);
  // A drag in the bar stops the marquee and moves the name; its release springs it back.
  const float y = 768.0f - 10.0f;
  ASSERT_EQ(toolbar->OnPointerDown(500.0f, y), RESULT_OK);
  // The scroll follows the third argument, -300, and not the 100 units between the two x
  // positions. During a drag it may go past the lowest value, here to -542, and the frames that
  // follow leave it there.
  ASSERT_EQ(toolbar->OnPointerMove(400.0f, y, -300.0f), RESULT_OK);
  Frames(5);
  EXPECT_EQ(toolbar->Scroll(), lowest - 300.0f);
  ASSERT_EQ(toolbar->OnPointerUp(400.0f, y), RESULT_OK);
  Frames(10);
  EXPECT_NEAR(toolbar->Scroll(), lowest, 0.01f);
  // Outside the bar the toolbar takes nothing.
  EXPECT_EQ(toolbar->OnPointerDown(500.0f, 300.0f), RESULT_FAILED);
  EXPECT_EQ(toolbar->OnClickBar(500.0f, 300.0f), RESULT_FAILED);
  // At the same height, x 20 lies in the side column, which does take the click.
  EXPECT_EQ(toolbar->OnClickBar(20.0f, 300.0f), RESULT_OK);
}

TEST_F(ToolbarListTest, ALanguageChangeMeasuresTheNamesAgain) {
  constexpr int32_t kEndTitle = 2;
  constexpr int32_t kFrench = 1;
  toolbar->AddEntry(kEndTitle, 0, 1, kIcon, false);
  EXPECT_FLOAT_EQ(toolbar->EntryAt(0)->textWidth, Measure(u"The End"));
  // No Update follows, so the language change itself has to measure the entries already listed.
  ASSERT_EQ(world->SetLanguage(kFrench), RESULT_OK);
  EXPECT_FLOAT_EQ(toolbar->EntryAt(0)->textWidth, Measure(u"Fin"));
}

// The block of a list with a waiting entry, byte by byte.
std::string Block() {
  std::string bytes;
  auto put32 = [&bytes](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto putFloat = [&put32](float f) { put32(std::bit_cast<uint32_t>(f)); };
  put32(2);
  bytes.push_back(1);
  put32(5);
  bytes.push_back(0);
  putFloat(1.5f);
  put32(0);
  for (const int32_t key : {kKeyA, kKeyB}) {
    put32(static_cast<uint32_t>(key));
    // The explicit length is needed because the literal contains zero bytes.
    bytes.append("\0\0\x03\0", 4);  // level 0, element 3
    put32(key == kKeyA ? 2 : 1);
    putFloat(0.0f);  // text size: measured again at the load
    putFloat(0.0f);
    putFloat(56.0f);
    putFloat(40.0f);
    put32(1);
    putFloat(0.5f);
    putFloat(0.0f);
    putFloat(3.0f);
  }
  return bytes;
}

TEST_F(ToolbarListTest, TheBlockReadsBackAndWritesTheSameWithEveryEntryPlacedAgain) {
  // The load checks the entry count against this total, so it has to be set first.
  Game().ElementTotal = 4;
  const std::string block = Block();
  ASSERT_EQ(Load(block), RESULT_OK);
  ASSERT_EQ(toolbar->EntryCount(), 2);
  EXPECT_EQ(toolbar->m_SpeedMultiplier, 1.5f);
  EXPECT_EQ(toolbar->m_MaximumShown, 5);
  EXPECT_FALSE(toolbar->IsEntryVisible(kKeyA, 0, 0));
  EXPECT_FLOAT_EQ(toolbar->EntryAt(0)->textWidth, Measure(u"2 x MISSING GAME STRING !!!"));
  std::string expected = block;
  auto putFloat = [&expected](size_t at, float f) {
    const uint32_t v = std::bit_cast<uint32_t>(f);
    for (int i = 0; i < 4; ++i) expected[at + i] = static_cast<char>(v >> (8 * i));
  };
  // Only the text sizes may differ from the block read, as it holds zeros there; they are patched
  // at offsets 30 and 34, then 74 and 78.
  putFloat(18 + 12, toolbar->EntryAt(0)->textWidth);
  putFloat(18 + 16, toolbar->EntryAt(0)->textHeight);
  putFloat(18 + 44 + 12, toolbar->EntryAt(1)->textWidth);
  putFloat(18 + 44 + 16, toolbar->EntryAt(1)->textHeight);
  const std::string saved = Saved();
  EXPECT_EQ(saved, expected);
  ASSERT_EQ(Load(saved), RESULT_OK);
  EXPECT_EQ(Saved(), saved);
  toolbar->Update();
  EXPECT_TRUE(toolbar->IsEntryVisible(kKeyA, 0, 0));
}

TEST_F(ToolbarListTest, AHostileOrShortBlockFailsAndLeavesTheListEmpty) {
  Game().ElementTotal = 4;
  const std::string good = Block();
  // Changes four bytes in a copy of the good block, so a failure can only come from that one
  // field.
  auto with = [&good](size_t at, uint32_t value) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } kCases[] = {
      {"negative count", with(0, 0xFFFFFFFF)},
      {"count past the elements", with(0, 5)},
      {"mode 2", with(14, 2)},
      {"mode -1", with(14, 0xFFFFFFFF)},
      {"level past the levels", with(18 + 4, 0x00030001)},
      {"element past the level's", with(18 + 4, 0x00040000)},
      {"state 5", with(18 + 28, 5)},
      {"speed not finite", with(10, std::bit_cast<uint32_t>(NAN))},
      {"icon width not finite", with(18 + 20, std::bit_cast<uint32_t>(INFINITY))},
      {"slide not finite", with(18 + 44 + 40, std::bit_cast<uint32_t>(NAN))},
      {"progress below 0", with(18 + 32, std::bit_cast<uint32_t>(-1.0e34f))},
      {"progress above 1", with(18 + 44 + 32, std::bit_cast<uint32_t>(1.5f))},
  };
  for (const auto& c : kCases) {
    // An entry is put in before each load, so an empty list afterwards shows that a failed load
    // clears what was there.
    toolbar->AddEntry(kKeyC, 0, 1, kIcon, false);
    EXPECT_EQ(Load(c.bytes), RESULT_FAILED) << c.what;
    EXPECT_EQ(toolbar->EntryCount(), 0) << c.what;
  }
  // Every shorter prefix has to fail, including those from 62 bytes on that hold a whole first
  // entry: no partly read list may stay.
  for (size_t size = 0; size < good.size(); ++size) {
    EXPECT_EQ(Load(good.substr(0, size)), RESULT_FAILED) << size;
    EXPECT_EQ(toolbar->EntryCount(), 0) << size;
  }
  // After all the failures the toolbar still takes a good block.
  EXPECT_EQ(Load(good), RESULT_OK);
}

}  // namespace
