// The gallery's description and saved round read back: the fields in the file's order, the files
// and blocks refused for their counts, indices and values, and every short read.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "ShootFixture.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace pelago_test {
namespace {

// Feeds descriptions and saved blocks held in memory to the level, then checks the result code and
// the level's own fields. The description tests work on a level that MakeLevel creates beside the
// started world, while the saved-round tests use the one that Start sets going. Both are reached
// through the fixture's level pointer, so the helpers act on whichever was set last. StartWorld
// has to succeed before MakeLevel, which builds its level on the world's data.
class ShootReader : public ShootWorld {
 protected:
  TResult Read(const std::string& bytes) {
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    // ASSERT_EQ returns without a value and so cannot stand in a function that returns one. A
    // failed open is recorded here and the read still runs.
    EXPECT_EQ(stream.Open(), RESULT_OK);
    return level->ReadReleaseData(&stream);
  }
  // A fresh level of its own in the started world, not installed.
  void MakeLevel() {
    // The assignment destroys the previous level without calling Release, so a test that makes
    // several levels releases each one before coming back here.
    reader = std::make_unique<CScreenLayeredLevelShoot>(&Data(), 0);
    level = reader.get();
    ASSERT_EQ(level->Create(), RESULT_OK);
  }
  void TearDown() override {
    // Tests that use Start alone never fill reader. Where there is one, it goes before the world
    // whose data it was built on.
    if (reader != nullptr) reader->Release();
    reader.reset();
    ShootWorld::TearDown();
  }
  // The level's current block, or its base's part alone.
  std::string SaveBlock(bool baseOnly = false) {
    // Room for 65536 bytes. A block that outgrew this would fail the save expectation below
    // instead of growing the string.
    std::string bytes(1 << 16, '\0');
    CUtilsStream_Memory stream(kStreamWrite, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    // The qualified name bypasses the override, so the base writes its part alone. Its length is
    // the offset at which the gallery's own bytes begin in a full block.
    EXPECT_EQ(baseOnly ? level->CScreenLayeredLevelBase::SaveCurrentState(&stream) : level->SaveCurrentState(&stream),
              RESULT_OK);
    // The stream's position after the save is the number of bytes written, so the unused tail of
    // the buffer is cut off here.
    bytes.resize(static_cast<size_t>(stream.Tell()));
    return bytes;
  }
  TResult LoadBlock(const std::string& bytes) {
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    return level->LoadCurrentState(&stream, 0);
  }

  std::unique_ptr<CScreenLayeredLevelShoot> reader;
};

TEST_F(ShootReader, TheGalleryReadsBackAsWritten) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  MakeLevel();
  ShootFile file = GalleryFile();
  ShootFileStage& s = file.stages[0];
  s.picture = "art\\sh_targets.png";
  // The two kinds get different help texts, so a record taken from the wrong kind would show.
  s.kinds[0].helpText = 31;
  s.kinds[1].helpText = 32;
  s.loseText = 40;
  s.loseTextOff = 1;
  s.hintsOnWin = 2;
  s.nextLevel = 5;
  ASSERT_EQ(Read(ShootDescription(file)), RESULT_OK);
  ASSERT_EQ(level->m_SlotCount, 6u);
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(level->m_pSlots[i].element, static_cast<int32_t>(i + 3));
    EXPECT_EQ(level->m_pSlots[i].enabled, 1);
  }
  EXPECT_EQ(level->m_ScoreAnchor.x, 450.0f);
  EXPECT_EQ(level->m_ScoreAnchor.y, 60.0f);
  EXPECT_EQ(level->m_ScoreAnchor.z, 0.0f);
  const ShootStage& stage = *level->ShootStageAt(0);
  EXPECT_STREQ(stage.picture, "art\\sh_targets.png");
  EXPECT_EQ((std::vector<int>{stage.minSpawnDelay, stage.maxSpawnDelay, stage.spawnBound, stage.minLifetime,
                              stage.maxLifetime}),
            (std::vector<int>{1, 2, 3, 2, 4}));
  EXPECT_EQ((std::vector<int32_t>{stage.nextStage, stage.nextLevel, stage.target, stage.solvePoints, stage.losingScore,
                                  stage.loseText}),
            (std::vector<int32_t>{-1, 5, 100, 40, -30, 40}));
  EXPECT_EQ(stage.solvePopupSeconds, 1.0f);
  EXPECT_EQ((std::vector<int>{stage.buttonSound, stage.missSound, stage.winSound, stage.loseTextOff, stage.hintsOnWin}),
            (std::vector<int>{kButtonSound, kMissSound, kWinSound, 1, 2}));
  ASSERT_EQ(stage.kindCount, 2);
  // The second kind is the one compared: a field of the wrong width in the first kind's record
  // would shift every value here.
  const ShootKind& bomb = stage.kinds[1];
  EXPECT_EQ(bomb.escapePoints, 0);
  EXPECT_EQ(bomb.hitPoints, -20);
  EXPECT_EQ(bomb.burstKind, 3);
  EXPECT_EQ(bomb.hitSound, kBombSound);
  // The float is stored and read back without arithmetic, so exact equality holds even for a value
  // like 0.3 that has no exact binary form.
  EXPECT_EQ(bomb.appearSeconds, 0.3f);
  EXPECT_EQ(bomb.vanishSeconds, 0.4f);
  EXPECT_EQ(bomb.helpText, 32);
  EXPECT_EQ(bomb.helpSlot, 4);  // last of the kind's 30 bytes
  EXPECT_EQ(std::vector<uint8_t>(stage.slotKinds, stage.slotKinds + 6), (std::vector<uint8_t>{0, 0, 0, 0, 1, 1}));
}

// Each row changes a valid file in one respect, and limits are tried from both sides where
// possible: 255 slots pass and 256 fail, 16 x 16 = 256 grid places pass and 17 x 16 = 272 fail.
// The gallery has slots 0 to 5 and kinds 0 and 1, so slot 6 and kind 2 are the first indices past
// their tables. An index that nothing uses, such as the kind of a disabled slot, may be out of
// range.
TEST_F(ShootReader, FilesWhoseCountsOrIndicesReachPastTheirTablesAreRefused) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  const struct {
    const char* name;
    std::function<void(ShootFile&)> change;
    bool read;
  } cases[] = {
      {"255 slots", [](ShootFile& f) { f.slots.resize(255, {3, 1}), f.stages[0].slotKinds.resize(255, 0); }, true},
      {"256 slots", [](ShootFile& f) { f.slots.resize(256, {3, 1}), f.stages[0].slotKinds.resize(256, 0); }, false},
      {"a 16 x 16 grid", [](ShootFile& f) { f.stages[0].grid = 1, f.stages[0].columns = 16, f.stages[0].rows = 16; },
       true},
      {"a 17 x 16 grid",
       [](ShootFile& f) { f.stages[0].grid = 1, f.stages[0].columns = 17, f.stages[0].rows = 16; }, false},
      {"a slot past the elements", [](ShootFile& f) { f.slots[2].element = 9; }, false},
      {"a negative slot element", [](ShootFile& f) { f.slots[2].element = -1; }, false},
      {"an enabled slot of no kind", [](ShootFile& f) { f.stages[0].slotKinds[5] = 2; }, false},
      {"a disabled slot of no kind", [](ShootFile& f) { f.stages[0].slotKinds[5] = 2, f.slots[5].enabled = 0; }, true},
      {"a used help slot past the slots", [](ShootFile& f) { f.stages[0].kinds[1].helpSlot = 6, f.stages[0].kinds[1].helpText = 2; },
       false},
      {"an unused help slot past the slots", [](ShootFile& f) { f.stages[0].kinds[1].helpSlot = 6; }, true},
      {"burst kind 7", [](ShootFile& f) { f.stages[0].kinds[0].burst = 7; }, true},
      {"burst kind 8", [](ShootFile& f) { f.stages[0].kinds[0].burst = 8; }, false},
      {"a picture outside the data folder", [](ShootFile& f) { f.stages[0].picture = "..\\x.png"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLevel();
    ShootFile file = GalleryFile();
    c.change(file);
    EXPECT_EQ(Read(ShootDescription(file)), c.read ? RESULT_OK : RESULT_FAILED);
    // A refused file leaves no description behind.
    if (!c.read) {
      // Both counts are unsigned, so one comparison of their sum covers the two.
      EXPECT_EQ(level->m_SlotCount + level->m_StageCount, 0u);
    }
    reader->Release();
  }
}

TEST_F(ShootReader, EveryShortFileIsRefused) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ShootFile file = GalleryFile();
  // A second stage makes the cuts fall inside a later stage's record too, and on the border
  // between two.
  file.stages.push_back(file.stages[0]);
  const std::string whole = ShootDescription(file);
  test::FileLevel base = file.level;
  // The base part must describe two stages as well, or its length would not match the base part of
  // the whole file.
  base.stages.resize(2);
  const size_t from = test::LevelDescription(base).size();
  // The first cut keeps the base part and no gallery byte, the last one lacks a single byte.
  for (size_t n = from; n < whole.size(); ++n) {
    MakeLevel();
    EXPECT_EQ(Read(whole.substr(0, n)), RESULT_FAILED) << n;
    reader->Release();
  }
  MakeLevel();
  // The uncut file is read last to show that the refusals came from the missing bytes and not from
  // a bad value.
  EXPECT_EQ(Read(whole), RESULT_OK);
}

TEST_F(ShootReader, TheRoundSavesSixteenBytesAPlaceAndLoadsBackWhole) {
  const struct {
    uint8_t grid, columns, rows;
    size_t places;
  } cases[] = {{0, 0, 0, 6}, {1, 3, 2, 6}, {1, 4, 3, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.places);
    ShootFile file = GalleryFile();
    file.stages[0].grid = c.grid;
    file.stages[0].columns = c.columns;
    file.stages[0].rows = c.rows;
    ASSERT_NE(Start(file, 7), nullptr);
    // Runs the round on, so that the block holds more than the values a fresh round starts with.
    Frames(200);
    level->m_Score = 30;
    const std::string saved = SaveBlock();
    // Sixteen bytes a place, then 21 bytes of round state and two charges of four bytes each: 6
    // places give 96 + 29 = 125, 12 places give 192 + 29 = 221.
    EXPECT_EQ(saved.size() - SaveBlock(true).size(), 16 * c.places + 4 + 1 + 10 + 6 + 8);
    // Without the reset the load would find its own values already in place and prove nothing.
    level->ResetRound(true);
    ASSERT_EQ(LoadBlock(saved), RESULT_OK);
    EXPECT_EQ(level->m_Score, 30);
    // Saving again compares everything the block holds, not just the score.
    EXPECT_EQ(SaveBlock(), saved);
    EndWorld();
  }
}

TEST_F(ShootReader, ARoundBlockWithAnEntryOrAChargeNoRoundCanHoldIsRefusedAndChangesNothing) {
  ShootFile file = GalleryFile();
  // Leaves slot 5 inside the table but disabled, which the row writing \x05 relies on.
  file.slots[5].enabled = 0;
  ASSERT_NE(Start(file), nullptr);
  const size_t entries = SaveBlock(true).size();
  const struct {
    const char* name;
    // Counted from the first place's entry. Within an entry the slot is byte 0, the progress bytes
    // 4 to 7 and the state bytes 12 to 15, so 16 + 12 is the second place's state.
    size_t at;
    // Built with an explicit length, since the zero bytes would otherwise end the string early.
    // Numbers are little-endian: 00 00 C0 3F is 0x3FC00000, the float 1.5.
    std::string bytes;
    bool loads;
  } cases[] = {
      {"a free place", 0, std::string("\xFF", 1), true},
      {"an enabled slot", 0, std::string("\x04", 1), true},
      {"a disabled slot", 0, std::string("\x05", 1), false},
      {"a slot past the table", 0, std::string("\x06", 1), false},
      {"state 3", 12, std::string("\x03\0\0\0", 4), true},
      {"state 4", 12, std::string("\x04\0\0\0", 4), false},
      {"progress 1.5", 4, std::string("\0\0\xC0\x3F", 4), false},
      {"progress -0.5", 4, std::string("\0\0\0\xBF", 4), false},
      {"progress NaN", 4, std::string("\0\0\xC0\x7F", 4), false},
      {"a free place's own state", 16 + 12, std::string("\x09\0\0\0", 4), true},
      // The charges after the six places and the round's 21 bytes: the rule counts down only a
      // finite charge of 0 or more.
      {"a solve charge of 0", 6 * 16 + 21, std::string("\0\0\0\0", 4), true},
      {"a solve charge NaN", 6 * 16 + 21, std::string("\0\0\xC0\x7F", 4), false},
      {"an endless solve charge", 6 * 16 + 21, std::string("\0\0\x80\x7F", 4), false},
      {"a skip charge below 0", 6 * 16 + 25, std::string("\0\0\x80\xBF", 4), false},
  };
  level->m_Score = 20;
  // The first place holds a target of slot 4, the second is free.
  level->m_pEntries[0] = ShootEntry{4, {}, 0.5f, 3, {}, kTargetShown};
  // A free place's other bytes are not checked, so state 9 loads here although state 4 is refused
  // in the occupied first place.
  level->m_pEntries[1].slot = kFreePlace;
  const std::string saved = SaveBlock();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string block = saved;
    // Replaces as many bytes as it inserts, so the block keeps its length and a refusal can come
    // from the value alone.
    block.replace(entries + c.at, c.bytes.size(), c.bytes);
    // The saved score is 20. Setting 50 before each load shows which happened: 20 means the block
    // was taken, 50 that a refused one left the round alone.
    level->m_Score = 50;
    EXPECT_EQ(LoadBlock(block), c.loads ? RESULT_OK : RESULT_FAILED);
    EXPECT_EQ(level->m_Score, c.loads ? 20 : 50);
  }
  for (size_t n = entries; n < saved.size(); ++n) EXPECT_EQ(LoadBlock(saved.substr(0, n)), RESULT_FAILED) << n;
}

}  // namespace
}  // namespace pelago_test
