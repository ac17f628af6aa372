// The hidden-object scene's mode machine in the started world: the toolbar's list after entry,
// random subsets, the walk along next modes, negative objects, linked elements and dependents,
// the mode timer and the timed-mode settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/Toolbar.h"
#include "SceneDescription.h"
#include "SceneWorldFixture.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

using test::FileScene;

constexpr uint32_t kShown = kElementVisible | kElementActive;
// These are indices into Harbour's element list, so both must keep the same order.
enum : uint32_t { kBackground, kShellA, kShellB, kAnchor, kLid, kBox, kBottle, kRope, kNet };
constexpr int32_t kNegativeText = 4000;

// A small harbour: two shells of one name, a lid found with its box, a negative bottle and a
// rope with the net depending on it.
FileScene Harbour() {
  FileScene scene;
  using test::SceneElement;
  // Kind 1 makes an element an object of mode 1. The net is of kind 4, so mode 1 neither lists nor
  // counts it, and modes 0, 2 and 3 have no candidates at all, which the walk tests depend on.
  scene.level.elements = {SceneElement(11, 1),  SceneElement(1, 500), SceneElement(1, 500),
                          SceneElement(1, 501), SceneElement(1, 502), SceneElement(1, 503),
                          SceneElement(1, 504), SceneElement(1, 505), SceneElement(4, 506)};
  std::vector<std::pair<uint8_t, std::vector<uint32_t>>> entries(9);
  // The two entries belong together: the box's list names the lid, and the lid carries the flag 1.
  // Finding the box then takes the lid too, and the lid has no line of its own in the toolbar.
  entries[kLid] = {1, {}};
  entries[kBox] = {0, {kLid}};
  scene.level.stageEntries = {entries};
  test::FileSceneStage& stage = scene.stages[0];
  stage.firstMode = 1;
  stage.negativeList = {kBottle};  // level 0, element 6
  stage.negativeText = {kNegativeText, 1, 0, 0};
  stage.dependents.resize(9);
  stage.dependents[kRope] = {kNet};
  stage.modes[1].links = {-1, -1, 6};
  return scene;
}

// Enter brings the world into the scene's first mode; from there the tests call OnObjectFound and
// CheckEnd themselves, so each call is one controlled step.
class SceneModesTest : public pelago_test::SceneWorldFixture {
 protected:
  // Frames of the end test until the fades settle (bounded).
  void Settle(CScreenLayeredLevelVossik* scene) {
    // CheckEnd comes first in the condition, so it runs on every pass, also when only the blink is
    // left. The limit turns a fade that never ends into a failed expectation rather than a hang.
    for (int i = 0; i < 200 && (scene->CheckEnd() != 0 || scene->m_NegativePending != -1); ++i) {
    }
  }
};

TEST_F(SceneModesTest, TheListAfterEntryGroupsNamesAndLeavesOutLinkedAndNegativeElements) {
  CScreenLayeredLevelVossik* scene = Enter(Harbour());
  EXPECT_EQ(scene->m_State, 1);
  // The two shells share the name 500 and become one line with count 2. The lid (502) and the
  // bottle (504) are missing.
  EXPECT_EQ(Listed(), (List{{500, 2}, {501, 1}, {503, 1}, {505, 1}}));
  EXPECT_NE(scene->m_pElements[kBottle].flags & kElementNegative, 0u);
  EXPECT_EQ(world->m_pToolbar->m_MaximumShown, 5);
}

TEST_F(SceneModesTest, ARandomSubsetKeepsItsPickInRandomSlotsAndTheSameDrawsGiveTheSameList) {
  // The pick is limited by the five names on offer, so 9 lists 5, and developer mode ignores it.
  const struct {
    const char* name;
    uint32_t pick;
    uint8_t developer;
    size_t listed;
  } cases[] = {
      {"pick 4 of 5", 4, 0, 4},
      {"pick above the names", 9, 0, 5},
      {"developer mode lists every name", 2, 1, 5},
      {"pick 0", 0, 0, 0},
  };
  for (const auto& c : cases) {
    FileScene file;
    for (uint32_t i = 0; i < 5; ++i) file.level.elements.push_back(test::SceneElement(0, 600 + i));
    file.stages[0].firstMode = 0;
    file.stages[0].pickCount = c.pick;
    file.stages[0].modes[0].randomSubset = 1;
    Game().DeveloperMode = c.developer;
    List lists[2];
    for (List& list : lists) {
      // Seeded before each entry, because the subset is drawn while the mode is entered.
      SeedRandom(&Data().random, 99);
      Enter(file);
      list = Listed();
    }
    EXPECT_EQ(lists[0], lists[1]) << c.name;
    ASSERT_EQ(lists[0].size(), c.listed) << c.name;
    std::set<int32_t> keys;
    for (const auto& [key, count] : lists[0]) {
      EXPECT_TRUE(key >= 600 && key < 605) << c.name;
      keys.insert(key);
    }
    // A set drops duplicates, so equal sizes prove that no name was picked twice.
    EXPECT_EQ(keys.size(), c.listed) << c.name;
  }
  Game().DeveloperMode = 0;
}

TEST_F(SceneModesTest, TheWalkSkipsModesWithoutCandidatesAndEndsACycleInTheFinishedState) {
  // In the harbour only mode 1 has candidates. The walk 0, 2, 0 comes back to a mode it has seen
  // and ends in 6. A next mode of 14 means the first mode again, here the empty 0, so that ends in
  // 6 as well. From 3 the walk reaches 1 and stops, and the link from 1 back to 3 is not followed.
  const struct {
    const char* name;
    std::function<void(test::FileSceneStage&)> modes;
    int32_t state;
  } cases[] = {
      {"an empty first mode passes to its next", [](auto& s) { s.firstMode = 0, s.modes[0].links.nextMode = 1; }, 1},
      {"two empty modes naming each other",
       [](auto& s) { s.firstMode = 0, s.modes[0].links.nextMode = 2, s.modes[2].links.nextMode = 0; }, 6},
      {"a quiz without question", [](auto& s) { s.firstMode = 7; }, 6},
      {"14 back to an empty first mode", [](auto& s) { s.firstMode = 0, s.modes[0].links.nextMode = 14; }, 6},
      {"a cycle through a mode with candidates stops there",
       [](auto& s) { s.firstMode = 3, s.modes[3].links.nextMode = 1, s.modes[1].links.nextMode = 3; }, 1},
  };
  for (const auto& c : cases) {
    FileScene file = Harbour();
    // Applied to a fresh harbour each time, so no case inherits the links of the one before.
    c.modes(file.stages[0]);
    EXPECT_EQ(Enter(file)->m_State, c.state) << c.name;
  }
}

TEST_F(SceneModesTest, TheTimedModeSettingsFollowTheModesTheStageRunsEvenAroundACycle) {
  FileScene file = Harbour();
  test::FileSceneStage& s = file.stages[0];
  // The stage runs 0, 2, 0, so the reading of the settings must notice the repeat to come to an
  // end. Mode 1 is off this path and gets 45, a value unlike the 20 in the text, to show that it
  // is left alone.
  s.firstMode = 0;
  s.modes[0].links.nextMode = 2;
  s.modes[2].links.nextMode = 0;
  s.modes[1].extraSeconds = 45;
  CScreenLayeredLevelVossik* scene = Enter(file);
  const std::string text =
      "[TIME_ATTACK]\nLEVEL_1_PARAM_1_EXTRA_SECONDS_ON_XO=30\nLEVEL_1_PARAM_1_EXTRA_SECONDS_ON_HO=20\n"
      "[ZOOM_RATIO]\nLEVEL_1_PARAM_1_EXTRA_ZOOM=1.5\n";
  CUtilsParameters settings(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
  // The keys count from one: the 1 passed here selects LEVEL_1, and PARAM_1 is the stage at index
  // 0.
  scene->ReadTimeKeys(&settings, 1);
  const VossikStage& stage = *scene->SceneAt(0);
  EXPECT_EQ(stage.modes[0].extraSeconds, 30);
  // On the walk but without a key of its own, so it keeps the value from the description.
  EXPECT_EQ(stage.modes[2].extraSeconds, -1);
  EXPECT_EQ(stage.modes[1].extraSeconds, 45);  // not on the walk
  EXPECT_FLOAT_EQ(stage.extraZoom, 1.5f);
  EXPECT_FLOAT_EQ(stage.stageScalar, 1.0f);
}

TEST_F(SceneModesTest, TheModeTimerGivesSecondsForEveryObjectOfTheMode) {
  FileScene file = Harbour();
  file.stages[0].modes[1].extraSeconds = 45;
  Enter(file);
  // Shells, anchor, lid, box and rope; the negative bottle does not count.
  EXPECT_FLOAT_EQ(world->m_pTimer->m_Remaining, static_cast<float>(45 + 6 * Game().SecondsPerHiddenObject) * 30.0f);
  EXPECT_NE(world->m_pTimer->m_State, kTimerHidden);
}

TEST_F(SceneModesTest, TheNegativeBottleBlinksOutAndBackThenRestartsTheMode) {
  CScreenLayeredLevelVossik* scene = Enter(Harbour());
  scene->OnObjectFound(kBottle, false, kNoParent);
  // The pending field holds the bottle's index for the whole blink and returns to -1 when it is
  // over.
  EXPECT_EQ(scene->m_NegativePending, static_cast<int32_t>(kBottle));
  bool wentOut = false;
  for (int i = 0; i < 200 && scene->m_NegativePending != -1; ++i) {
    scene->CheckEnd();
    // The invisible phase lies in the middle of the blink and is gone by the end, so it has to be
    // caught on the way.
    wentOut = wentOut || (scene->m_pElements[kBottle].flags & kElementVisible) == 0;
  }
  EXPECT_TRUE(wentOut);
  EXPECT_EQ(scene->m_NegativePending, -1);
  const ScreenElement& bottle = scene->m_pElements[kBottle];
  // With the pending bit cleared the bottle can be picked again, unlike an object that was found.
  EXPECT_EQ(bottle.flags & (kElementVisible | kElementActive | kElementPendingToggle), kShown);
  EXPECT_EQ(scene->PeekText(), kNegativeText);
  // The description's negative outcome leads to 14, back to the first mode, which is 1 here.
  EXPECT_EQ(scene->m_State, 1);
  EXPECT_EQ(Listed().size(), 4u);
}

TEST_F(SceneModesTest, TheLastNameFoundDuringTheBlinkEndsTheModeOnlyOnceTheBottleIsBack) {
  CScreenLayeredLevelVossik* scene = Enter(Harbour());
  // Both shells are needed, since their common line counts two. The lid is left out because the
  // box takes it.
  for (uint32_t e : {kShellA, kShellB, kAnchor, kBox, kRope}) scene->OnObjectFound(e, false, kNoParent);
  scene->OnObjectFound(kBottle, false, kNoParent);
  for (int i = 0; i < 300 && scene->m_State == 1; ++i) {
    // The toolbar and the scene are stepped together, as they are separate objects and the end of
    // the mode depends on the list as well as on the fades.
    world->m_pToolbar->Update();
    scene->CheckEnd();
  }
  EXPECT_EQ(scene->m_State, kLevelStateFinished);
  // Had the mode ended in the middle of the blink, this would still be the bottle's index.
  EXPECT_EQ(scene->m_NegativePending, -1);
  const ScreenElement& bottle = scene->m_pElements[kBottle];
  EXPECT_EQ(bottle.flags & (kElementVisible | kElementActive | kElementPendingToggle), kShown);
}

TEST_F(SceneModesTest, TheBoxTakesItsLidAndTheRopeItsNet) {
  // A counter of 1 means that the net waits for one element, the rope.
  prepare = [](CScreenLayeredLevelVossik& scene) { scene.SceneAt(0)->dependentsCounters[kNet] = 1; };
  CScreenLayeredLevelVossik* scene = Enter(Harbour());
  scene->OnObjectFound(kBox, false, kNoParent);
  for (uint32_t e : {kBox, kLid}) {
    // Comparing under the mask demands both bits, taken and fading out, for the box and for the
    // lid.
    EXPECT_EQ(scene->m_pElements[e].flags & (kElementPendingToggle | kElementFadingOut),
              kElementPendingToggle | kElementFadingOut)
        << e;
  }
  EXPECT_FALSE(world->m_pToolbar->IsEntryVisible(502, 0, kLid));
  scene->OnObjectFound(kRope, false, kNoParent);
  // At 0 the net changes its visibility. It was visible here, so it has disappeared once the fades
  // settle.
  EXPECT_EQ(scene->SceneAt(0)->dependentsCounters[kNet], 0);
  Settle(scene);
  EXPECT_EQ(scene->m_pElements[kNet].flags & kElementVisible, 0u);
  // The rope coming back (a restart) brings the net back with it.
  ScreenElement& rope = scene->m_pElements[kRope];
  // Puts the rope by hand into the state of an element coming back: no longer taken, and halfway
  // through its fade in.
  rope.flags = (rope.flags & ~kElementPendingToggle) | kElementFadingIn;
  rope.fade = 0.5f;
  scene->ShowElements(1, 0xFFFFFFFF);
  EXPECT_NE(scene->m_pElements[kNet].flags & kElementFadingIn, 0u);
  // The returning rope counts again, so finding it once more would take the net along as before.
  EXPECT_EQ(scene->SceneAt(0)->dependentsCounters[kNet], 1);
}

}  // namespace
