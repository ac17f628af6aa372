// Level entry and exit on the game's sample world with levels of the test's own: a new level, the
// level in progress, a pending stage, the saves of the entry, the stop on a level that cannot be
// loaded, the time-over, the outro's last text, and the loading and end-of-story states on the
// fake clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "PanelFixture.h"
#include "Music/MusicManager.h"
#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipSimple.h"
#include "Pelago/Toolbar.h"
#include "SampleWorld.h"
#include "SavedOptions.h"
#include "ScriptedLevel.h"
#include "Screenshot/Screenshot.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/VirtualKeys.h"
#include "support/FakeClock.h"
#include "support/FakeStreamingSound.h"
#include "support/ModelBytes.h"
#include "support/TempFolder.h"

namespace pelago_test {
namespace {

constexpr uint16_t kIntroSound = 0;  // the sample's one sound
constexpr int32_t kIntroText = 3;
constexpr int32_t kLastText = 5;

std::string SlotPath(int slot) { return SavedFilePath("Sample", "profile_full_" + std::to_string(slot) + ".sav"); }

// A level of two stages whose models are loaded without files, unless they are missing; it
// counts its entries, exits and loads.
class EntryLevel : public CScreenLayeredLevelBase {
 public:
  EntryLevel(CWorldData* world, uint16_t index) : CScreenLayeredLevelBase(world, index) {}
  TResult AllocateStages(uint32_t count) override { return AllocateLevelStages(count, sizeof(LevelStage)); }
  TResult LoadReleaseModel() override {
    if (modelMissing) return CScreenLayeredLevelBase::LoadReleaseModel();
    ++loads;
    return CScreenBase::LoadReleaseModel();
  }
  TResult UnloadReleaseModel() override {
    ++unloads;
    return CScreenBase::UnloadReleaseModel();
  }
  TResult EnterStage(int32_t mode) override {
    modes.push_back(mode);
    return CScreenLayeredLevelBase::EnterStage(mode);
  }
  void LeaveStage() override {
    ++leaves;
    CScreenLayeredLevelBase::LeaveStage();
  }

  bool modelMissing = false;
  int loads = 0, unloads = 0, leaves = 0;
  std::vector<int32_t> modes;
};

class LevelEntryWorld : public SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    clock.frequency = 3000;
    clock.counter = 1000;
  }
  // count levels of one element and two stages, the first stage with an intro sound; every slot
  // gets a level time per level.
  void StartWithLevels(uint32_t count, int32_t introText = -1) {
    ASSERT_EQ(StartWorld(), RESULT_OK);
    Data().focus = 1;
    test::FileLevel file;
    file.elements.push_back({});
    file.stages.resize(2);
    file.stages[0].introSound = kIntroSound;
    file.stages[0].intro.text = introText;
    file.stages[0].music = "sounds/level.wav";
    const std::string bytes = test::LevelDescription(file);
    std::vector<CScreenLayeredLevelBase*> levels;
    for (uint32_t i = 0; i < count; ++i) {
      levels.push_back(new EntryLevel(&Data(), static_cast<uint16_t>(i)));
      ASSERT_EQ(levels.back()->Create(), RESULT_OK);
      CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
      ASSERT_EQ(stream.Open(), RESULT_OK);
      ASSERT_EQ(levels.back()->ReadReleaseData(&stream), RESULT_OK);
      stream.Close();
    }
    // In place of the sample's story, and without its panels, which name the harbour's elements.
    InstallLevels(world, levels, -1);
    InstallPanels(world, {});
    for (ProfileRecord& record : Game().ProfileRecords) {
      MemoryFree(record.levelTimes, __FILE__, __LINE__);
      record.levelTimes = static_cast<LevelTime*>(MemoryCalloc(count, sizeof(LevelTime), __FILE__, __LINE__));
      ASSERT_NE(record.levelTimes, nullptr);
    }
    Game().CurrentProfile = 0;
    Game().PlayMode = kPlayStory;
    std::filesystem::remove(SlotPath(0));
  }
  EntryLevel& Level(int i) { return *static_cast<EntryLevel*>(world->m_ppLevels[i]); }
  // The world's only panel: a simple one with a tab.
  CScreenLayeredTooltipBase* AddPanel() {
    PanelDescription d;
    d.elements = {{kElementKeyTab, kElementVisible | kElementActive, 0, 100, 50, 150}};
    test::ModelBytes b;
    b.Raw(PanelBytes(d)).I32(-1).Raw(NoLists()).U16(0);
    const std::string bytes = b.str();
    auto* panel = new CScreenLayeredTooltipSimple(&Data(), 0);
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(panel->Create(), RESULT_OK);
    EXPECT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(panel->ReadReleaseData(&stream), RESULT_OK);
    InstallPanels(world, {panel});
    return panel;
  }
  ProfileRecord& Record() { return Game().ProfileRecords[0]; }
  test::FakeStreamingSound* Sound(uint16_t index) {
    return static_cast<test::FakeStreamingSound*>(world->m_pSoundsManager->GetSound(index));
  }
  // One frame of one unit of the time factor.
  void Frame() {
    clock.counter += clock.frequency / 30;
    ASSERT_EQ(world->Frame(), RESULT_OK);
  }
  // Frames until the state is reached, at most limit; the states passed, each once.
  std::vector<int32_t> FramesUntil(int32_t state, int limit = 400) {
    std::vector<int32_t> passed{world->m_ScreenState};
    for (int i = 0; i < limit && world->m_ScreenState != state; ++i) {
      Frame();
      if (passed.back() != world->m_ScreenState) passed.push_back(world->m_ScreenState);
    }
    return passed;
  }

  // Installed after the base's clock, so that it is the one the world reads.
  test::FakeClock clock;
};

TEST_F(LevelEntryWorld, ANewLevelIsEnteredMarkedAndSaved) {
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(2));
  world->m_CurrentLevel = 0;
  const float offset[3] = {0.5f, -0.5f, 0.0f};
  world->SetParallax(offset);
  // What the level before left on show.
  ASSERT_NE(world->m_pHint, nullptr);
  const float point[3] = {100.0f, 100.0f, 0.0f};
  world->m_pHint->ShowHintAt(point, 1.0f, 1.0f, 0);
  ASSERT_NE(world->m_pHint->GetGlowState(), kGlowOff);
  ASSERT_EQ(world->RequestLevel(1), RESULT_OK);
  world->StartLevel(1);

  EXPECT_EQ(world->m_CurrentLevel, 1);
  EXPECT_EQ(world->m_PendingLevel, -1);
  EXPECT_EQ(Level(1).m_Loaded, 1);
  EXPECT_EQ(Level(1).modes, std::vector<int32_t>{kLevelStatePlaying});
  EXPECT_NE(Level(1).m_pFlagsSnapshot, nullptr);
  EXPECT_EQ(world->m_pHint->GetGlowState(), kGlowOff);
  EXPECT_EQ(Game().ParallaxOffset[0], 0.0f);
  EXPECT_EQ(Game().ParallaxOffset[1], 0.0f);
  EXPECT_EQ(Record().started, 1);
  // The slot on disk holds the game in progress.
  Record().started = 0;
  ASSERT_EQ(world->LoadProfileSlot(0, false), RESULT_OK);
  EXPECT_EQ(Record().started, 1);
}

TEST_F(LevelEntryWorld, TheLevelInProgressOnlyPlaysItsIntroSoundAgainAndAPendingStageEntersInFull) {
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
  ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
  world->StartLevel(0);
  ASSERT_EQ(Level(0).modes.size(), 1u);
  const int introPlays = Sound(kIntroSound)->plays;
  Level(0).m_pElements[0].flags = kElementVisible;  // what play made of the element

  ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
  world->StartLevel(0);
  EXPECT_EQ(Level(0).modes.size(), 1u);
  EXPECT_EQ(Level(0).m_pElements[0].flags, kElementVisible);
  EXPECT_EQ(Sound(kIntroSound)->plays, introPlays + 1);
  EXPECT_EQ(Level(0).unloads, 0);
  EXPECT_EQ(world->m_PendingLevel, -1);

  // Once its intro was shown, the return plays nothing.
  Level(0).CurrentStageRecord()->intro.shown = 1;
  world->StartLevel(0);
  EXPECT_EQ(Sound(kIntroSound)->plays, introPlays + 1);

  ASSERT_EQ(world->RequestStage(1), RESULT_OK);
  world->StartLevel(0);
  EXPECT_EQ(Level(0).modes.size(), 2u);
  EXPECT_EQ(Level(0).m_CurrentStage, 1);
  EXPECT_EQ(world->m_PendingStage, -1);
  // The stage changes within the loaded level.
  EXPECT_EQ(Level(0).unloads, 0);
  EXPECT_EQ(Level(0).loads, 1);
}

TEST_F(LevelEntryWorld, DeveloperAndReplayEntriesLeaveTheSlotFileAsItWas) {
  struct Case {
    const char* name;
    uint8_t developer;
    int32_t playMode;
  };
  for (const Case& c : {Case{"developer", 1, kPlayStory}, Case{"replay", 0, kPlayReplay}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
    ASSERT_EQ(world->SaveProfileSlot(0), RESULT_OK);
    const std::string before = test::ReadFileBytes(SlotPath(0));
    Game().DeveloperMode = c.developer;
    Game().PlayMode = c.playMode;
    world->m_pCurrentMenu = world->m_pIntroMenu;
    ASSERT_EQ(world->m_pIntroMenu->LoadReleaseModel(), RESULT_OK);
    ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
    world->StartLevel(0);
    EXPECT_EQ(world->m_CurrentLevel, 0);
    // The replay goes back to the replay screen over the menu scene: the scene stays loaded.
    EXPECT_EQ(world->m_pIntroMenu->m_Loaded, c.playMode == kPlayReplay ? 1 : 0);
    EXPECT_EQ(test::ReadFileBytes(SlotPath(0)), before);
    // A replay plays on the starting profile: the slot is not marked in use either.
    EXPECT_EQ(Record().started, c.playMode == kPlayReplay ? 0 : 1);
    ASSERT_TRUE(EndWorld());
  }
}

TEST_F(LevelEntryWorld, ALevelThatCannotBeLoadedStopsTheEntry) {
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
  // The other players' saved games.
  std::string saved[3];
  for (uint8_t slot : {1, 2}) {
    Game().ProfileRecords[slot].started = 1;
    ASSERT_EQ(world->SaveProfileSlot(slot), RESULT_OK);
    saved[slot] = test::ReadFileBytes(SlotPath(slot));
    ASSERT_FALSE(saved[slot].empty());
  }
  Level(0).modelMissing = true;
  ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
  world->m_pPopupWaiting->SetText(kIntroText, u"the start text");
  world->StartLevel(0);

  EXPECT_EQ(world->m_CurrentLevel, -1);
  EXPECT_EQ(world->m_PendingLevel, -1);
  EXPECT_EQ(Level(0).m_Loaded, 0);
  EXPECT_TRUE(Level(0).modes.empty());
  EXPECT_EQ(Record().started, 0);
  EXPECT_FALSE(std::filesystem::exists(SlotPath(0)));
  EXPECT_EQ(world->m_PendingScreenState, kStateMenuLoading) << "with a transition";
  EXPECT_TRUE(world->m_pPopupWaiting->IsIdle());
  EXPECT_EQ(world->m_pMenuDialog->m_dialogKind, kDialogLevelFailed);
  // No level is played after the transition either, and the dialog stays.
  Frame();
  EXPECT_EQ(world->m_ScreenState, kStateMenuLoading);
  EXPECT_EQ(world->m_PendingLevel, -1);
  EXPECT_EQ(world->m_pMenuDialog->m_dialogKind, kDialogLevelFailed);
  // Closing the game now starts the failed game's slot over, and only that one.
  ASSERT_TRUE(EndWorld());
  EXPECT_TRUE(std::filesystem::exists(SlotPath(0)));
  EXPECT_EQ(test::ReadFileBytes(SlotPath(0)), "");
  for (int slot : {1, 2}) EXPECT_EQ(test::ReadFileBytes(SlotPath(slot)), saved[slot]) << slot;
}

TEST_F(LevelEntryWorld, ATimeOverWithNothingToFindOnlyHidesTheTimer) {
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
  ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
  world->StartLevel(0);
  ASSERT_NE(world->m_pTimer, nullptr);
  world->m_pTimer->Start(30);
  world->OnTimeOver();
  EXPECT_EQ(world->m_pTimer->m_State, kTimerVanishing);
  EXPECT_EQ(Level(0).m_StageFailed, 0);
  EXPECT_EQ(Level(0).m_TimeOver, 0);
  EXPECT_EQ(world->m_PendingStage, -1);
  EXPECT_EQ(world->m_PendingLevel, -1);
}

TEST_F(LevelEntryWorld, EntryResetsTheCameraTheToolbarAndThePanels) {
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
  CToolbar* toolbar = world->m_pToolbar;
  ASSERT_NE(toolbar, nullptr);
  CScreenLayeredTooltipBase* panel = AddPanel();
  panel->m_State = kPanelOpen;
  panel->m_AppearProgress = 1.0f;
  toolbar->SetSwitch(false, false, false);
  world->m_ObjectiveText = 3;
  world->m_CameraPos[0] = -7.0f;
  world->m_CameraZoom = 2.0f;
  ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
  world->StartLevel(0);
  // Not a parallax scene: the switch is off, the look mode with it.
  EXPECT_FALSE(toolbar->IsSwitchOn());
  EXPECT_EQ(panel->m_State, kPanelClosed);
  EXPECT_EQ(panel->m_AppearProgress, 0.0f);
  EXPECT_NE(world->m_CameraPos[0], -7.0f);
  EXPECT_NE(world->m_CameraZoom, 2.0f);
  EXPECT_TRUE(toolbar->Buttons()->FindById(0)->IsVisible());
  EXPECT_FALSE(toolbar->Buttons()->FindById(1)->IsVisible());
}

TEST_F(LevelEntryWorld, ATimeOverWithObjectsLeftToFindRestoresTheEntryFlagsAndAsksForTheStageAgain) {
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
  Level(0).m_TypeCode = kScreenTypeHiddenObject;
  CScreenLayeredTooltipBase* panel = AddPanel();
  ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
  world->StartLevel(0);
  ASSERT_EQ(world->m_PendingLevel, -1);
  ASSERT_EQ(panel->m_ElementCount, 1u);
  const uint32_t entryFlags = panel->m_pElements[0].flags;
  panel->m_pElements[0].flags = entryFlags ^ kElementVisible;
  const float icon[2] = {0.0f, 0.0f};
  world->m_pToolbar->m_MaximumShown = 5;
  world->m_pToolbar->AddEntry(3, 0, 0, icon, false);
  world->m_pToolbar->Update();
  ASSERT_GT(world->m_pToolbar->CountedShown(), 0);
  world->OnTimeOver();
  EXPECT_EQ(panel->m_pElements[0].flags, entryFlags);
  EXPECT_EQ(Level(0).m_StageFailed, 1);
  EXPECT_EQ(Level(0).m_TimeOver, 1);
  EXPECT_EQ(world->m_PendingStage, Level(0).m_CurrentStage);
  EXPECT_EQ(world->m_PendingLevel, 0);
}

TEST_F(LevelEntryWorld, TheOutroAfterAFinishedStoryTakesTheLevelsLastText) {
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
  ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
  world->StartLevel(0);
  Level(0).PushText(kLastText);
  Record().completed = 1;

  world->m_pCurrentMenu = world->PrepareOutroMenu();
  EXPECT_EQ(world->m_pCurrentMenu, world->m_pOutroMenu);
  EXPECT_EQ(Level(0).leaves, 1);
  EXPECT_FALSE(world->m_pPopupInGame->IsIdle());
  EXPECT_EQ(world->m_pPopupInGame->GetStringIndex(), kLastText);
  EXPECT_EQ(Level(0).PeekText(), -1);
  EXPECT_EQ(Level(0).m_Loaded, 0);
  EXPECT_EQ(Game().PlayMode, kPlayNone);

  // Without a finished story the level keeps its texts.
  ASSERT_TRUE(EndWorld());
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
  world->m_CurrentLevel = 0;
  Level(0).PushText(kLastText);
  world->PrepareIntroMenu();
  EXPECT_EQ(Level(0).PeekText(), kLastText);
  EXPECT_TRUE(world->m_pPopupInGame->IsIdle());
  EXPECT_EQ(Level(0).leaves, 0);
}

TEST_F(LevelEntryWorld, ALevelWithoutStartTextLoadsStraightIntoPlay) {
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
  world->SetScreenState(kStateMenu, false);
  ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
  world->m_pMusicManager->m_fadeIn = 1;
  std::vector<int32_t> passed = FramesUntil(kStateLevelStart);
  // The menu's music fades out while the level's is another one.
  EXPECT_EQ(world->m_pMusicManager->m_fadeIn, 0);
  Frame();
  passed.push_back(world->m_ScreenState);
  EXPECT_EQ(passed, (std::vector<int32_t>{kStateMenu, kStateLevelLoading, kStateLevelStart, kStateLevel}));
  EXPECT_EQ(world->m_CurrentLevel, 0);
  EXPECT_EQ(Level(0).modes, std::vector<int32_t>{kLevelStatePlaying});
}

TEST_F(LevelEntryWorld, ALevelLoadedWithoutTransitionsStillStarts) {
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
  // A developer holding Ctrl changes every state at once: no picture fades into the loading.
  Game().DeveloperMode = 1;
  const platform::WindowMessage ctrl{Data().window, platform::WM_KEYDOWN, platform::VK_CONTROL, 0};
  world->OnMessage(&ctrl);
  world->SetScreenState(kStateMenu, false);
  ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
  const std::vector<int32_t> passed = FramesUntil(kStateLevel, 5);
  EXPECT_EQ(passed, (std::vector<int32_t>{kStateMenu, kStateLevelStart, kStateLevel}));
  EXPECT_EQ(world->m_CurrentLevel, 0);
  EXPECT_EQ(world->m_pScreenshot->m_alpha, 0.0f);
}

TEST_F(LevelEntryWorld, AStartTextShowsOverTheSceneWhileTheLevelStarts) {
  ASSERT_NO_FATAL_FAILURE(StartWithLevels(1, kIntroText));
  world->SetScreenState(kStateMenu, false);
  ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
  const std::vector<int32_t> passed = FramesUntil(kStateLevelTextRunning);
  EXPECT_EQ(passed, (std::vector<int32_t>{kStateMenu, kStateLevelLoading, kStateLevelText, kStateLevelTextStart,
                                          kStateLevelTextRunning}));
  EXPECT_EQ(world->m_pPopupWaiting->GetStringIndex(), kIntroText);
  EXPECT_EQ(world->m_CurrentLevel, 0);
  EXPECT_EQ(Level(0).modes, std::vector<int32_t>{kLevelStatePlaying});
  // The intro text played its sound with it.
  EXPECT_GE(Sound(kIntroSound)->plays, 1);
}

TEST_F(LevelEntryWorld, TheEndOfTheStoryShowsTheLastTextOrZoomsStraightOut) {
  for (const bool text : {false, true}) {
    SCOPED_TRACE(text ? "with a last text" : "without a text");
    ASSERT_NO_FATAL_FAILURE(StartWithLevels(1));
    ASSERT_EQ(world->RequestLevel(0), RESULT_OK);
    world->StartLevel(0);
    if (text) Level(0).PushText(kLastText);
    world->SetScreenState(kStateLevel, false);
    world->EndGame(false);
    if (!text) {
      const std::vector<int32_t> passed = FramesUntil(kStateEndIdle);
      EXPECT_EQ(passed, (std::vector<int32_t>{kStateLevel, kStateEndLoading, kStateEndPrepare, kStateEndZoom,
                                              kStateEndSettle, kStateEndIdle}));
    } else {
      const std::vector<int32_t> passed = FramesUntil(kStateEndPopup);
      EXPECT_EQ(passed, (std::vector<int32_t>{kStateLevel, kStateEndLoading, kStateEndPrepare, kStateEndPopup}));
      // The text shows at once over the outro scene: no transition runs.
      EXPECT_EQ(world->m_pScreenshot->m_alpha, 0.0f);
      EXPECT_EQ(world->m_pPopupInGame->GetStringIndex(), kLastText);
    }
    EXPECT_EQ(world->m_pCurrentMenu, world->m_pOutroMenu);
    EXPECT_EQ(Game().PlayMode, kPlayNone);
    ASSERT_TRUE(EndWorld());
  }
}

}  // namespace
}  // namespace pelago_test
