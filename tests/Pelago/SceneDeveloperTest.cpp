// The hidden-object scene's developer shortcuts in the started world: the skip of a search mode
// (its objects, the ghosts it lets be found and the dependents found at once, then the mode's
// end), the skip of the finished state (its ghosts, and with Ctrl its only arrow), the restart of
// the sway and the code the overlay names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pelago/ScreenLayeredLevelVossik.h"
#include "SceneDescription.h"
#include "SceneWorldFixture.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

using test::FileScene;
using test::SceneElement;

constexpr uint32_t kShown = kElementVisible | kElementActive;
enum : uint32_t { kBackground, kShell, kRope, kNet, kGull, kTakenShell, kArrowA, kArrowB };

// Two shells (one taken already), a rope with the net depending on it and a gull; two arrows.
FileScene Beach(uint8_t ghostsFindable) {
  FileScene scene;
  scene.level.elements = {SceneElement(11, 1), SceneElement(1, 500),      SceneElement(1, 501),
                          SceneElement(4, 502), SceneElement(kKindGhost, 503), SceneElement(1, 500),
                          SceneElement(kKindArrow, 504), SceneElement(kKindArrow, 505)};
  // The arrow leads to the scene itself, the world's only level.
  scene.level.links = {{kArrowA, 0}};
  scene.level.stages[0].linkSounds = {0xFFFF};
  test::FileSceneStage& stage = scene.stages[0];
  stage.firstMode = 1;
  stage.dependents.resize(scene.level.elements.size());
  stage.dependents[kRope] = {kNet};
  stage.modes[1].ghostsFindable = ghostsFindable;
  stage.modes[1].links = {-1, -1, kLevelStateFinished};
  return scene;
}

class SceneDeveloperTest : public pelago_test::SceneWorldFixture {
 protected:
  uint32_t Flags(CScreenLayeredLevelVossik* scene, uint32_t element) { return scene->m_pElements[element].flags; }
};

TEST_F(SceneDeveloperTest, TheSkipFindsTheModesObjectsAtOnceAndEndsTheMode) {
  for (const uint8_t ghosts : {0, 1}) {
    SCOPED_TRACE(int{ghosts});
    prepare = [](CScreenLayeredLevelVossik& scene) {
      scene.SceneAt(0)->dependentsCounters[kNet] = 1;
      scene.m_pElements[kNet].flags = kElementActive;  // hidden until the rope is taken
      scene.m_pElements[kTakenShell].flags |= kElementPendingToggle;
    };
    CScreenLayeredLevelVossik* scene = Enter(Beach(ghosts));
    ASSERT_EQ(scene->m_State, kStateHiddenObjects);
    scene->m_pElements[kShell].flags |= kElementFadingIn;
    scene->DevSkip(false);
    // Found: pending, turned invisible, no fade left to run.
    EXPECT_EQ(Flags(scene, kShell), kElementActive | kElementPendingToggle);
    EXPECT_EQ(Flags(scene, kRope), kElementActive | kElementPendingToggle);
    // An object taken before is left as it was.
    EXPECT_EQ(Flags(scene, kTakenShell), kShown | kElementPendingToggle);
    EXPECT_EQ(Flags(scene, kNet), kShown);
    EXPECT_EQ(scene->SceneAt(0)->dependentsCounters[kNet], 0);
    EXPECT_EQ(Flags(scene, kGull), ghosts != 0 ? kElementActive | kElementPendingToggle : kShown);
    EXPECT_EQ(Flags(scene, kBackground), kShown);
    EXPECT_EQ(scene->m_State, kLevelStateFinished);
  }
}

TEST_F(SceneDeveloperTest, TheFinishedSkipTakesTheGhostsAndFollowsTheOnlyArrowWithCtrlOnly) {
  const struct {
    const char* name;
    bool ctrl;
    uint32_t arrows;  // active arrows
    bool linked;      // the active arrow has a link
    int32_t pending;
  } rows[] = {
      {"without Ctrl", false, 1, true, -1},
      {"one arrow", true, 1, true, 0},
      {"two arrows", true, 2, true, -1},
      {"no arrow", true, 0, true, -1},
      {"an arrow without a link", true, 1, false, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FileScene file = Beach(0);
    file.level.stages[0].finishedFlag = 1;
    file.stages[0].firstMode = kLevelStateFinished;
    if (!row.linked) file.level.links = {{kArrowB, 0}};
    CScreenLayeredLevelVossik* scene = Enter(file);
    ASSERT_EQ(scene->m_State, kLevelStateFinished);
    world->m_PendingLevel = -1;
    scene->m_pElements[kGull].flags |= kElementFadingOut;
    if (row.arrows < 2) scene->m_pElements[kArrowB].flags &= ~kElementActive;
    if (row.arrows < 1) scene->m_pElements[kArrowA].flags &= ~kElementActive;
    scene->DevSkip(row.ctrl);
    // The ghost taken where it stands: pending, still visible, no longer fading out.
    EXPECT_EQ(Flags(scene, kGull), kShown | kElementPendingToggle);
    EXPECT_EQ(world->m_PendingLevel, row.pending);
  }
}

TEST_F(SceneDeveloperTest, TheSwayRestartsOnlyOnceItRanOutInAParallaxScene) {
  CScreenLayeredLevelVossik* scene = Enter(Beach(0));
  const struct {
    uint8_t parallax;
    float before, after;
  } rows[] = {{1, 0.0f, 1.0f}, {1, 0.5f, 0.5f}, {0, 0.0f, 0.0f}};
  for (const auto& row : rows) {
    scene->m_Parallax = row.parallax;
    scene->m_SwayTime = row.before;
    scene->DevRestartSway();
    EXPECT_EQ(scene->m_SwayTime, row.after) << int{row.parallax} << " " << row.before;
  }
}

TEST_F(SceneDeveloperTest, TheStateCodeIsTheTablesOrTwoQuestionMarksBeyondIt) {
  CScreenLayeredLevelVossik* scene = Enter(Beach(0));
  const struct {
    int32_t state;
    std::string code;
  } rows[] = {{0, "XO"}, {3, "BO"}, {6, "AO"}, {7, "QZ"}, {13, "IO"}, {14, "??"}, {-1, "??"}};
  for (const auto& row : rows) {
    scene->m_State = row.state;
    EXPECT_EQ(scene->DevStateCode(), row.code) << row.state;
  }
}

}  // namespace
