// The game's flow over the sample data with scripted levels: level and stage requests, new,
// continued and replayed games, the end of the story with its best time, and what the quit saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Pelago/MoreBonus.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ProfileFile.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "ScriptedLevel.h"
#include "TarnelUtils/UtilsMemory.h"
#include "Tarnel3D/3DContainer.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "support/TestMenusManager.h"
#include "support/TempFolder.h"

namespace pelago_test {
namespace {

constexpr char kStartingProfileEntry[] = "_raw.full.Win32/_profile.full.raw";
constexpr size_t kAtCompleted = 19;


// A level that counts how often it was made to leave its stage.
class CountingLevel : public CScreenLayeredLevelBase {
 public:
  CountingLevel(CWorldData* world, uint16_t index) : CScreenLayeredLevelBase(world, index) {}
  TResult AllocateStages(uint32_t) override { return RESULT_FAILED; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
  void LeaveStage() override { ++leaves; }

  int leaves = 0;
};

struct Time {
  float part;
  uint8_t minutes, hours;
};

void SetPlayTime(ProfileRecord* record, Time time) {
  record->playTimePart = time.part;
  record->playMinutes = time.minutes;
  record->playHours = time.hours;
}

void SetBestTime(ProfileRecord* record, Time time) {
  record->bestTimePart = time.part;
  record->bestMinutes = time.minutes;
  record->bestHours = time.hours;
}

void ExpectBestTime(const ProfileRecord& record, Time time, const char* name) {
  EXPECT_EQ(record.bestTimePart, time.part) << name;
  EXPECT_EQ(record.bestMinutes, time.minutes) << name;
  EXPECT_EQ(record.bestHours, time.hours) << name;
}

// Takes every queued message, the quit message of a QuitGame included.
void DrainMessages() {
  platform::WindowMessage message{};
  while (platform::PeekMessageW(&message)) {
  }
}

class FlowWorld : public SampleWorldFixture {
 protected:
  // Scripted levels in place of the sample's, each slot given a level time per level.
  void AddLevels(uint32_t count) {
    std::vector<CScreenLayeredLevelBase*> levels;
    for (uint32_t i = 0; i < count; ++i) levels.push_back(new CountingLevel(&Data(), static_cast<uint16_t>(i)));
    // In place of the sample's story, and without its panels, which name the harbour's elements.
    InstallLevels(world, levels, -1);
    InstallPanels(world, {});
    world->m_FirstLevel = 0;
    for (ProfileRecord& record : Game().ProfileRecords) {
      MemoryFree(record.levelTimes, __FILE__, __LINE__);
      record.levelTimes = static_cast<LevelTime*>(MemoryCalloc(count, sizeof(LevelTime), __FILE__, __LINE__));
      ASSERT_NE(record.levelTimes, nullptr);
      for (uint32_t i = 0; i < count; ++i) {
        SetNoTime(&record.levelTimes[i].part, &record.levelTimes[i].minutes, &record.levelTimes[i].hours);
      }
    }
  }
  CountingLevel& Level(int i) { return *static_cast<CountingLevel*>(world->m_ppLevels[i]); }

  // A world of count scripted levels whose starting profile has as many level times, written
  // by a first world and put into the archive in place of the sample's.
  void StartWithStartingProfile(uint32_t count) {
    ASSERT_EQ(StartWorld(), RESULT_OK);
    ASSERT_NO_FATAL_FAILURE(AddLevels(count));
    ProfileRecord& record = Game().ProfileRecords[0];
    SetPlayTime(&record, {0.0f, 0, 0});
    for (uint32_t i = 0; i < count; ++i) record.levelTimes[i] = {0.0f, 0, 0};
    ASSERT_EQ(world->SaveProfileSlot(0), RESULT_OK);
    const std::string profile = test::ReadFileBytes(SampleSlotPath(0));
    ASSERT_TRUE(EndWorld());
    std::filesystem::remove(SampleSlotPath(0));
    const std::string original = data.EntryData(kStartingProfileEntry);
    uint32_t nameLength = 0;
    std::memcpy(&nameLength, original.data() + 2, 4);
    ASSERT_TRUE(data.ReplaceEntry(kStartingProfileEntry, original.substr(0, 6 + nameLength) + profile));
    ASSERT_EQ(StartWorld(), RESULT_OK);
    ASSERT_NO_FATAL_FAILURE(AddLevels(count));
  }

  // Slot 0 saved from the world with these level members and started byte.
  std::string SaveSlot(int32_t current, int32_t pending, uint8_t started) {
    world->m_CurrentLevel = current;
    world->m_PendingLevel = pending;
    world->m_PendingStage = -1;
    ProfileRecord& record = Game().ProfileRecords[0];
    SetPlayTime(&record, {30.0f, 4, 0});
    record.levelTimes[0] = {0.0f, 0, 0};
    record.started = started;
    EXPECT_EQ(world->SaveProfileSlot(0), RESULT_OK);
    return test::ReadFileBytes(SampleSlotPath(0));
  }
};

TEST_F(FlowWorld, LevelAndStageRequests) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ASSERT_NO_FATAL_FAILURE(AddLevels(3));
  Level(2).m_Available = 0;
  struct Case {
    const char* name;
    int32_t current, pendingStage;
    bool stage;  // RequestStage with the index as stage, else RequestLevel
    int32_t index;
    TResult result;
    int32_t pending;  // the pending level after it
    int leaves;       // of the current level
  };
  const Case cases[] = {
      {"negative", 0, -1, false, -1, RESULT_FAILED, -1, 0},
      {"count", 0, -1, false, 3, RESULT_FAILED, -1, 0},
      {"no current level", -1, -1, false, 1, RESULT_OK, 1, 0},
      {"current, no stage pending", 0, -1, false, 0, RESULT_OK, 0, 0},
      {"current, stage pending", 0, 2, false, 0, RESULT_OK, 0, 1},
      {"another level", 0, -1, false, 1, RESULT_OK, 1, 1},
      {"not available", 0, -1, false, 2, RESULT_FAILED, -1, 1},
      {"stage of the current level", 1, -1, true, 4, RESULT_OK, 1, 1},
      {"stage without a current level", -1, -1, true, 4, RESULT_FAILED, -1, 0},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) Level(i).leaves = 0;
    world->m_CurrentLevel = c.current;
    world->m_PendingLevel = -1;
    world->m_PendingStage = c.pendingStage;
    const TResult result = c.stage ? world->RequestStage(c.index) : world->RequestLevel(c.index);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(world->m_PendingLevel, c.pending) << c.name;
    EXPECT_EQ(world->m_PendingStage, c.stage ? c.index : c.pendingStage) << c.name;
    const int leaves = c.current >= 0 ? Level(c.current).leaves : Level(0).leaves + Level(1).leaves;
    EXPECT_EQ(leaves, c.leaves) << c.name;
  }
  ASSERT_TRUE(EndWorld());
}

TEST(KeepBestTime, TheShorterTimeStaysAndEqualReplaces) {
  constexpr Time kNone = {std::bit_cast<float>(kNoTimePartBits), kNoTimeUnits, kNoTimeUnits};
  struct Case {
    const char* name;
    Time best, play;
    TResult result;
  };
  const Case cases[] = {
      {"none", kNone, {100.0f, 5, 1}, RESULT_OK},
      {"equal", {100.0f, 5, 1}, {100.0f, 5, 1}, RESULT_OK},
      {"slower part", {100.0f, 5, 1}, {200.0f, 5, 1}, RESULT_FAILED},
      {"faster part", {100.0f, 5, 1}, {50.0f, 5, 1}, RESULT_OK},
      {"slower minutes", {1700.0f, 5, 1}, {0.0f, 6, 1}, RESULT_FAILED},
      {"faster minutes", {0.0f, 5, 1}, {1700.0f, 4, 1}, RESULT_OK},
      {"hours before minutes", {0.0f, 0, 2}, {0.0f, 59, 1}, RESULT_OK},
      {"slower hours", {0.0f, 59, 0}, {0.0f, 0, 1}, RESULT_FAILED},
  };
  for (const Case& c : cases) {
    ProfileRecord record = {};
    SetBestTime(&record, c.best);
    SetPlayTime(&record, c.play);
    EXPECT_EQ(KeepBestTime(&record), c.result) << c.name;
    ExpectBestTime(record, c.result == RESULT_OK ? c.play : c.best, c.name);
  }
}

TEST_F(FlowWorld, EndGameStampsAndSavesOnlyAStory) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ProfileRecord& record = Game().ProfileRecords[0];
  SetPlayTime(&record, {10.0f, 3, 0});
  Game().PlayMode = kPlayStory;
  world->EndGame(false);
  EXPECT_EQ(world->m_PendingScreenState, kStateEndLoading);
  EXPECT_EQ(record.completed, 1);
  EXPECT_EQ(record.stamped, 1);
  ExpectBestTime(record, {10.0f, 3, 0}, "first completion");
  EXPECT_EQ(test::ReadFileBytes(SampleSlotPath(0))[kAtCompleted], 1);

  // A slower second completion keeps the first time.
  SetPlayTime(&record, {10.0f, 4, 0});
  world->EndGame(false);
  ExpectBestTime(record, {10.0f, 3, 0}, "slower completion");

  // Skipped, or in a replay: nothing is stamped or saved, and the story still ends.
  for (const bool replay : {false, true}) {
    std::filesystem::remove(SampleSlotPath(0));
    record.completed = 0;
    record.stamped = 0;
    world->m_PendingScreenState = kStateNone;
    Game().PlayMode = replay ? kPlayReplay : kPlayStory;
    world->EndGame(!replay);
    EXPECT_EQ(world->m_PendingScreenState, kStateEndLoading) << replay;
    EXPECT_EQ(record.completed, 0) << replay;
    EXPECT_EQ(record.stamped, 0) << replay;
    EXPECT_FALSE(std::filesystem::exists(SampleSlotPath(0))) << replay;
  }
  ASSERT_TRUE(EndWorld());
}

TEST_F(FlowWorld, ContinueRequestsTheSavedLevelAndTheQuitSavesTheStory) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ASSERT_NO_FATAL_FAILURE(AddLevels(1));
  EXPECT_EQ(world->ContinueGame(), RESULT_FAILED);  // no file yet
  EXPECT_EQ(Game().PlayMode, kPlayNone);

  // A game saved while its first level loaded: no current level, the pending one stays asked.
  const std::string saved = SaveSlot(-1, 0, 1);
  world->m_PendingLevel = -1;
  Game().ProfileRecords[0].playMinutes = 50;
  EXPECT_EQ(world->ContinueGame(), RESULT_OK);
  EXPECT_EQ(world->m_PendingLevel, 0);
  EXPECT_EQ(world->m_CurrentLevel, -1);
  EXPECT_EQ(Game().ProfileRecords[0].playMinutes, 4);
  EXPECT_EQ(Game().PlayMode, kPlayStory);
  EXPECT_NE(world->m_PendingScreenState, kStateEndLoading);
  // The quit saves the story's profile.
  world->m_WrongClickCount = 9;
  world->QuitGame();
  DrainMessages();
  EXPECT_NE(test::ReadFileBytes(SampleSlotPath(0)), saved);
  ASSERT_TRUE(EndWorld());
}

TEST_F(FlowWorld, ContinueWithoutALevelFailsAndTheQuitWritesNothing) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ASSERT_NO_FATAL_FAILURE(AddLevels(1));
  const std::string saved = SaveSlot(-1, -1, 1);
  EXPECT_EQ(world->ContinueGame(), RESULT_FAILED);
  EXPECT_EQ(Game().PlayMode, kPlayNone);
  EXPECT_NE(world->m_PendingScreenState, kStateEndLoading);
  EXPECT_EQ(Game().ProfileRecords[0].completed, 0);
  EXPECT_EQ(Game().ProfileRecords[0].stamped, 0);
  // Anything the quit would save differs from the file.
  world->m_WrongClickCount = 9;
  world->QuitGame();
  DrainMessages();
  EXPECT_EQ(test::ReadFileBytes(SampleSlotPath(0)), saved);
  ASSERT_TRUE(EndWorld());
}

// A slot whose game was not started gives only its record; the world's own current level is
// asked for.
TEST_F(FlowWorld, ContinueANotStartedSlotReadsOnlyItsRecord) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ASSERT_NO_FATAL_FAILURE(AddLevels(1));
  world->m_WrongClickCount = 5;
  SaveSlot(-1, -1, 0);
  world->m_WrongClickCount = 9;
  world->m_CurrentLevel = 0;
  world->m_PendingLevel = -1;
  Game().ProfileRecords[0].playMinutes = 50;
  EXPECT_EQ(world->ContinueGame(), RESULT_OK);
  EXPECT_EQ(Game().ProfileRecords[0].playMinutes, 4);
  EXPECT_EQ(world->m_WrongClickCount, 9);
  EXPECT_EQ(world->m_CurrentLevel, 0);
  EXPECT_EQ(world->m_PendingLevel, 0);
  EXPECT_EQ(Level(0).leaves, 0);
  EXPECT_EQ(Game().PlayMode, kPlayStory);
  ASSERT_TRUE(EndWorld());
}

TEST_F(FlowWorld, NewGameStartsTheSlotFromTheStartingProfile) {
  // The sample's starting profile holds six levels: with one level it cannot be read.
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ASSERT_NO_FATAL_FAILURE(AddLevels(1));
  EXPECT_EQ(world->NewGame(), RESULT_FAILED);
  EXPECT_EQ(Game().PlayMode, kPlayNone);
  EXPECT_EQ(world->m_PendingLevel, -1);
  ASSERT_TRUE(EndWorld());

  ASSERT_NO_FATAL_FAILURE(StartWithStartingProfile(1));
  ProfileRecord& record = Game().ProfileRecords[0];
  SetPlayTime(&record, {5.0f, 7, 0});
  EXPECT_EQ(world->NewGame(), RESULT_OK);
  EXPECT_EQ(Game().PlayMode, kPlayStory);
  EXPECT_EQ(world->m_PendingLevel, 0);
  EXPECT_EQ(record.playMinutes, 0);
  EXPECT_EQ(record.levelTimes[0].minutes, 0);
  ASSERT_TRUE(EndWorld());
}

TEST_F(FlowWorld, AReplayLeavesTheSlotAlone) {
  ASSERT_NO_FATAL_FAILURE(StartWithStartingProfile(1));
  ProfileRecord& record = Game().ProfileRecords[0];
  SetPlayTime(&record, {5.0f, 7, 0});
  record.levelTimes[0] = {6.0f, 3, 0};
  EXPECT_EQ(world->ReplayLevel(1), RESULT_FAILED);  // no such level
  EXPECT_EQ(Game().PlayMode, kPlayNone);

  EXPECT_EQ(world->ReplayLevel(0), RESULT_OK);
  EXPECT_EQ(Game().PlayMode, kPlayReplay);
  EXPECT_EQ(world->m_PendingLevel, 0);
  // The level in play for 100 frames, each adding its time as the level frame does.
  world->m_CurrentLevel = 0;
  for (int frame = 0; frame < 100; ++frame) {
    ASSERT_EQ(world->Frame(), RESULT_OK);
    world->AddPlayTime(0);
  }
  EXPECT_EQ(record.playTimePart, 5.0f);
  EXPECT_EQ(record.playMinutes, 7);
  EXPECT_EQ(record.levelTimes[0].part, 6.0f);
  EXPECT_EQ(record.levelTimes[0].minutes, 3);
  world->QuitGame();
  DrainMessages();
  EXPECT_FALSE(std::filesystem::exists(SampleSlotPath(0)));
  ASSERT_TRUE(EndWorld());
}

TEST_F(FlowWorld, TheSuspendSavesOnlyAStoryAndReportsItsFailedSave) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  for (const int32_t mode : {kPlayNone, kPlayReplay}) {
    Game().PlayMode = mode;
    EXPECT_EQ(world->OnSuspend(), RESULT_OK) << mode;
    EXPECT_FALSE(std::filesystem::exists(SampleSlotPath(0))) << mode;
  }
  Game().PlayMode = kPlayStory;
  EXPECT_EQ(world->OnSuspend(), RESULT_OK);
  EXPECT_TRUE(std::filesystem::exists(SampleSlotPath(0)));
  // A folder in the slot file's place: the profile cannot be written.
  std::filesystem::remove(SampleSlotPath(0));
  std::filesystem::create_directory(SampleSlotPath(0));
  EXPECT_EQ(world->OnSuspend(), RESULT_FAILED);
  std::filesystem::remove(SampleSlotPath(0));
  ASSERT_TRUE(EndWorld());
}

TEST_F(FlowWorld, PageStatesAndTheListScreens) {
  ASSERT_EQ(StartWorld(), RESULT_OK);
  ASSERT_NO_FATAL_FAILURE(AddLevels(1));
  world->RequestLanguage(1);
  EXPECT_EQ(world->m_RequestedLanguage, 1);
  EXPECT_EQ(world->m_PendingScreenState, kStateLanguage);
  world->ShowMoreBonus();
  EXPECT_EQ(world->m_PendingScreenState, kStateReplayLoading);
  EXPECT_EQ(world->OpenMoreGames(0), RESULT_OK);
  EXPECT_NE(world->m_pMoreGames, nullptr);
  world->CloseMoreGames();
  EXPECT_EQ(world->m_pMoreGames, nullptr);
  // A story without mini-games has nothing to replay.
  EXPECT_EQ(world->OpenMoreBonus(0), RESULT_FAILED);
  EXPECT_EQ(world->m_pMoreBonus, nullptr);

  // Closing the replay screen frees the replayed level and leaves no level current.
  world->m_CurrentLevel = 0;
  Level(0).m_Loaded = 1;
  world->CloseMoreBonus();
  EXPECT_EQ(world->m_CurrentLevel, -1);
  EXPECT_EQ(Level(0).m_Loaded, 0);
  ASSERT_TRUE(EndWorld());
}

TEST_F(FlowWorld, TheReplayScreenPagesTheMiniGamesAndAClickReplaysOneWithoutTouchingTheSlot) {
  // Levels 0 and 9 are scenes, 1 to 8 mini-games of the four kinds.
  ASSERT_NO_FATAL_FAILURE(StartWithStartingProfile(10));
  const uint32_t kinds[] = {0xC005, 0xC004, 0xC003, 0xC002};
  Level(0).m_TypeCode = Level(9).m_TypeCode = 0x4001;
  for (int i = 1; i <= 8; ++i) Level(i).m_TypeCode = kinds[(i - 1) % 4];
  Data().focus = 1;
  ASSERT_EQ(world->SaveProfileSlot(0), RESULT_OK);
  const std::string slot = test::ReadFileBytes(SampleSlotPath(0));
  test::TestMenusManager menus(&Data());
  auto* screen = new CMoreBonus(&Data(), &menus);
  world->m_pMoreBonus = screen;
  ASSERT_EQ(screen->Load(0, 100.0f), RESULT_OK);
  ASSERT_EQ(screen->GetItemCount(), 8u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(screen->GetBonusItem(i)->level, static_cast<int32_t>(i + 1));
  ASSERT_GE(screen->GetPageCount(), 2u);
  world->m_ScreenState = kStateReplay;
  const auto send = [this](uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
    const platform::WindowMessage record{Data().window, message, wParam, lParam};
    world->OnMessage(&record);
  };
  const auto key = [&](uint32_t code) {
    send(platform::WM_KEYDOWN, code, 0);
    ASSERT_EQ(world->Frame(), RESULT_OK);
    send(platform::WM_KEYUP, code, 0);
  };
  const uint32_t last = screen->GetPageCount() - 1;
  ASSERT_NO_FATAL_FAILURE(key(platform::VK_BACK));
  EXPECT_EQ(screen->GetCurrentPage(), 0u);
  for (uint32_t page = 1; page <= last + 1; ++page) {
    ASSERT_NO_FATAL_FAILURE(key(platform::VK_SPACE));
    EXPECT_EQ(screen->GetCurrentPage(), std::min(page, last));
  }
  for (uint32_t page = last; page > 0; --page) ASSERT_NO_FATAL_FAILURE(key(platform::VK_BACK));
  EXPECT_EQ(screen->GetCurrentPage(), 0u);
  EXPECT_EQ(world->m_ScreenState, kStateReplay);

  // The gallery's thumbnail (the third mini-game) replays its level.
  C3DContainer* gallery = screen->GetRoot()->FindById(2);
  ASSERT_NE(gallery, nullptr);
  C3DVector3 at;
  gallery->GetPosition(&at);
  const auto point = static_cast<platform::LPARAM>(static_cast<int32_t>(at.x) | (static_cast<int32_t>(at.y) << 16));
  send(platform::WM_LBUTTONDOWN, 1, point);
  send(platform::WM_LBUTTONUP, 0, point);
  ASSERT_EQ(world->Frame(), RESULT_OK);
  EXPECT_EQ(Game().PlayMode, kPlayReplay);
  EXPECT_EQ(world->m_PendingLevel, 3);
  EXPECT_EQ(test::ReadFileBytes(SampleSlotPath(0)), slot);
  ASSERT_TRUE(EndWorld());
}

}  // namespace
}  // namespace pelago_test
