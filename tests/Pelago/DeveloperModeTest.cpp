// Developer mode on the started sample world: the keys sent as window messages, the skip of the
// step in play, the hand-over of a scene element to its inventory panel and the overlay's text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Music/MusicManager.h"
#include "OverlayFont.h"
#include "Pelago/Menus.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/Toolbar.h"
#include "SampleWorld.h"
#include "ScriptedLevel.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

// A level of any kind whose developer hooks count their calls.
class DeveloperLevel : public CScreenLayeredLevelVossik {
 public:
  // The type code is overwritten after the base constructor has run, so this one class can stand
  // for a hidden object scene or, with a code such as 0xC003, for a mini-game.
  DeveloperLevel(CWorldData* world, uint16_t index, uint32_t type) : CScreenLayeredLevelVossik(world, index) {
    m_TypeCode = type;
  }
  TResult AllocateStages(uint32_t) override { return RESULT_OK; }
  // There is no stage behind any index. The stage count and current stage that the overlay test
  // sets are plain numbers that nothing backs with an object.
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
  void Update() override {}
  void Render() override {}
  // The tests find this level's help-seen flag at the same index, options[2] of the profile
  // record, so the two numbers must change together.
  int32_t GetHelpId() override { return 2; }
  void DevSkip(bool) override { ++skips; }
  void DevRestartSway() override { ++sways; }
  // The overlay's short line ends in this code for a scene. For a mini-game type the line shows
  // the game's name instead.
  const char* DevStateCode() override { return "OB"; }

  int skips = 0;
  int sways = 0;
};

// Each test calls Start, sets what the key should change, sends the key and reads the result from
// the world. The tests with rows call EndWorld after each row, so that no key, option or state
// carries over within the world.
class DeveloperMode : public SampleWorldFixture {
 protected:
  // The sample world with one level of the type, at state; in developer mode as make run-dev
  // starts it (prefetch.params: developer on, scoreboard off, links on, the charset font).
  void Start(int32_t state, uint32_t type = kScreenTypeHiddenObject, bool developer = true) {
    // The file has to be in its final state before StartWorld, as the developer flag is checked
    // right after it.
    const std::string prefetch = data.DataFolder() + "prefetch.params";
    if (developer) {
      // The explicit length is needed because the bytes include zeros: without it the string would
      // end at the first one, after two bytes.
      test::WriteFileBytes(prefetch, std::string("\2\1\0\1\0\1", 6));
    } else {
      // Removing a file that does not exist only returns false, so this also works in a folder
      // that never had one.
      std::filesystem::remove(prefetch);
    }
    // A failed ASSERT leaves only this function, not the test. Callers therefore wrap Start in
    // ASSERT_NO_FATAL_FAILURE, or they would go on with a null or stale level.
    ASSERT_EQ(StartWorld(), RESULT_OK);
    ASSERT_EQ(Game().DeveloperMode, developer ? 1 : 0);
    Data().focus = 1;
    level = new DeveloperLevel(&Data(), 0, type);
    InstallLevels(world, {level});
    Game().PlayMode = kPlayStory;
    Game().CurrentProfile = 0;
    world->m_pCurrentMenu = world->PrepareIntroMenu();
    world->m_pMenuDialog->Layout(kDialogMain);
    // The state is written directly, without a transition, and last, once the menu and its dialog
    // are set up.
    world->m_ScreenState = state;
  }
  // The record goes straight to the handler and not through a message queue, so its effect can be
  // checked as soon as Send returns.
  void Send(uint32_t message, platform::WPARAM wParam) {
    const platform::WindowMessage record{Data().window, message, wParam, 0};
    world->OnMessage(&record);
  }
  // The key pressed and let go, with Ctrl or Shift held around it when asked.
  void Key(uint32_t key, uint32_t held = 0) {
    if (held != 0) Send(platform::WM_KEYDOWN, held);
    Send(platform::WM_KEYDOWN, key);
    Send(platform::WM_KEYUP, key);
    if (held != 0) Send(platform::WM_KEYUP, held);
  }
  // The state now, or the one a change with transition waits for.
  int32_t NextState() const {
    // While a transition runs m_ScreenState still holds the old state, so the pending one has to
    // be looked at first.
    return world->m_PendingScreenState != kStateNone ? world->m_PendingScreenState : world->m_ScreenState;
  }

  DeveloperLevel* level = nullptr;
};

// The function keys have consecutive codes, so kF1 + n is the key F(n + 1): kF1 + 3 is F4 and kF1
// + 10 is F11.
constexpr uint32_t kF1 = platform::VK_F1;
constexpr uint32_t kCtrl = platform::VK_CONTROL;
constexpr uint32_t kShift = platform::VK_SHIFT;

// Every row runs twice, and its check must be true with developer mode on and false with it off. A
// check that already holds before the key is pressed would therefore fail the second run.
TEST_F(DeveloperMode, EachKeyActsInItsStatesAndNoneActsWithDeveloperModeOff) {
  using Check = std::function<bool(CPelagoWorld*, DeveloperLevel*)>;
  // The same choice as NextState, written out because a check is handed only the world and the
  // level. The expected value is captured by copy, as the returned function outlives this call.
  const auto state = [](int32_t expected) {
    return [expected](CPelagoWorld* w, DeveloperLevel*) {
      return (w->m_PendingScreenState != kStateNone ? w->m_PendingScreenState : w->m_ScreenState) == expected;
    };
  };
  // The language index is one less than the digit on the key: Numpad 4 asks for 3 and Numpad 9 for
  // 8.
  const auto language = [](int32_t expected) {
    return [expected](CPelagoWorld* w, DeveloperLevel*) {
      // Ctrl held makes the change immediate.
      return w->m_RequestedLanguage == expected && w->m_ScreenState == kStateLanguage;
    };
  };
  // Compared with a tolerance, since a factor reached by adding a step in floating point need not
  // equal the written constant exactly.
  const auto speed = [](float expected) {
    return [expected](CPelagoWorld* w, DeveloperLevel*) { return std::fabs(w->m_speedFactor - expected) < 1e-6f; };
  };
  const struct Row {
    const char* name;
    int32_t state;
    uint32_t key, held;
    Check acted;
  } rows[] = {
      {"Esc skips a logo", kStateLogo0, platform::VK_ESCAPE, 0, state(kStateLogo1)},
      {"Esc closes the menu's dialog", kStateMenu, platform::VK_ESCAPE, 0,
       [](CPelagoWorld* w, DeveloperLevel*) { return w->m_pMenuDialog->m_dialogKind == kDialogMain; }},
      {"Esc leaves the level at once", kStateLevel, platform::VK_ESCAPE, 0,
       [](CPelagoWorld* w, DeveloperLevel*) { return w->m_ScreenState == kStateMenuLoading; }},
      {"Page Up shows the icons", kStateLevel, platform::VK_PRIOR, 0,
       [](CPelagoWorld* w, DeveloperLevel*) { return w->m_pToolbar->Mode() == 1; }},
      {"Down turns the screen over", kStateLevel, platform::VK_DOWN, 0,
       [](CPelagoWorld* w, DeveloperLevel*) { return w->m_p3DEngine->GetViewport()->GetMode() == 2; }},
      {"P restarts a parallax scene's sway", kStateLevel, 80, 0,
       [](CPelagoWorld*, DeveloperLevel* l) { return l->sways == 1; }},
      {"Ctrl+Numpad 1 asks for English", kStateMenu, platform::VK_NUMPAD0 + 1, kCtrl, language(0)},
      {"Ctrl+Numpad 2 asks for French", kStateMenu, platform::VK_NUMPAD0 + 2, kCtrl, language(1)},
      {"Ctrl+Numpad 4 asks for German", kStateMenu, platform::VK_NUMPAD0 + 4, kCtrl, language(3)},
      {"Ctrl+Numpad 6 asks for Japanese", kStateMenu, platform::VK_NUMPAD0 + 6, kCtrl, language(5)},
      {"Ctrl+Numpad 9 asks for Russian", kStateMenu, platform::VK_NUMPAD0 + 9, kCtrl, language(8)},
      {"Numpad + runs the game faster", kStateLevel, platform::VK_ADD, 0, speed(1.2f)},
      {"Numpad / stops it", kStateLevel, platform::VK_DIVIDE, 0, speed(0.0f)},
      {"F1 draws wireframes", kStateLevel, kF1, 0,
       [](CPelagoWorld* w, DeveloperLevel*) { return w->GetWorldData()->wireframeFlag == 1; }},
      {"F2 hides the collision display", kStateLevel, kF1 + 1, 0,
       [](CPelagoWorld* w, DeveloperLevel*) { return w->GameData()->DeveloperOverlay == 0; }},
      {"F3 shows every level", kStateLevel, kF1 + 2, 0,
       [](CPelagoWorld* w, DeveloperLevel*) { return w->GameData()->DeveloperOverlayDetail == 1; }},
      {"F4 skips the level's step", kStateLevel, kF1 + 3, 0,
       [](CPelagoWorld*, DeveloperLevel* l) { return l->skips == 1; }},
      {"F5 opens the help pages", kStateLevel, kF1 + 4, 0, state(kStateHelp)},
      {"F6 hides the overlay", kStateLevel, kF1 + 5, 0,
       [](CPelagoWorld* w, DeveloperLevel*) { return w->GameData()->DeveloperOverlay == 0; }},
      {"F7 pauses", kStateLevel, kF1 + 6, 0, state(kStatePause)},
      {"F8 silences the music", kStateLevel, kF1 + 7, 0,
       [](CPelagoWorld* w, DeveloperLevel*) { return w->m_pMusicManager->m_volume == 0.0f; }},
  };
  for (const bool developer : {true, false}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (developer ? "" : ", developer mode off"));
      ASSERT_NO_FATAL_FAILURE(Start(row.state, kScreenTypeHiddenObject, developer));
      // The P key reaches DevRestartSway only in a scene with parallax; the next test has the row
      // for a scene without it.
      level->m_Parallax = 1;
      // Start leaves the main dialog open, which is what the Esc row expects afterwards. Another
      // dialog has to be open first for the key to have something to close.
      world->m_pMenuDialog->Layout(kDialogOptions);
      // The options the run before saved may have kept the music silent.
      world->m_pMusicManager->m_volume = 1.0f;
      // F2 and F6 are expected to bring this to 0, so it must start at 1 in both runs, also where
      // developer mode is off.
      Game().DeveloperOverlay = 1;
      Key(row.key, row.held);
      EXPECT_EQ(row.acted(world, level), developer);
      EndWorld();
    }
  }
}

// The rows share one set of checks covering state, language, screen orientation and sway, so a key
// that acts in an unexpected way is caught whichever of these it touches.
TEST_F(DeveloperMode, KeysWithoutAnActionHereChangeNothing) {
  const struct {
    const char* name;
    int32_t state;
    uint32_t key, held;
  } rows[] = {
      {"Esc over an in-game popup", kStateInGamePopup, platform::VK_ESCAPE, 0},
      {"Esc over the objective", kStateObjective, platform::VK_ESCAPE, 0},
      {"Left is refused", kStateLevel, platform::VK_LEFT, 0},
      {"Right is refused", kStateLevel, platform::VK_RIGHT, 0},
      {"Numpad 2 without Ctrl", kStateMenu, platform::VK_NUMPAD0 + 2, 0},
      {"Ctrl+Numpad 3: no Spanish", kStateMenu, platform::VK_NUMPAD0 + 3, kCtrl},
      {"Ctrl+Numpad 5: no Italian", kStateMenu, platform::VK_NUMPAD0 + 5, kCtrl},
      {"Ctrl+Numpad 7: no Chinese", kStateMenu, platform::VK_NUMPAD0 + 7, kCtrl},
      {"Ctrl+Numpad 8: no Korean", kStateMenu, platform::VK_NUMPAD0 + 8, kCtrl},
      {"Ctrl+Numpad 0 before any change", kStateMenu, platform::VK_NUMPAD0, kCtrl},
      {"P in a scene without parallax", kStateLevel, 80, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(Start(row.state));
    // Read before the key is sent, so that the comparison needs no assumption about the
    // orientation the world starts in.
    const int32_t orientation = world->m_p3DEngine->GetViewport()->GetMode();
    Key(row.key, row.held);
    EXPECT_EQ(NextState(), row.state);
    // kCurrentLanguage is what the field holds as long as no other language has been asked for.
    EXPECT_EQ(world->m_RequestedLanguage, kCurrentLanguage);
    EXPECT_EQ(world->m_p3DEngine->GetViewport()->GetMode(), orientation);
    EXPECT_EQ(level->sways, 0);
    EndWorld();
  }
}

TEST_F(DeveloperMode, TheSpeedKeysStopAtZeroAndTheStarRestoresIt) {
  ASSERT_NO_FATAL_FAILURE(Start(kStateLevel));
  // From 1.0 in steps of 0.2, five presses reach zero; the two further ones show that the factor
  // does not go negative.
  for (int i = 0; i < 7; ++i) Key(platform::VK_SUBTRACT);
  EXPECT_EQ(world->m_speedFactor, 0.0f);
  Key(platform::VK_ADD);
  // One step up gives 0.2 at once, so the presses made at zero were not counted.
  EXPECT_FLOAT_EQ(world->m_speedFactor, 0.2f);
  Key(platform::VK_MULTIPLY);
  EXPECT_EQ(world->m_speedFactor, 1.0f);
  // With the factor at 0 the frames stand still.
  Key(platform::VK_DIVIDE);
  ASSERT_EQ(world->Frame(), RESULT_OK);
  EXPECT_EQ(Data().timeFactor, 0.0);
}

// F4 is the same key that calls DevSkip in play; in these states it closes what is on show
// instead, and the level's counter must stay at 0.
TEST_F(DeveloperMode, TheSkipEndsTheTextObjectiveOrHelpPageUnlessShiftIsHeld) {
  const struct {
    int32_t state;
    uint32_t held;
    int32_t next;
  } rows[] = {
      {kStateLevelTextRunning, 0, kStateLevel}, {kStateLevelTextRunning, kShift, kStateLevelTextRunning},
      {kStateInGamePopup, 0, kStateLevel},      {kStateInGamePopup, kShift, kStateInGamePopup},
      {kStateObjective, 0, kStateLevel},        {kStateObjective, kShift, kStateObjective},
      {kStateHelp, 0, kStateLevel},             {kStateMenu, 0, kStateMenu},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.state) + (row.held != 0 ? " with Shift" : ""));
    ASSERT_NO_FATAL_FAILURE(Start(row.state));
    // Cleared so that the help row can show that skipping the page marks it as seen.
    Game().ProfileRecords[0].options[2] = 0;
    // The popup needs a text in progress, otherwise IsIdle after the skip would prove nothing.
    world->m_pPopupInGame->SetText(-1, u"A text");
    Key(kF1 + 3, row.held);
    // The change is immediate: no transition is waited for.
    EXPECT_EQ(world->m_ScreenState, row.next);
    EXPECT_EQ(world->m_PendingScreenState, kStateNone);
    if (row.state == kStateInGamePopup && row.held == 0) {
      EXPECT_TRUE(world->m_pPopupInGame->IsIdle());
    }
    EXPECT_EQ(Game().ProfileRecords[0].options[2], row.state == kStateHelp ? 1 : 0);
    EXPECT_EQ(level->skips, 0);
    EndWorld();
  }
}

// The column requested tells whether the key asks for the level again, and saved whether the
// change made just before the key survives the reload.
TEST_F(DeveloperMode, TheReloadAndEndKeysActInStoryModeOnly) {
  const struct {
    const char* name;
    uint32_t key, held;
    int32_t playMode;
    bool requested;
    bool saved;
  } rows[] = {
      {"F9 saves and reloads", kF1 + 8, 0, kPlayStory, true, true},
      {"Ctrl+F9 reloads the last save", kF1 + 8, kCtrl, kPlayStory, true, false},
      {"F11 reloads the last save", kF1 + 10, 0, kPlayStory, true, false},
      {"F9 in replay", kF1 + 8, 0, kPlayReplay, false, false},
      {"F11 without a game", kF1 + 10, 0, kPlayNone, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(Start(kStateLevel));
    Game().ProfileRecords[0].started = 1;
    // Saved while Start's story mode still applies, so every row has a saved game to go back to;
    // the row's own mode is set only afterwards.
    ASSERT_EQ(world->SaveProfileSlot(0), RESULT_OK);
    Game().PlayMode = row.playMode;
    // A change made since the save is kept only by a save before the reload.
    const uint8_t savedMinutes = Game().ProfileRecords[0].playMinutes;
    // Always differs from the saved value: a saved 0 becomes 7 and a saved 7 becomes 8. With 0
    // saved, F9 must leave 7 and F11 must bring back 0.
    const uint8_t changedMinutes = savedMinutes == 7 ? 8 : 7;
    Game().ProfileRecords[0].playMinutes = changedMinutes;
    Key(row.key, row.held);
    // A request shows as pending level 0, the only level installed, together with the screen state
    // cleared to none.
    EXPECT_EQ(world->m_PendingLevel == 0 && world->m_ScreenState == kStateNone, row.requested);
    if (row.requested) {
      EXPECT_EQ(Game().ProfileRecords[0].playMinutes, row.saved ? changedMinutes : savedMinutes);
    }
    EndWorld();
  }
}

// The counterpart of the F11 row above: there the request clears the screen state, here it fails
// and the state must not have been cleared.
TEST_F(DeveloperMode, AReloadWhoseLevelCannotBeRequestedLeavesTheStateAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Start(kStateLevel));
  Game().ProfileRecords[0].started = 1;
  // The saved game names no current level.
  world->m_CurrentLevel = -1;
  ASSERT_EQ(world->SaveProfileSlot(0), RESULT_OK);
  Key(kF1 + 10);
  EXPECT_EQ(world->m_ScreenState, kStateLevel);
  EXPECT_EQ(world->m_PendingLevel, -1);
}

TEST_F(DeveloperMode, TheQuoteKeyEndsTheStoryWithItsFixedPlayTime) {
  for (const int32_t mode : {kPlayStory, kPlayReplay}) {
    SCOPED_TRACE(mode);
    ASSERT_NO_FATAL_FAILURE(Start(kStateLevel));
    Game().PlayMode = mode;
    Game().ProfileRecords[0].started = 1;
    Key(platform::VK_OEM_7);
    const ProfileRecord& record = Game().ProfileRecords[0];
    const bool ended = mode == kPlayStory;
    // The three fields are tested together, so in replay it is enough that they do not all hold
    // the fixed time.
    EXPECT_EQ(record.playHours == 12 && record.playMinutes == 34 && record.playTimePart == 1680.0f, ended);
    EXPECT_EQ(NextState() == kStateEndLoading, ended);
    EndWorld();
  }
}

// Indexes are shown counting from one: level 0 at stage 1 of 3 reads "lvl 1 - param 2" in the
// short form and "param 2/3" in the list, where a leading star marks the level in play.
TEST_F(DeveloperMode, TheOverlayNamesTheLevelInPlayOrEveryLevelInThreeColumns) {
  const struct {
    const char* name;
    uint32_t type;
    uint8_t parallax;
    uint8_t detail;
    std::vector<std::string> lines;
  } rows[] = {
      {"a scene", kScreenTypeHiddenObject, 0, 0, {"lvl 1 - param 2 - OB"}},
      {"a mini-game", 0xC003, 0, 0, {"lvl 1 - param 2 - SHOOT"}},
      {"every level", kScreenTypeHiddenObject, 1, 1,
       {"* lvl 1 - param 2/3 - Vossik*", "lvl 2 - param 1/1 - JIGSAW", "lvl 3 - param 1/1 - SLIDING",
        "lvl 4 - param 1/1 - MATCH3", "lvl 5 - param 1/1 - SHOOT", "lvl 6 - param 1/1 - Vossik"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(Start(kStateLevel, row.type));
    level->m_Parallax = row.parallax;
    level->m_StageCount = 3;
    level->m_CurrentStage = 1;
    world->m_ppLevels[0] = nullptr;  // kept for the new list
    // The level from Start goes back in at index 0, and each new level is built with the index of
    // its place in the list.
    InstallLevels(world, {level, new DeveloperLevel(&Data(), 1, 0xC002), new DeveloperLevel(&Data(), 2, 0xC004),
                          new DeveloperLevel(&Data(), 3, 0xC005), new DeveloperLevel(&Data(), 4, 0xC003),
                          new DeveloperLevel(&Data(), 5, kScreenTypeHiddenObject)});
    // Starts at 1 so that the level in play keeps its three stages; the others then read 1/1.
    for (uint32_t i = 1; i < world->m_LevelCount; ++i) world->m_ppLevels[i]->m_StageCount = 1;
    Game().DeveloperOverlayDetail = row.detail;
    Game().ProfileRecords[0].options[2] = 1;  // the level's help seen: it does not open
    const std::vector<OverlayFont::Line> lines = RenderOverlayLines(world);
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.text);
    // Has to be an ASSERT: the checks below index lines[0] and the six column values, which a
    // different number of lines would overrun.
    ASSERT_EQ(texts, row.lines);
    if (row.detail == 0) {
      EXPECT_EQ(lines[0].flags, 0x104u);
      EXPECT_EQ(lines[0].x, 0.0f);
    } else {
      // Two lines a column, each column from the top.
      const float step = 0.77f * world->m_gameTextStyle.height;
      const float columns[] = {0.08f, 0.08f, 0.38f, 0.38f, 0.68f, 0.68f};
      for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FLOAT_EQ(lines[i].x, columns[i] * 1024.0f) << i;
        EXPECT_FLOAT_EQ(lines[i].y, (i % 2) * step) << i;
        EXPECT_EQ(lines[i].flags, 0x100u);
        EXPECT_FLOAT_EQ(lines[i].height, step);
      }
    }
    // Outside the level in play, or with the overlay off, nothing is written.
    for (const bool overlay : {true, false}) {
      world->m_ScreenState = overlay ? kStatePause : kStateLevel;
      Game().DeveloperOverlay = overlay ? 1 : 0;
      EXPECT_TRUE(RenderOverlayLines(world).empty());
    }
    EndWorld();
  }
}

}  // namespace
}  // namespace pelago_test
