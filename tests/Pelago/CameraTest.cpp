// The level camera: the clamp into the scene and the zoom range, the overscroll margin and its
// spring-back, pinning, the zoom button's cycle, the eased move, and the three matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "RecordingGameFixture.h"
#include "SampleWorld.h"
#include "ScriptedLevel.h"
#include "Pelago/InertiaPosition.h"
#include "Pelago/Toolbar.h"
#include "Tarnel3D/3DMath.h"

namespace {

using pelago_test::ScriptedLevel;

// The world without a toolbar (no side column, no bar) on a 1024 x 768 screen, a scene of
// 2048 x 1536 in play: cover zoom 0.5, the world's maximum 2.
class CameraTest : public test::RecordingGameFixture {
 protected:
  void SetUp() override {
    RecordingGameFixture::SetUp();
    CGameData* game = world.GameData();
    const float background[4] = {1024.0f, 1024.0f, 1024.0f, 768.0f};
    for (int i = 0; i < 4; ++i) game->BackgroundSize[i] = background[i];
    game->MaxZoom = 2.0f;
    game->LayoutFactor[2] = 1.0f;
    level = new ScriptedLevel(&Data(), 2048.0f, 1536.0f);
    pelago_test::InstallLevels(&world, {level});
    world.m_ScreenState = kStateLevel;
    world.m_pScreenshot->m_alpha = 0.0f;
  }
  // The position after a clamp of (x, y) at zoom.
  std::pair<float, float> Clamped(float x, float y, float zoom, float* margin = nullptr, bool pressed = false) {
    float position[3] = {x, y, 0.0f};
    world.ClampCamera(position, false, &zoom, 0.0f, false, margin, pressed);
    return {position[0], position[1]};
  }
  C3DVector3 Through(const C3DMatrix& matrix, float x, float y) {
    C3DVector3 out;
    Data().math->TransformPointXYZ(&out, x, y, 0.0f, &matrix);
    return out;
  }

  ScriptedLevel* level = nullptr;
};

TEST_F(CameraTest, TheCameraStaysInsideTheSceneAndASceneAsLargeAsTheScreenCannotPan) {
  // At zoom 1 the scene spans 2048 x 1536: x in -1024..0, y in -768..0.
  EXPECT_EQ(Clamped(300.0f, 300.0f, 1.0f), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(Clamped(-5000.0f, -5000.0f, 1.0f), std::make_pair(-1024.0f, -768.0f));
  EXPECT_EQ(Clamped(-100.0f, -50.0f, 1.0f), std::make_pair(-100.0f, -50.0f));
  // At cover zoom the scene is exactly the free area.
  EXPECT_EQ(Clamped(-100.0f, 40.0f, -1.0f), std::make_pair(0.0f, 0.0f));
  // A zoom outside the range is brought into it.
  float position[3] = {0.0f, 0.0f, 0.0f};
  float zoom = 7.0f;
  world.ClampCamera(position, false, &zoom, 0.0f, false, nullptr, false);
  EXPECT_EQ(zoom, 2.0f);
  zoom = 0.1f;
  world.ClampCamera(position, false, &zoom, 0.0f, false, nullptr, false);
  EXPECT_EQ(zoom, 0.5f);
}

TEST_F(CameraTest, APressLetsTheCameraPastTheEdgesAndTheReleaseSpringsItBack) {
  // A full margin at zoom 1: a quarter of the free area beyond each edge.
  Data().timeFactor = 1.0;
  float margin = 1.0f;
  EXPECT_EQ(Clamped(1000.0f, 1000.0f, 1.0f, &margin, true), std::make_pair(256.0f, 192.0f));
  EXPECT_EQ(margin, 1.0f);
  float x = 256.0f;
  float previous = x;
  int frames = 0;
  while (margin > 0.0f && frames < 20) {
    x = Clamped(x, 0.0f, 1.0f, &margin, false).first;
    EXPECT_LT(x, previous + 0.0001f);
    previous = x;
    ++frames;
  }
  EXPECT_EQ(frames, 10);  // 0.1 a frame
  EXPECT_EQ(x, 0.0f);
  // No margin at cover zoom, nor for a level that inverts the drag.
  margin = 1.0f;
  EXPECT_EQ(Clamped(1000.0f, 1000.0f, -1.0f, &margin, true), std::make_pair(0.0f, 0.0f));
  level->invertsDrag = true;
  EXPECT_EQ(Clamped(1000.0f, 1000.0f, 1.0f, &margin, true), std::make_pair(0.0f, 0.0f));
}

TEST_F(CameraTest, ALevelThatCannotPanIsPinnedToItsCorner) {
  level->canPan = false;
  level->takesMouse = true;
  const struct {
    bool right, bottom;
    float x, y;
  } kCases[] = {{false, false, 0.0f, 0.0f}, {true, false, -1024.0f, 0.0f}, {true, true, -1024.0f, -768.0f}};
  for (const auto& c : kCases) {
    level->pinsRight = c.right;
    level->pinsBottom = c.bottom;
    EXPECT_EQ(Clamped(-300.0f, -300.0f, 1.0f), std::make_pair(c.x, c.y)) << c.right << c.bottom;
  }
  // A locked zoom pins too, but not while a move runs.
  level->takesMouse = false;
  level->zoomLocked = true;
  level->pinsRight = level->pinsBottom = false;
  EXPECT_EQ(Clamped(-300.0f, -300.0f, 0.5f), std::make_pair(0.0f, 0.0f));
  world.m_CameraMoveRunning = 1;
  EXPECT_EQ(Clamped(-300.0f, -300.0f, 1.0f), std::make_pair(-300.0f, -300.0f));
}

TEST_F(CameraTest, TheZoomButtonCyclesAboutTheScreenCentreAndTheWheelAboutThePointer) {
  const struct {
    uint8_t shift;
    std::vector<float> zooms;
  } kCases[] = {{0, {2.0f, 0.5f, 2.0f}}, {1, {2.0f, 1.25f, 0.5f, 2.0f}}};
  for (const auto& c : kCases) {
    world.GameData()->TextureShift[0] = c.shift;
    float zoom = 0.5f;
    float position[3] = {0.0f, 0.0f, 0.0f};
    for (float expected : c.zooms) {
      world.ClampCamera(position, false, &zoom, 0.0f, true, nullptr, false);
      EXPECT_FLOAT_EQ(zoom, expected) << int{c.shift};
    }
  }
  // Stepping down from the maximum keeps the scene point at the screen's centre.
  world.GameData()->TextureShift[0] = 1;
  float down = 2.0f;
  float at[3] = {-1000.0f, -800.0f, 0.0f};
  world.ClampCamera(at, false, &down, 0.0f, true, nullptr, false);
  ASSERT_EQ(down, 1.25f);
  EXPECT_FLOAT_EQ((512.0f - at[0]) / 1.25f, (512.0f + 1000.0f) / 2.0f);
  EXPECT_FLOAT_EQ((384.0f - at[1]) / 1.25f, (384.0f + 800.0f) / 2.0f);
  // The wheel's step keeps the point under the pointer.
  Data().mouseX = 300.0f;
  Data().mouseY = 200.0f;
  float zoom = 1.0f;
  float position[3] = {-400.0f, -300.0f, 0.0f};
  world.ClampCamera(position, false, &zoom, 0.25f, false, nullptr, false);
  EXPECT_EQ(zoom, 1.25f);
  EXPECT_FLOAT_EQ((300.0f - position[0]) / 1.25f, 700.0f);
  EXPECT_FLOAT_EQ((200.0f - position[1]) / 1.25f, 500.0f);
}

TEST_F(CameraTest, AMoveEasesToItsTargetEachFrameAndLandsOnIt) {
  world.m_AutoCenterSpeed = 0.25f;
  world.m_CameraZoom = 1.0f;
  world.m_CameraPos[0] = 0.0f;
  world.m_CameraPos[1] = 0.0f;
  // The scene's centre at zoom 1: position (512 - 1024, 384 - 768) kept in the range.
  world.MoveCameraTo(1024.0f, 768.0f, 1.0f);
  ASSERT_EQ(world.m_CameraMoveRunning, 1);
  const float target[2] = {world.m_CameraMoveTarget[0], world.m_CameraMoveTarget[1]};
  EXPECT_FLOAT_EQ(target[0], -512.0f);
  EXPECT_FLOAT_EQ(target[1], -384.0f);
  // Nothing moves while a transition fades.
  world.m_pScreenshot->m_alpha = 0.5f;
  world.m_pScreenshot->m_fadeSpeed = 0.0f;
  Frame();
  EXPECT_EQ(world.m_CameraPos[0], 0.0f);
  world.m_pScreenshot->m_alpha = 0.0f;
  float x = 0.0f;
  for (int frame = 1; frame <= 4; ++frame) {
    Frame();
    const float s = std::sin(0.25f * static_cast<float>(frame) * 1.5707963f);
    x += s * (target[0] - x);
    EXPECT_NEAR(world.m_CameraPos[0], x, 0.01f) << frame;
  }
  EXPECT_EQ(world.m_CameraPos[0], target[0]);
  EXPECT_EQ(world.m_CameraPos[1], target[1]);
  // Its progress reached 1 exactly: the move ends with the frame that passes it.
  Frame();
  EXPECT_EQ(world.m_CameraMoveRunning, 0);
  EXPECT_EQ(world.m_CameraPos[0], target[0]);
  // A stop leaves the camera where the move had brought it.
  world.MoveCameraToTopRight();
  ASSERT_EQ(world.m_CameraMoveRunning, 1);
  Frame();
  world.StopCameraMove();
  const float stopped = world.m_CameraPos[0];
  Frame();
  EXPECT_EQ(world.m_CameraPos[0], stopped);
  // A fitted level starts no move.
  level->zoomMode = kZoomFit;
  world.MoveCameraToBottomRight();
  EXPECT_EQ(world.m_CameraMoveRunning, 0);
}

TEST_F(CameraTest, TheMatricesShowTheSceneAtTheCameraAndAtCoverZoom) {
  // A square scene: cover 0.5 fills the width and overhangs the height by 256.
  level->m_ReferenceHeight = 2048.0f;
  world.m_CameraPos[0] = -100.0f;
  world.m_CameraPos[1] = -50.0f;
  world.m_CameraZoom = 0.75f;
  world.ApplyCamera();
  const CGameData& game = *world.GameData();
  const C3DVector3 scene = Through(game.SceneMatrix, 200.0f, 100.0f);
  EXPECT_FLOAT_EQ(scene.x, 50.0f);
  EXPECT_FLOAT_EQ(scene.y, 25.0f);
  const C3DVector3 anchored = Through(game.AnchoredCoverMatrix, 200.0f, 100.0f);
  EXPECT_FLOAT_EQ(anchored.x, 100.0f);
  EXPECT_FLOAT_EQ(anchored.y, 50.0f);
  const C3DVector3 centred = Through(game.CentredCoverMatrix, 200.0f, 100.0f);
  EXPECT_FLOAT_EQ(centred.x, 100.0f);
  EXPECT_FLOAT_EQ(centred.y, 50.0f - 128.0f);
  // A mini-game's reference rectangle is fitted, not moved by the camera.
  level->m_TypeCode = 0xC002;
  world.ApplyCamera();
  const C3DVector3 fitted = Through(game.SceneMatrix, 200.0f, 100.0f);
  EXPECT_FLOAT_EQ(fitted.x, 200.0f);
  EXPECT_FLOAT_EQ(fitted.y, 100.0f);
  // Out of play every matrix is the background's cover scale.
  world.m_ScreenState = kStateLevelStart;
  Data().virtualWidth = 512;
  world.ApplyCamera();
  for (const C3DMatrix* matrix : {&game.SceneMatrix, &game.AnchoredCoverMatrix, &game.CentredCoverMatrix}) {
    const C3DVector3 scaled = Through(*matrix, 200.0f, 100.0f);
    EXPECT_FLOAT_EQ(scaled.x, 200.0f);
    EXPECT_FLOAT_EQ(scaled.y, 100.0f);
  }
  Data().virtualWidth = 1024;
}

TEST_F(CameraTest, ASceneWithoutASizeIsNeitherClampedNorMovedNorFramed) {
  for (float width : {0.0f, -5.0f, NAN, INFINITY}) {
    level->m_ReferenceWidth = width;
    EXPECT_EQ(Clamped(-300.0f, 500.0f, 1.0f), std::make_pair(-300.0f, 500.0f)) << width;
    world.MoveCameraTo(100.0f, 100.0f, 1.0f);
    EXPECT_EQ(world.m_CameraMoveRunning, 0);
    world.m_CameraZoom = 3.0f;
    world.ApplyCamera();
    const C3DVector3 point = Through(world.GameData()->SceneMatrix, 10.0f, 10.0f);
    EXPECT_EQ(point.x, 10.0f) << width;
  }
}

TEST_F(CameraTest, AFlickGlidesTheCameraAndAGlideAlongOneAxisIsDropped) {
  world.m_pInertiaPosition = new CInertiaPosition(&Data());
  ASSERT_EQ(world.m_pInertiaPosition->Load(), RESULT_OK);
  world.m_CameraZoom = 1.0f;
  const struct {
    float dy;
    bool glides;
  } kCases[] = {{-50.0f, true}, {0.0f, false}};
  for (const auto& c : kCases) {
    world.m_CameraPos[0] = -500.0f;
    world.m_CameraPos[1] = -300.0f;
    CInertiaPosition* inertia = world.m_pInertiaPosition;
    inertia->BeginDrag(500.0f, 500.0f);
    for (int move = 1; move <= 2; ++move) {
      clock.counter += 50;  // 16 667 microseconds
      inertia->Drag(500.0f - 60.0f * static_cast<float>(move), 500.0f + c.dy * static_cast<float>(move));
    }
    inertia->EndDrag(380.0f, 500.0f + 2.0f * c.dy);
    Frame();
    if (c.glides) {
      // The glide's first step, -60 x 0.016667 x 30 = -30 a time-factor unit; the drag's time
      // counts into this frame's factor.
      const float factor = static_cast<float>(Data().timeFactor);
      EXPECT_NEAR(world.m_CameraPos[0], -500.0f - 30.0f * factor, 0.01f);
      EXPECT_NEAR(world.m_CameraPos[1], -300.0f - 25.0f * factor, 0.01f);
    } else {
      EXPECT_EQ(world.m_CameraPos[0], -500.0f);
      EXPECT_EQ(world.m_CameraPos[1], -300.0f);
    }
    inertia->Stop();
  }
}

TEST_F(CameraTest, TheParallaxOffsetIsKeptToTheUnitSquare) {
  const float offset[3] = {3.0f, -2.0f, 5.0f};
  world.SetParallax(offset);
  const float* stored = world.GameData()->ParallaxOffset;
  EXPECT_EQ(stored[0], 1.0f);
  EXPECT_EQ(stored[1], -1.0f);
  EXPECT_EQ(stored[2], 5.0f);
}

TEST_F(CameraTest, TheLevelsStartShowsItsLeftEdgeWithItsTopOrBottom) {
  for (const bool top : {false, true}) {
    level->startsAtTop = top;
    world.ResetCamera();
    EXPECT_EQ(world.m_CameraZoom, 0.5f);
    EXPECT_EQ(world.m_CameraPos[0], 0.0f);
    // Cover zoom makes the scene exactly the screen: both starts meet.
    EXPECT_EQ(world.m_CameraPos[1], 0.0f);
  }
  level->m_ReferenceHeight = 3072.0f;  // cover 0.5 leaves 768 units below the screen
  for (const bool top : {false, true}) {
    level->startsAtTop = top;
    world.ResetCamera();
    EXPECT_EQ(world.m_CameraPos[1], top ? 0.0f : -768.0f) << top;
  }
}

// The sample world's toolbar leaves the free area a 64-unit column and a 45-unit bar short.
class SampleCamera : public pelago_test::SampleWorldFixture {};

TEST_F(SampleCamera, TheFittedSizeAndTheMaximumZoomAllowForTheToolbar) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  ASSERT_EQ(world->m_pToolbar->SideColumnWidth(), 64.0f);
  ASSERT_EQ(world->m_pToolbar->BarHeight(), 45.0f);
  float size[2];
  world->GetFittedSize(size, false, false);
  // k = 64 / 1024 + 1 = 1.0625 times min(960 / 1024, 723 / 768).
  EXPECT_FLOAT_EQ(size[0], 1024.0f * 1.0625f * 0.9375f);
  EXPECT_FLOAT_EQ(size[1], 768.0f * 1.0625f * 0.9375f);
  world->GetFittedSize(size, true, true);
  EXPECT_FLOAT_EQ(size[0], 1024.0f);
  EXPECT_EQ(Game().MaxZoom, 2.0f);  // the sample's ratio
  EXPECT_TRUE(EndWorld());
  // With a ratio of 1 the maximum shows the background pixel for pixel: 1 / (723 / 768).
  gameParameters = pelago_test::WithLine(gameParameters, "MAX_ZOOM_REF_RATIO", "MAX_ZOOM_REF_RATIO=1.0");
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  EXPECT_FLOAT_EQ(Game().MaxZoom, 768.0f / 723.0f);
}

}  // namespace
