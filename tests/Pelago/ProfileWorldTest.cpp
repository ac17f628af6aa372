// The world's profile slots over the sample data: the starting profile, saves read back, damaged
// saves refused without a change (the refusals' lines are issued with the log off), and play time.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/TempFolder.h"

namespace pelago_test {
namespace {

// Offsets in a profile file of the sample: its six levels' times (six bytes each) come before the
// current level.
constexpr uint32_t kSampleLevels = 6;
constexpr size_t kAtStarted = 18, kAtPlayPart = 21, kAtPlayMinutes = 25, kAtOptionCount = 41;
// 54 is the option bytes' offset, 45, plus the nine options the save writes. With six levels the
// current level is at 90 and the waiting text at 123.
constexpr size_t kAtCurrentLevel = 54 + 6 * kSampleLevels, kAtWaitingText = kAtCurrentLevel + 33;


void Put32(std::string* bytes, size_t at, uint32_t value) { std::memcpy(bytes->data() + at, &value, 4); }

// Adds to the sample world a good save to damage, and a way to mark the state a refused load must
// leave alone.
class ProfileWorld : public SampleWorldFixture {
 protected:
  // The starting profile as the world saves it to slot 0, started set.
  std::string StartedSave() {
    // Overwrites slot 0's record and the world's level members, so a test calls this before
    // MarkState and not after it.
    EXPECT_EQ(world->OnLoadVirginProfile(0), RESULT_OK);
    Game().ProfileRecords[0].started = 1;
    EXPECT_EQ(world->SaveProfileSlot(0), RESULT_OK);
    return test::ReadFileBytes(SampleSlotPath(0));
  }
  // Slot 1's record and the level members set to values no file holds.
  void MarkState() {
    // The level members belong to the world and not to a slot, so a load of any slot could change
    // them. Levels 11 and 12 lie beyond the sample's six.
    ProfileRecord& record = Game().ProfileRecords[1];
    record.started = 7;
    record.playTimePart = 123.0f;
    record.playMinutes = 9;
    record.options[0] = 0xAB;
    world->m_CurrentLevel = 11;
    world->m_PendingLevel = 12;
    world->m_PendingStage = 13;
    world->m_WrongClickCount = 14;
    world->m_CameraZoom = 15.0f;
  }
  // The name goes into each message, to tell which case or which cut length changed the state.
  void ExpectStateMarked(const std::string& name) {
    const ProfileRecord& record = Game().ProfileRecords[1];
    EXPECT_EQ(record.started, 7) << name;
    EXPECT_EQ(record.playTimePart, 123.0f) << name;
    EXPECT_EQ(record.playMinutes, 9) << name;
    EXPECT_EQ(record.options[0], 0xAB) << name;
    EXPECT_EQ(world->m_CurrentLevel, 11) << name;
    EXPECT_EQ(world->m_PendingLevel, 12) << name;
    EXPECT_EQ(world->m_PendingStage, 13) << name;
    EXPECT_EQ(world->m_WrongClickCount, 14) << name;
    EXPECT_EQ(world->m_CameraZoom, 15.0f) << name;
  }
};

TEST_F(ProfileWorld, StartingProfileSavesAndReadsBackByteIdentical) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  // No slot has a file: each keeps "none" from the start.
  for (const ProfileRecord& record : Game().ProfileRecords) {
    EXPECT_TRUE(IsNoTime(record.playTimePart, record.playMinutes, record.playHours));
  }
  ProfileRecord& record = Game().ProfileRecords[0];
  // The stamp, click time and zoom get values unlike the starting ones, so the checks below show
  // which of them the starting profile resets and which it keeps.
  record.stamped = 1;
  world->m_WrongClickTime = 3.0f;
  world->m_CameraZoom = 2.0f;
  ASSERT_EQ(world->OnLoadVirginProfile(0), RESULT_OK);
  EXPECT_EQ(world->m_CurrentLevel, -1);
  EXPECT_EQ(world->m_PendingLevel, -1);
  EXPECT_EQ(world->m_PendingStage, -1);
  EXPECT_EQ(world->m_WrongClickTime, 60.0f);
  EXPECT_EQ(world->m_WrongClickCount, 1);
  EXPECT_EQ(world->m_CameraZoom, -1.0f);
  // The play time goes from "none" to zero: the slot now has a profile, though nothing has been
  // played.
  EXPECT_EQ(record.playTimePart, 0.0f);
  EXPECT_EQ(record.playMinutes, 0);
  EXPECT_EQ(record.stamped, 1);  // the slot's stamp stays

  ASSERT_EQ(world->SaveProfileSlot(0), RESULT_OK);
  const std::string first = test::ReadFileBytes(SampleSlotPath(0));
  // The save is written to a temporary file beside the slot's and then takes its place, so none
  // may remain after success.
  EXPECT_FALSE(std::filesystem::exists(SampleSlotPath(0) + ".tmp"));
  // Loading and saving again must give the same bytes, so nothing the file holds is lost or
  // altered on the way through the world.
  ASSERT_EQ(world->LoadProfileSlot(0, true), RESULT_OK);
  ASSERT_EQ(world->SaveProfileSlot(0), RESULT_OK);
  EXPECT_EQ(test::ReadFileBytes(SampleSlotPath(0)), first);
  EXPECT_EQ(world->SaveCurrentProfile(2), RESULT_OK);
  EXPECT_TRUE(std::filesystem::exists(SampleSlotPath(2)));
  ASSERT_TRUE(EndWorld());
}

// The world's start reads each slot's record but not its game.
TEST_F(ProfileWorld, TheStartReadsEachSlotsSummary) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ASSERT_EQ(world->OnLoadVirginProfile(0), RESULT_OK);
  Game().ProfileRecords[0].started = 1;
  Game().ProfileRecords[0].playMinutes = 7;
  // Part of the saved game and not of the slot's record, this count shows after the restart
  // whether the start loaded more than the record.
  world->m_WrongClickCount = 9;
  ASSERT_EQ(world->SaveProfileSlot(0), RESULT_OK);
  // The second start has to take the values from the file, as the first world has ended.
  ASSERT_TRUE(EndWorld());

  ASSERT_EQ(StartWorld(), RESULT_OK);
  EXPECT_EQ(Game().ProfileRecords[0].started, 1);
  EXPECT_EQ(Game().ProfileRecords[0].playMinutes, 7);
  EXPECT_NE(world->m_WrongClickCount, 9);
  EXPECT_TRUE(IsNoTime(Game().ProfileRecords[1].playTimePart, Game().ProfileRecords[1].playMinutes,
                       Game().ProfileRecords[1].playHours));
  ASSERT_TRUE(EndWorld());
}

TEST_F(ProfileWorld, ReplayAndResetSlots) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  Game().PlayMode = kPlayReplay;
  // In a replay the save reports success but writes nothing, so the caller sees no error.
  EXPECT_EQ(world->SaveCurrentProfile(1), RESULT_OK);
  EXPECT_FALSE(std::filesystem::exists(SampleSlotPath(1)));

  Game().PlayMode = kPlayStory;
  const std::string saved = StartedSave();
  // Four characters, so the terminating zero is copied too.
  std::char_traits<char16_t>::copy(Game().ProfileNames[0], u"Ann", 4);
  Game().ProfileRecords[0].options[3] = 5;
  Game().ProfileRecords[0].stamped = 1;
  // The reset empties the slot's file and clears its name, options and started flag, but keeps the
  // stamp. The play time goes back to "none", unlike the zero a starting profile gets.
  EXPECT_EQ(world->ResetProfileSlot(0, true), RESULT_OK);
  EXPECT_EQ(test::ReadFileBytes(SampleSlotPath(0)), "");
  EXPECT_EQ(Game().ProfileNames[0][0], 0);
  const ProfileRecord& record = Game().ProfileRecords[0];
  EXPECT_EQ(record.started, 0);
  EXPECT_EQ(record.options[3], 0);
  EXPECT_EQ(record.stamped, 1);
  EXPECT_TRUE(IsNoTime(record.playTimePart, record.playMinutes, record.playHours));
  // The empty file is refused at its version.
  EXPECT_EQ(world->LoadProfileSlot(0, false), RESULT_FAILED);
  ASSERT_TRUE(EndWorld());
}

struct DamagedSave {
  const char* name;
  std::function<void(std::string*)> damage;
  bool read;
};

// The instantiation below gives no name function, so its tests are only numbered and this text
// tells which case failed.
void PrintTo(const DamagedSave& c, std::ostream* out) { *out << c.name; }

// ProfileWorld is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ProfileDamage : public ProfileWorld, public ::testing::WithParamInterface<DamagedSave> {};

// The damaged copy of slot 0's save goes into slot 1, whose record and the level members are
// marked just before the load. The marks are checked only after a refusal, since a load that
// succeeds may replace them.
TEST_P(ProfileDamage, IsReadOrChangesNothing) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  std::string bytes = StartedSave();
  GetParam().damage(&bytes);
  test::WriteFileBytes(SampleSlotPath(1), bytes);
  MarkState();
  EXPECT_EQ(Succeeded(world->LoadProfileSlot(1, true)), GetParam().read);
  if (!GetParam().read) ExpectStateMarked(GetParam().name);
  ASSERT_TRUE(EndWorld());
}

// OptionCount12 claims 12 option bytes where the file has nine, so everything after them is read
// three bytes late and the file ends too soon. Level 6 is one past the last, and 0xFFFFFFFE is -2.
// A waiting text of -5 and a cleared started flag do not make a save unreadable.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDamage,
    ::testing::Values(
        DamagedSave{"Version", [](std::string* b) { (*b)[0] = 100; }, false},
        DamagedSave{"Levels", [](std::string* b) { Put32(b, 2, 1); }, false},
        DamagedSave{"Panels", [](std::string* b) { Put32(b, 6, 1); }, false},
        DamagedSave{"Elements", [](std::string* b) { Put32(b, 10, 1); }, false},
        DamagedSave{"Params", [](std::string* b) { Put32(b, 14, 1); }, false},
        DamagedSave{"OptionCountNegative", [](std::string* b) { Put32(b, kAtOptionCount, 0xFFFFFFFF); }, false},
        DamagedSave{"OptionCount12", [](std::string* b) { Put32(b, kAtOptionCount, 12); }, false},
        DamagedSave{"OptionCountHuge", [](std::string* b) { Put32(b, kAtOptionCount, 0x7FFFFFFF); }, false},
        DamagedSave{"PlayPartNaN", [](std::string* b) { Put32(b, kAtPlayPart, 0x7FC00000); }, false},
        DamagedSave{"PlayPartNegative", [](std::string* b) { Put32(b, kAtPlayPart, std::bit_cast<uint32_t>(-1.0f)); },
                    false},
        DamagedSave{"PlayPartHuge", [](std::string* b) { Put32(b, kAtPlayPart, std::bit_cast<uint32_t>(1e30f)); },
                    false},
        DamagedSave{"PlayMinutes61", [](std::string* b) { (*b)[kAtPlayMinutes] = 61; }, false},
        DamagedSave{"CurrentLevelCount", [](std::string* b) { Put32(b, kAtCurrentLevel, kSampleLevels); }, false},
        DamagedSave{"CurrentLevelMinus2", [](std::string* b) { Put32(b, kAtCurrentLevel, 0xFFFFFFFE); }, false},
        DamagedSave{"TimerBlockCut", [](std::string* b) { b->pop_back(); }, false},
        DamagedSave{"WaitingTextMinus5", [](std::string* b) { Put32(b, kAtWaitingText, 0xFFFFFFFB); }, true},
        DamagedSave{"NotStarted", [](std::string* b) { (*b)[kAtStarted] = 0; }, true}));

// A started save cut anywhere is refused and changes nothing.
TEST_F(ProfileWorld, EveryPrefixOfASaveChangesNothing) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  const std::string bytes = StartedSave();
  for (size_t length = 0; length < bytes.size(); ++length) {
    test::WriteFileBytes(SampleSlotPath(1), bytes.substr(0, length));
    // Marked again for each length, so a change made by one cut is not reported for all the later
    // ones.
    MarkState();
    // The last length lacks a single byte, so the load may not touch the record or the level
    // members until it has read to the end.
    EXPECT_EQ(world->LoadProfileSlot(1, true), RESULT_FAILED) << length;
    ExpectStateMarked(std::to_string(length));
  }
  ASSERT_TRUE(EndWorld());
}

TEST_F(ProfileWorld, WaitingTextOfNoStringIsMissing) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  std::string bytes = StartedSave();
  // 0xFFFFFFFB is -5 as a signed 32-bit value. The load succeeds and the popup keeps the index as
  // it was read.
  Put32(&bytes, kAtWaitingText, 0xFFFFFFFB);
  test::WriteFileBytes(SampleSlotPath(1), bytes);
  ASSERT_EQ(world->LoadProfileSlot(1, true), RESULT_OK);
  EXPECT_EQ(world->m_pPopupWaiting->GetStringIndex(), -5);
  ASSERT_TRUE(EndWorld());
}

TEST_F(ProfileWorld, PlayTimeCountsOnlyInAStoryLevel) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ProfileRecord& record = Game().ProfileRecords[0];
  // A whole minute in one step: counted even once, it would turn "none" into one minute and fail
  // the check below.
  Data().timeFactor = 1800.0;
  Game().PlayMode = kPlayStory;
  world->AddPlayTime(0);  // no current level: nothing
  EXPECT_TRUE(IsNoTime(record.playTimePart, record.playMinutes, record.playHours));
  ASSERT_TRUE(EndWorld());
}

TEST(ProfileStamp, ClearsAndFillsTheLocalTime) {
  ProfileRecord record = {};
  // Neither value can be a present date, so the range checks pass only if the stamp replaces both.
  // The year check relies on the machine's clock being set.
  record.stampYear = 1;
  record.stampMonth = 99;
  CPelagoWorld::StampProfileDate(&record);
  EXPECT_EQ(record.stamped, 1);
  EXPECT_GE(record.stampYear, 2024);
  EXPECT_GE(record.stampMonth, 1);
  EXPECT_LE(record.stampMonth, 12);
  EXPECT_GE(record.stampDay, 1);
  EXPECT_LE(record.stampDay, 31);
  EXPECT_LE(record.stampHour, 23);
  EXPECT_LE(record.stampMinute, 59);
}

}  // namespace
}  // namespace pelago_test
