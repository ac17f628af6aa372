// The hidden-object scene's drawing on the recording renderer: the intro sway of a parallax scene,
// arrows drawn only with the links of the finished state, fades, interface elements, the markers
// that follow their elements, and a steady frame that allocates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Particules/Particule.h"
#include "Pelago/GameData.h"
#include "Pelago/Particules.h"
#include "SceneFixture.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/RecordingObject.h"
#include "support/RecordingScript.h"

namespace {

using pelago_test::SceneElementSpec;

constexpr uint32_t kBackground = 11;

// Element i is group i of one shared model, so a test tells elements apart by the group number in
// the recorded calls.
class SceneDrawingTest : public pelago_test::SceneFixture {
 protected:
  // The cast holds only while the scene's model is a RecordingObject. There is one matrix for all
  // groups, so after several draws a test sees just the one kept; x is in m[12] and y in m[13].
  const C3DMatrix& Drawn() { return static_cast<test::RecordingObject*>(scene->m_pModel)->drawnMatrix; }
  // Counts over the recorded log, so a test calls TakeCalls first when only the next draw should
  // count.
  size_t GroupDraws(uint32_t group) { return test::CountCalls("Object.RenderGroup(" + std::to_string(group) + ")"); }
};

TEST_F(SceneDrawingTest, AParallaxSceneSwaysSidewaysOnceAndComesToRest) {
  MakeScene({{kBackground, kElementVisible | kElementActive, 400, 300, 0, 0, 0, 0, {100.0f, 50.0f}}}, 1);
  // Each shift is the offset times the element's factors (100, 50): at rest 0.1 * 100 = 10 and 0.2
  // * 50 = 10. At t = 0.25 the sideways offset is 0.1 + 0.46025 = 0.56025, which gives 56.025; at
  // t = 0.5 it is cut to 1, which gives exactly 100.
  const struct {
    uint8_t parallax;
    float t;
    float dx, dy;  // from the element's position, with parallax offset (0.1, 0.2)
  } kCases[] = {
      {1, 0.0f, 10.0f, 10.0f},                                      // at rest: both offsets
      {1, 0.25f, 56.02520f, 0.0f},  // swinging: sideways only, 0.1 + 0.46025 of the factor
      {1, 0.5f, 100.0f, 0.0f},      // the swing's offset is held within -1 and 1
      {1, 1.0f, 10.0f, 0.0f},                                       // the swing starts at the rest place
      {0, 0.5f, 10.0f, 10.0f},                                      // no sway without parallax
  };
  Game().ParallaxOffset[0] = 0.1f;
  Game().ParallaxOffset[1] = 0.2f;
  for (const auto& c : kCases) {
    scene->m_Parallax = c.parallax;
    scene->m_SwayTime = c.t;
    scene->DrawElements();
    EXPECT_NEAR(Drawn().m[12], 400.0f + c.dx, 1e-3f) << int{c.parallax} << " " << c.t;
    EXPECT_NEAR(Drawn().m[13], 300.0f + c.dy, 1e-3f) << int{c.parallax} << " " << c.t;
  }
}

TEST_F(SceneDrawingTest, MarkersFollowTheirElementsThroughTheSway) {
  MakeScene({{kBackground, kElementVisible | kElementActive, 400, 300, 0, 0, 0, 0, {100.0f, 0.0f}}}, 1);
  const C3DVector3 start{400.0f, 300.0f, 0.0f};
  // The pulse starts at the element's unshifted place, so a changed position afterwards can only
  // come from Update.
  Stage()->markers[0] = world->m_pParticules->SpawnPulse(&start, 2, 16, 3, 4.0f, 1, 0xFFFFFFFF, &Game().SceneMatrix);
  ASSERT_NE(Stage()->markers[0], nullptr);
  Game().ParallaxOffset[0] = 0.1f;
  scene->m_SwayTime = 0.25f;
  scene->Update();
  // The same shift as the element has at t = 0.25: 400 + 100 * 0.56025. Update must place the
  // marker by the sway time set above; y stays because the vertical factor is 0.
  EXPECT_NEAR(Stage()->markers[0]->m_position.x, 456.02520f, 1e-3f);
  EXPECT_EQ(Stage()->markers[0]->m_position.y, 300.0f);
}

TEST_F(SceneDrawingTest, ArrowsAreDrawnOnlyWithTheLinksOfTheFinishedState) {
  MakeScene({{kBackground, kElementVisible | kElementActive, 400, 300},
             {kKindArrow, kElementVisible | kElementActive, 600, 300},
             {kKindEffect, kElementVisible | kElementActive, 600, 300},
             {kKindSound, kElementVisible | kElementActive, 600, 300}},
            0);
  // State 4 shows that the background too depends on the state: neither group is drawn there.
  const struct {
    int32_t state;
    size_t background, arrow;
  } kCases[] = {{kStateHiddenObjects, 1, 0}, {kLevelStateQuiz, 1, 0}, {kLevelStateFinished, 1, 1}, {4, 0, 0}};
  for (const auto& c : kCases) {
    scene->m_State = c.state;
    // Empties the log, so that the counts below belong to this state alone.
    test::TakeCalls();
    scene->Render();
    EXPECT_EQ(GroupDraws(0), c.background) << c.state;
    EXPECT_EQ(GroupDraws(1), c.arrow) << c.state;
    // The effect and the sound are visible and active, yet have nothing to draw in any of these
    // states. Counts cannot be negative, so a sum of 0 means both are 0.
    EXPECT_EQ(GroupDraws(2) + GroupDraws(3), 0u) << c.state;
  }
}

TEST_F(SceneDrawingTest, AFadingElementIsDrawnAtItsFadeEvenWhileHidden) {
  // The number of the hidden-objects mode, 1, also serves as the kind of the objects searched for
  // in that mode.
  MakeScene({{kBackground, kElementVisible | kElementActive, 400, 300},
             {kStateHiddenObjects, kElementFadingIn, 500, 300},
             {kStateHiddenObjects, 0, 600, 300},
             {9, kElementVisible | kElementInterface, 50, 60}},
            0);
  scene->m_pElements[1].fade = 0.5f;
  test::TakeCalls();
  scene->DrawElements();
  EXPECT_EQ(GroupDraws(1), 1u);
  // The top byte is the alpha: 0.5 * 255 = 127.5, cut to 127. The colour left on the model is that
  // of group 1, as groups 2 and 3 are not drawn after it.
  EXPECT_EQ(scene->m_pModel->GetColor() >> 24, 127u);
  EXPECT_EQ(GroupDraws(2), 0u);  // hidden, not fading
  EXPECT_EQ(GroupDraws(3), 0u);  // interface elements stand apart
  // The interface element in screen space, at its place without parallax.
  Game().ParallaxOffset[0] = 0.5f;
  // Only this matrix is shifted, the scene matrix stays the identity, so 7 + 50 = 57 shows which
  // of the two placed the element.
  Game().CentredCoverMatrix = kIdentityMatrix;
  Game().CentredCoverMatrix.m[12] = 7.0f;
  test::TakeCalls();
  scene->Render();
  EXPECT_EQ(GroupDraws(3), 1u);
  EXPECT_EQ(Drawn().m[12], 7.0f + 50.0f);
}

TEST_F(SceneDrawingTest, TheCameraPinsTheBottomForParallaxLightAndMouseScenes) {
  MakeScene({{kBackground, kElementVisible | kElementActive, 400, 300}}, 0);
  // Parallax pins the bottom even when the stage starts at the top. Without parallax, starting at
  // the top wins over light and mouse, and otherwise the light, the mouse or the finished state
  // pins. The light belongs to the hidden-objects mode, so in the quiz it neither pins nor pans.
  const struct {
    uint8_t parallax, startsAtTop, flashlight, takesMouse;
    int32_t state;
    bool pinsBottom, pans;
  } kCases[] = {
      {1, 1, 0, 0, kStateHiddenObjects, true, false},  {0, 0, 0, 0, kStateHiddenObjects, false, false},
      {0, 1, 1, 1, kStateHiddenObjects, false, true},   {0, 0, 1, 0, kStateHiddenObjects, true, true},
      {0, 0, 0, 0, kLevelStateFinished, true, false},   {0, 0, 0, 1, kStateHiddenObjects, true, false},
      {0, 0, 1, 0, kLevelStateQuiz, false, false},
  };
  for (const auto& c : kCases) {
    scene->m_Parallax = c.parallax;
    scene->m_State = c.state;
    Stage()->startsAtTop = c.startsAtTop;
    Stage()->takesMouse = c.takesMouse;
    Stage()->modes[kStateHiddenObjects].flashlight = c.flashlight;
    EXPECT_EQ(scene->PinsBottom(), c.pinsBottom) << int{c.parallax} << int{c.startsAtTop} << int{c.flashlight}
                                                 << int{c.takesMouse} << " " << c.state;
    EXPECT_EQ(scene->CanPanCamera(), c.pans);
  }
}

TEST_F(SceneDrawingTest, ASteadyFrameAllocatesNothing) {
  MakeScene({{kBackground, kElementVisible | kElementActive, 400, 300},
             {kStateHiddenObjects, kElementVisible | kElementActive, 500, 300},
             {kKindArrow, kElementVisible | kElementActive, 600, 300}},
            1);
  Stage()->modes[kStateHiddenObjects].flashlight = 1;
  // The developer overlay is switched on with its detail, so its drawing is held to the same rule.
  Game().DeveloperMode = 1;
  Game().DeveloperOverlay = 1;
  Game().DeveloperOverlayDetail = 1;
  // The first frame may allocate what later frames reuse; counting starts after it.
  scene->Update();
  scene->Render();
  MemoryFailNthAllocation(0);
  scene->Update();
  scene->Render();
  EXPECT_EQ(MemoryAllocationsSinceSwitch(), 0u);
}

}  // namespace
