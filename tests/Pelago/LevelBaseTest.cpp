// The level base's description and profile blocks: the fields as the file gives them, hostile
// files refused without leftovers, and saved blocks read back byte for byte or refused whole.
#include <gtest/gtest.h>

#include <limits>

#include <cstring>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Pelago/ParamActionList.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/ModelBytes.h"

namespace {

using test::FileLevel;
using test::FileStage;
using test::TestLevel;

// Two stages with every field set apart from its neighbours, three elements and two links.
FileLevel RichLevel() {
  // The second stage is the current one and differs from the first in its flags, so a reader that
  // answers from the wrong stage is noticed. The offsets worked out in the damage test depend on
  // the three elements and two stages given here.
  FileLevel file;
  file.elements.resize(3);
  file.currentStage = 1;
  file.links = {{2, 5}, {0x10001, 1}};
  FileStage first;
  first.ignoresWrongClicks = 1;
  first.zoomMode = 2;
  first.hidesObjectList = 1;
  first.stageScalar = 0.5f;
  first.introSound = 11;
  first.intro = {7, 1, 99, 0};
  first.picture = "harbour_bg.png";
  first.music = "music/harbour.wav";
  first.entry = {8, 0, 0, 0};
  first.entryLists[kEntryShow] = {0x0002};
  first.entryLists[kEntryUnlockTooltips] = {0, 1};
  first.timeOver = {9, 1, 0, 0};
  first.timeOverSound = 5;
  first.leave = {10, 0, 0, 1};
  first.exitLists[kExitUnlockParams] = {0x0001};
  first.ambient = {test::FileAmbient{300, 600, 12, 0}, test::FileAmbient{60, 60, 13, 1}};
  first.linkSounds = {14, 0xFFFF};
  first.finishedFlag = 1;
  FileStage second;
  second.takesMouse = 1;
  second.invertsDrag = 1;
  second.hidesToolbarSide = 1;
  second.startsAtTop = 1;
  second.spare16 = 0xABCD;
  second.linkSounds = {0xFFFF, 3};
  file.stages = {first, second};
  return file;
}

class LevelReaderTest : public test::LevelFixture {};

// Reads RichLevel once and compares the fields of the first stage one by one, then asks the level
// the questions that its current stage, the second, decides.
TEST_F(LevelReaderTest, ReadsTheLinksAndEachStageRecordAndCountsTheStages) {
  Game().ParamTotal = 4;
  TestLevel* level = Level(RichLevel());
  // The total starts at 4 instead of 0 to show that reading adds to it: the two stages bring it to
  // 6.
  EXPECT_EQ(Game().ParamTotal, 6);
  EXPECT_EQ(level->m_CurrentStage, 1);
  ASSERT_EQ(level->m_LinkCount, 2u);
  EXPECT_EQ(level->m_pLinks[1].element, 0x10001u);
  EXPECT_EQ(level->m_pLinks[1].level, 1u);

  const LevelStage* first = level->LevelStageAt(0);
  EXPECT_EQ(first->ignoresWrongClicks, 1);
  EXPECT_EQ(first->zoomMode, 2u);
  EXPECT_EQ(first->hidesObjectList, 1);
  EXPECT_EQ(first->stageScalar, 0.5f);
  EXPECT_EQ(first->introSound, 11);
  EXPECT_EQ(first->intro.text, 7);
  EXPECT_EQ(first->intro.repeat, 1);
  EXPECT_EQ(first->intro.spare, 99);
  EXPECT_STREQ(first->pictureName, "harbour_bg.png");
  EXPECT_STREQ(first->musicName, "music/harbour.wav");
  EXPECT_EQ(first->entry.text, 8);
  EXPECT_EQ(first->entryLists[kEntryShow]->Count(), 1);
  EXPECT_EQ(first->entryLists[kEntryShow]->Target(0), 2u);
  EXPECT_EQ(first->entryLists[kEntryUnlockTooltips]->Count(), 2);
  EXPECT_EQ(first->entryLists[kEntryHide]->Count(), 0);
  EXPECT_EQ(first->timeOver.text, 9);
  EXPECT_EQ(first->timeOverSound, 5);
  EXPECT_EQ(first->leave.shown, 1);
  EXPECT_EQ(first->exitLists[kExitUnlockParams]->Target(0), 1u);
  EXPECT_EQ(first->ambient[0].maxDelay, 600.0f);
  EXPECT_EQ(first->ambient[1].sound, 13);
  EXPECT_EQ(first->ambient[1].loop, 1);
  EXPECT_EQ(first->linkSounds[0], 14);
  EXPECT_EQ(first->finishedFlag, 1);
  // Not in the file.
  EXPECT_EQ(first->objective.text, 0);
  EXPECT_EQ(first->extra.text, 0);

  // The world's questions come from the current stage.
  EXPECT_TRUE(level->TakesMouse());
  EXPECT_TRUE(level->InvertsDrag());
  EXPECT_TRUE(level->HidesToolbarSide());
  EXPECT_TRUE(level->PausesHintCharge());
  EXPECT_TRUE(level->IsHintDisabled());
  EXPECT_TRUE(level->StartsAtTop());
  // Stage 0 hides the list and has zoom mode 2, so these two answers can only come out this way if
  // stage 1 is the one asked.
  EXPECT_FALSE(level->HidesObjectList());
  EXPECT_EQ(level->GetZoomMode(), kZoomFree);
  EXPECT_EQ(level->LevelStageAt(1)->linkSounds[1], 3);
}

// The two bytes appended to the description are one tail byte for each stage. They stand together
// after both base records, so a reader that took a tail straight after the first record would read
// the second one shifted by a byte.
TEST_F(LevelReaderTest, TheLevelClassesPartOfEachStageFollowsTheBasePartOfThemAll) {
  TestLevel* level = AddLevel(0);
  level->readsTails = true;
  const std::string bytes = test::LevelDescription(RichLevel()) + "\x07\x09";
  ASSERT_EQ(Read(level, bytes), RESULT_OK);
  EXPECT_EQ(level->tails, (std::vector<std::pair<uint32_t, uint8_t>>{{0, 7}, {1, 9}}));
  EXPECT_EQ(level->LevelStageAt(1)->finishedFlag, 0);
  // Without the last byte the second stage's tail is missing. The same level has just been read
  // successfully, so the stage count of 0 also shows that a failed read drops the earlier
  // description.
  EXPECT_EQ(Read(level, bytes.substr(0, bytes.size() - 1)), RESULT_FAILED);
  EXPECT_EQ(level->m_StageCount, 0u);
}

// Cuts the description at each length from the start of the level part up to one byte short of the
// whole. One level object takes all the attempts, so whatever a failed read left behind would meet
// the next one.
TEST_F(LevelReaderTest, EveryTruncationOfTheLevelPartFailsAndLeavesNoDescription) {
  size_t levelPart = 0;
  const std::string bytes = test::LevelDescription(RichLevel(), &levelPart);
  TestLevel* level = AddLevel(0);
  for (size_t length = levelPart; length < bytes.size(); ++length) {
    ASSERT_EQ(Read(level, bytes.substr(0, length)), RESULT_FAILED) << length;
    ASSERT_EQ(level->m_StageCount, 0u) << length;
    // The elements lie before the level part and are complete in each of these cuts, yet they have
    // to go as well when the rest fails.
    ASSERT_EQ(level->m_ElementCount, 0u) << length;
    ASSERT_EQ(level->m_pLinks, nullptr) << length;
  }
  // None of the failed reads may have added its stages to the total. The full read afterwards
  // shows that the level can still be loaded after so many failures.
  EXPECT_EQ(Game().ParamTotal, 0);
  EXPECT_EQ(Read(level, bytes), RESULT_OK);
}

// Each case takes a new RichLevel and spoils one thing in it, so a refusal can be put down to that
// change. With two stages the valid current stages are 0 and 1, which makes 2 the first one past
// the end. The unterminated picture fills all kStageNameBytes and leaves no room for the closing
// zero.
TEST_F(LevelReaderTest, RefusesStagesCountsAndNamesTheLevelCannotUse) {
  struct Case {
    const char* name;
    void (*change)(FileLevel*);
  } cases[] = {
      {"no stage", [](FileLevel* f) { f->stages.clear(); }},
      {"current stage past the stages", [](FileLevel* f) { f->currentStage = 2; }},
      {"negative current stage", [](FileLevel* f) { f->currentStage = -1; }},
      {"unterminated picture", [](FileLevel* f) { f->stages[0].picture = std::string(kStageNameBytes, 'a'); }},
      {"picture outside the data", [](FileLevel* f) { f->stages[0].picture = "../secret.png"; }},
      {"absolute music", [](FileLevel* f) { f->stages[1].music = "/etc/music.wav"; }},
      {"music on a drive", [](FileLevel* f) { f->stages[1].music = "C:music.wav"; }},
      // The camera divides by the reference size.
      {"zero reference width", [](FileLevel* f) { f->reference[0] = 0.0f; }},
      {"negative reference height", [](FileLevel* f) { f->reference[1] = -768.0f; }},
      {"NaN reference width", [](FileLevel* f) { f->reference[0] = std::numeric_limits<float>::quiet_NaN(); }},
      {"infinite reference height", [](FileLevel* f) { f->reference[1] = std::numeric_limits<float>::infinity(); }},
  };
  for (const Case& c : cases) {
    FileLevel file = RichLevel();
    c.change(&file);
    TestLevel* level = AddLevel(0);
    EXPECT_EQ(Read(level, test::LevelDescription(file)), RESULT_FAILED) << c.name;
    EXPECT_EQ(level->m_StageCount, 0u) << c.name;
  }
  // Counts that reach past the bytes left.
  size_t levelPart = 0;
  std::string bytes = test::LevelDescription(RichLevel(), &levelPart);
  for (uint32_t links : {0x10000000u, 0xFFFFFFFFu}) {
    std::string huge = bytes;
    const uint8_t word[4] = {static_cast<uint8_t>(links), static_cast<uint8_t>(links >> 8),
                             static_cast<uint8_t>(links >> 16), static_cast<uint8_t>(links >> 24)};
    // The link count is four bytes into the level part, lowest byte first. Only the count is
    // changed, so the bytes that follow still hold just two links.
    std::memcpy(&huge[levelPart + 4], word, 4);
    EXPECT_EQ(Read(AddLevel(0), huge), RESULT_FAILED) << links;
  }
}

// Level 1 gets two elements and one stage and is loaded first, so that level 0 can name things in
// it. In element and stage targets the level stands above the low byte and the index in it: 0x0102
// is element 2 of level 1, one past its last, and 0x0200 is level 2, where only 0 and 1 exist.
// Tooltip targets are plain panel indices, and one panel exists.
TEST_F(LevelReaderTest, ListTargetsAreCheckedAgainstTheWorldsScreens) {
  FileLevel file;
  file.elements.resize(2);
  AddPanel(0);
  Level(file, 1);
  struct Case {
    const char* name;
    size_t list;
    bool exit;
    uint32_t target;
    bool exists;
  } cases[] = {
      {"element of level 1", kEntryShow, false, 0x0101, true},
      {"element past the level's", kEntryShow, false, 0x0102, false},
      {"level past the levels", kEntryHide, false, 0x0200, false},
      {"panel 0", kEntryUnlockTooltips, false, 0, true},
      {"panel past the panels", kEntryLockTooltips, false, 1, false},
      {"stage of level 1", kExitUnlockParams, true, 0x0100, true},
      {"stage past level 1's", kExitUnlockParams, true, 0x0101, false},
  };
  for (const Case& c : cases) {
    FileLevel named;
    (c.exit ? named.stages[0].exitLists[c.list] : named.stages[0].entryLists[c.list]) = {c.target};
    // Level 0 is loaded again for each case with a single target in a single list. Level 1 names
    // nothing, so the check of the whole world has to agree with the check of level 0 alone.
    Level(named, 0);
    EXPECT_EQ(world.m_ppLevels[0]->ListTargetsExist(world), c.exists) << c.name;
    EXPECT_EQ(Succeeded(world.CheckLevelTargets()), c.exists) << c.name;
  }
}

// Helpers that write a level's state to memory and read it back. The current block, where wanted,
// follows the level block in the same stream, and Load has to be told the same choice as Save.
class LevelStateTest : public test::LevelFixture {
 protected:
  std::string Save(CScreenLayeredLevelBase* level, bool current) {
    std::string buffer(1 << 16, '\0');
    CUtilsStream_Memory stream(kStreamWrite, buffer.data(), buffer.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(level->SaveState(&stream), RESULT_OK);
    if (current) {
      EXPECT_EQ(level->SaveCurrentState(&stream), RESULT_OK);
    }
    // Cut to the bytes written, so that two saves can be compared as strings and a test can
    // shorten one by a byte.
    buffer.resize(static_cast<size_t>(stream.Tell()));
    return buffer;
  }
  TResult Load(CScreenLayeredLevelBase* level, const std::string& bytes, bool current) {
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    // The current block is tried only after the level block has been accepted, since it begins
    // where that one ends.
    if (Failed(level->LoadState(&stream, 101))) return RESULT_FAILED;
    return current ? level->LoadCurrentState(&stream, 101) : RESULT_OK;
  }
  // A level in play with texts queued, a stage message shown, a star on show and one collected.
  TestLevel* PlayedLevel(uint32_t index) {
    // The test has to set a star count of at least one before calling this, because the first star
    // is written to below. The values are moved away from those of a newly read level, so that a
    // field lost in saving or loading shows up in the comparison.
    TestLevel* level = Level(RichLevel(), index);
    level->PushText(3);
    level->PushText(4);
    level->m_State = kLevelStateFinished;
    level->m_StageFailed = 1;
    // This message is not part of the description, so after a load it can only have come from the
    // saved block.
    level->LevelStageAt(0)->extra = {21, 1, 5, 1};
    level->m_pElements[1].flags = kElementVisible | kElementFadingOut;
    level->m_pElements[1].fade = 0.25f;
    level->pickedElement = 2;
    // The stars have to be placed before one can be picked, and the first star's fade is set last
    // so that neither call overwrites it.
    level->PlaceStars();
    level->PickNextStar();
    level->m_pStars[0].fade = 0.5f;
    level->m_AmbientTimers[1] = {12.5f, 60.0f};
    level->LevelStageAt(1)->ambient[0].done = 1;
    return level;
  }
};

// Saving the loaded level again and comparing the bytes covers each saved field, including those
// not checked by name.
TEST_F(LevelStateTest, SavedBlocksReadBackIntoTheSameBytes) {
  SetGameParameters("[STARS]\nSTARS_COUNT_PER_LEVEL=3\n");
  TestLevel* played = PlayedLevel(0);
  ASSERT_EQ(played->m_StarCount, 3);
  ASSERT_NE(played->m_CurrentStar, kNoStar);
  const std::string saved = Save(played, true);

  // Built with the same star count as the saved level; the one further down starts with no stars
  // and has to take over three.
  TestLevel* fresh = Level(RichLevel(), 1);
  ASSERT_EQ(Load(fresh, saved, true), RESULT_OK);
  EXPECT_EQ(fresh->m_TextQueue.Count(), 2u);
  EXPECT_EQ(fresh->PeekText(), 3);
  EXPECT_EQ(fresh->LevelStageAt(0)->extra.text, 21);
  EXPECT_EQ(fresh->m_State, kLevelStateFinished);
  EXPECT_EQ(Save(fresh, true), saved);

  // A save of another star count replaces the stars.
  SetGameParameters("");
  TestLevel* starless = Level(RichLevel(), 2);
  ASSERT_EQ(starless->m_StarCount, 0);
  ASSERT_EQ(Load(starless, saved, true), RESULT_OK);
  EXPECT_EQ(starless->m_StarCount, 3);
  EXPECT_EQ(Save(starless, true), saved);

  // The level block alone forgets the star on show.
  ASSERT_EQ(Load(fresh, Save(played, false), false), RESULT_OK);
  EXPECT_EQ(fresh->m_CurrentStar, kNoStar);
}

// Patches single values in a good save and expects each result to be refused. For three elements,
// two queued texts and two stages the offsets come to 28 for layered, 40 for texts, 54 for
// stageCount, 158 for current and 180 for stars. A change to the saved layout or to RichLevel has
// to be followed here.
TEST_F(LevelStateTest, DamagedBlocksFailAndChangeNothingOfTheLevel) {
  SetGameParameters("[STARS]\nSTARS_COUNT_PER_LEVEL=3\n");
  TestLevel* played = PlayedLevel(0);
  const std::string saved = Save(played, true);
  // A star with element 0 would make the last check of the loop below pass even if the refused
  // stars had been taken.
  ASSERT_NE(played->m_pStars[0].element, 0);
  const size_t layered = 4 + 8 * 3;                  // element count, flags and fades
  const size_t texts = layered + 12;                 // after state, stage and intro text
  const size_t stageCount = texts + 4 + 2 * 4 + 2;   // after the queue and the two flags
  const size_t current = stageCount + 4 + 2 * 5 * 10;  // the current block
  const size_t stars = current + 4 + 2 * 9;            // snapshot count, then the timers
  // Returns a copy with four bytes replaced, lowest byte first, so saved itself stays good for the
  // next case; half does the same with two.
  const auto word = [](std::string bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  const auto half = [](std::string bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value);
    bytes[at + 1] = static_cast<char>(value >> 8);
    return bytes;
  };
  // Confirms that the offsets point at the two stages and the three stars before anything is
  // patched. The explicit lengths are needed because a string built from the literal alone would
  // end at its first zero byte.
  ASSERT_EQ(saved.substr(stageCount, 4), std::string("\x02\0\0\0", 4));
  ASSERT_EQ(saved.substr(stars, 2), std::string("\x03\0", 2));
  const float two = 2.0f;
  uint32_t twoBits;
  std::memcpy(&twoBits, &two, 4);
  // The stars begin with their count and the index of the one on show, two bytes each, so the
  // first record starts at stars + 4. Its fade is 16 bytes into the record and its element 20.
  // Index 3 is the first one past three stars, and likewise past three elements.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"one stage fewer", word(saved, stageCount, 1)},
      {"one stage more", word(saved, stageCount, 3)},
      {"state 5", word(saved, layered, 5)},
      {"current stage past the stages", word(saved, layered + 4, 2)},
      {"1025 texts", word(saved, texts, 1025)},
      {"texts past the bytes", word(saved, texts, 1000)},
      {"star on show past the stars", half(saved, stars + 2, 3)},
      {"star element past the elements", word(saved, stars + 4 + 20, 3)},
      {"star fade above 1", word(saved, stars + 4 + 16, twoBits)},
      {"stars past the bytes", half(saved, stars, 0xFFFF)},
      {"cut in the stars", saved.substr(0, saved.size() - 1)},
  };
  for (const Case& c : cases) {
    TestLevel* fresh = Level(RichLevel(), 1);
    // One text that no save contains: if it is still alone in the queue after the load, the queue
    // was not touched.
    fresh->PushText(42);
    EXPECT_EQ(Load(fresh, c.bytes, true), RESULT_FAILED) << c.name;
    // Comparing the bytes before the current block tells which block was damaged. When only the
    // stars were, the level block has already been loaded by the time of the refusal, so its queue
    // and state are not expected to stay.
    if (c.bytes.substr(0, current) != saved.substr(0, current)) {
      // The level's block was the damaged one: its queue and state stay.
      EXPECT_EQ(fresh->m_TextQueue.Count(), 1u) << c.name;
      EXPECT_EQ(fresh->m_State, kLevelStatePlaying) << c.name;
    }
    // Stars of a refused block are never taken.
    EXPECT_EQ(fresh->m_CurrentStar, kNoStar) << c.name;
    EXPECT_EQ(fresh->m_pStars[0].element, 0) << c.name;
  }
}

}  // namespace

namespace {

TEST_F(LevelReaderTest, TheCameraIsDraggedOnlyInAFreeZoomThatCanZoomAndWithoutTheMouse) {
  struct Case {
    uint32_t zoomMode;
    float worldMaxZoom;
    uint8_t takesMouse;
    bool draggable;
  } cases[] = {
      {kZoomFree, 2.0f, 0, true},
      {kZoomFree, 1.0f, 0, false},  // the level's 0 means the world's maximum
      {kZoomFit, 2.0f, 0, false},
      {kZoomFree, 2.0f, 1, false},
  };
  // The first case meets all the conditions, and each of the others breaks just one: the zoom
  // range, the zoom mode or the mouse. The world's maximum is set before the level is read, since
  // the level gives none of its own.
  for (const Case& c : cases) {
    FileLevel file;
    file.stages[0].zoomMode = c.zoomMode;
    file.stages[0].takesMouse = c.takesMouse;
    Game().MaxZoom = c.worldMaxZoom;
    EXPECT_EQ(Level(file)->IsCameraDraggable(), c.draggable) << c.zoomMode << " " << c.worldMaxZoom;
  }
}

}  // namespace
