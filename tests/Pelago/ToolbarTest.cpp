// The toolbar over the sample data: its load and the names that must carry their size, the
// column's layout, the switch's room in parallax scenes, the side buttons and the switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Menus/DialogFrame.h"
#include "Pelago/Flashlight.h"
#include "Pelago/Particules.h"
#include "Pelago/PopupText.h"
#include "Pelago/Toolbar.h"
#include "Pelago/TouchScreen.h"
#include "SampleWorld.h"
#include "ScriptedLevel.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsParameters.h"
#include "support/Text16.h"

namespace {

using pelago_test::ScriptedLevel;
using pelago_test::WithLine;

class ToolbarTest : public pelago_test::SampleWorldFixture {
 protected:
  CToolbar* Toolbar() { return world->m_pToolbar; }
  // The corners' x and y of a one-quad mesh.
  std::vector<C3DVector3> Corners(C3DObject* mesh) {
    std::vector<C3DVector3> out(4);
    mesh->Lock();
    for (uint32_t i = 0; i < 4; ++i) mesh->GetVertexPosition(&out[i], i);
    mesh->Unlock(0);
    return out;
  }
  // The world's level is a hidden-object scene, parallax or not.
  ScriptedLevel* EnterScene(bool parallax) {
    auto* level = new ScriptedLevel(&Data(), 2048.0f, 1536.0f);
    level->m_Parallax = parallax ? 1 : 0;
    pelago_test::InstallLevels(world, {level});
    world->m_ScreenState = kStateLevel;
    world->m_PendingScreenState = kStateNone;
    return level;
  }
  void Press(float x, float y) {
    Data().pressX = x;
    Data().pressY = y;
  }
  void Release(float x, float y) {
    Data().mouseX = x;
    Data().mouseY = y;
  }
};

TEST_F(ToolbarTest, ANameThatMustCarryItsSizeFailsTheLoad) {
  // The unsized column picture is there, so only its name fails (the log line that names it is
  // issued with the log flag off, as every line of the game).
  std::vector<pelago_test::ArchiveEntry> entries = pelago_test::ReadArchive(data.ArchivePath());
  const std::string column = data.EntryData("menubar.64x1024.png");
  entries.push_back({"menubar.png", column});
  pelago_test::WriteArchive(data.ArchivePath(), entries);
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  const struct {
    std::string key, name;
  } kCases[] = {
      {"MENUBAR_TEXTURE_FILE_NAME", "menubar.png"},
      {"SWITCH_TEXTURE_FRONT_FILE_NAME", "switch_back.png"},
      // A size below 1 is no size.
      {"SWITCH_TEXTURE_FRONT_FILE_NAME", "switch_front.0x64.png"},
      {"SWITCH_TEXTURE_FRONT_FILE_NAME", "switch_front.128x99999999999.png"},
  };
  CUtilsParametersBase* sample = Data().gameParameters;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string text = WithLine(gameParameters, c.key, c.key + "=" + c.name);
    CUtilsParameters store(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
    Data().gameParameters = &store;
    std::unique_ptr<CToolbar> toolbar(new CToolbar(&Data()));
    Data().lastError[0] = 0;
    EXPECT_EQ(toolbar->Load(), RESULT_FAILED);
    // The pictures were there: the name failed, not a missing file.
    EXPECT_EQ(test::ToUtf8(Data().lastError), "");
    toolbar->Release();
    Data().gameParameters = sample;
  }
}

TEST_F(ToolbarTest, AtThreeQuartersTheColumnIs48UnitsAndThePicturesLeftPartIsOffScreen) {
  ASSERT_EQ(StartWorld(false, 768, 576), RESULT_OK);
  EXPECT_FLOAT_EQ(Toolbar()->SideColumnWidth(), 48.0f);
  const std::vector<C3DVector3> corners = Corners(Toolbar()->MenuBarQuad());
  EXPECT_FLOAT_EQ(corners[0].x, -16.0f);
  EXPECT_FLOAT_EQ(corners[1].x, 48.0f);
  EXPECT_FLOAT_EQ(corners[0].y, 0.0f);
  EXPECT_FLOAT_EQ(corners[2].y, 576.0f);
  EXPECT_EQ(Toolbar()->Mode(), kToolbarSimpleTexts);
}

TEST_F(ToolbarTest, AParallaxSceneShortensBarAndLimitByTheSwitchAndTheNextSceneRestoresThem) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  const float limit = Toolbar()->Limit();
  // The design width less the side column and the sample's start margin of 16 on each side.
  EXPECT_FLOAT_EQ(limit, 1024.0f - 64.0f - 2.0f * 16.0f);
  EXPECT_FLOAT_EQ(Toolbar()->Frame()->GetWidth(), 960.0f);
  for (const bool parallax : {true, false}) {
    EnterScene(parallax);
    ASSERT_EQ(world->IsParallaxLevel(), parallax);
    ASSERT_EQ(Toolbar()->SetMode(kToolbarImagesAndTexts), RESULT_OK);
    const float room = parallax ? 110.0f : 0.0f;  // the switch's front width
    EXPECT_FLOAT_EQ(Toolbar()->Limit(), limit - room);
    EXPECT_FLOAT_EQ(Toolbar()->Frame()->GetWidth(), 960.0f - room);
    EXPECT_FLOAT_EQ(Toolbar()->Frame()->GetHeight(), 90.0f);
    // The bar's background fills the frame, placed at its centre.
    const std::vector<C3DVector3> corners = Corners(Toolbar()->BackgroundQuad());
    EXPECT_FLOAT_EQ(corners[1].x - corners[0].x, 960.0f - room);
    EXPECT_FLOAT_EQ(Toolbar()->BackgroundQuad()->GetMatrix()->m[12], (1024.0f + 64.0f - room) / 2.0f);
    EXPECT_FLOAT_EQ(Toolbar()->BackgroundQuad()->GetMatrix()->m[13], 768.0f - 45.0f);
  }
  // Only the two modes exist: another changes nothing.
  for (const int32_t mode : {2, -1, 0x7FFFFFFF}) {
    EXPECT_EQ(Toolbar()->SetMode(mode), RESULT_FAILED);
    EXPECT_EQ(Toolbar()->Mode(), kToolbarImagesAndTexts);
    EXPECT_EQ(Toolbar()->BarHeight(), 90.0f);
  }
}

TEST_F(ToolbarTest, AButtonActsOnlyWhenPressedAndReleasedOnIt) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  ScriptedLevel* level = EnterScene(false);
  Toolbar()->RefreshButtons();
  const struct {
    float pressY, releaseY;
    TResult taken;
    uint8_t zoomRequest;
    int32_t pendingState;
  } kCases[] = {
      {554.0f, 554.0f, RESULT_OK, 1, kStateNone},      // zoom
      {554.0f, 645.0f, RESULT_FAILED, 0, kStateNone},  // zoom, then pause
      {645.0f, 645.0f, RESULT_OK, 0, kStatePause},     // pause
      {467.0f, 467.0f, RESULT_OK, 0, kStateNone},      // no objective
      {300.0f, 300.0f, RESULT_FAILED, 0, kStateNone},  // the column's picture
      {554.0f + 35.0f, 554.0f + 35.0f, RESULT_OK, 1, kStateNone},  // inside 1.1 x the half size below
      {554.0f + 36.0f, 554.0f + 36.0f, RESULT_FAILED, 0, kStateNone},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pressY);
    world->m_ZoomResetRequest = 0;
    world->m_PendingScreenState = kStateNone;
    Press(30.0f, c.pressY);
    Release(30.0f, c.releaseY);
    EXPECT_EQ(Toolbar()->OnClickButtons(), c.taken);
    EXPECT_EQ(world->m_ZoomResetRequest, c.zoomRequest);
    EXPECT_EQ(world->m_PendingScreenState, c.pendingState);
  }
  // Which looks the cells show: no objective and a fixed zoom, then an objective and a free zoom.
  C3DContainer* buttons = Toolbar()->Buttons();
  auto visible = [buttons](uint32_t cell) { return int{buttons->FindById(cell)->IsVisible()}; };
  level->maxZoom = 1.0f;
  Toolbar()->RefreshButtons();
  EXPECT_EQ(std::vector<int>({visible(0), visible(1), visible(2), visible(3), visible(4)}),
            std::vector<int>({0, 1, 0, 1, 1}));
  world->m_ObjectiveText = 3;
  level->maxZoom = 0.0f;
  Toolbar()->RefreshButtons();
  EXPECT_EQ(std::vector<int>({visible(0), visible(1), visible(2), visible(3), visible(4)}),
            std::vector<int>({1, 0, 1, 0, 1}));
  // With an objective its cell shows the objective's text over the level.
  world->m_PendingScreenState = kStateNone;
  Press(30.0f, 467.0f);
  Release(30.0f, 467.0f);
  EXPECT_EQ(Toolbar()->OnClickButtons(), RESULT_OK);
  EXPECT_EQ(world->m_PendingScreenState, kStateObjective);
  EXPECT_EQ(world->m_pPopupObjective->GetStringIndex(), 3);
}

TEST_F(ToolbarTest, TheSwitchSlidesTowardsItsStateInParallaxScenesOnly) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  Data().timeFactor = 1.0;
  EXPECT_TRUE(Toolbar()->IsSwitchOn());
  EXPECT_EQ(Toolbar()->SwitchSlide(), 1.0f);
  EnterScene(true);
  Toolbar()->SetSwitch(true, false, false);
  EXPECT_FALSE(Toolbar()->IsSwitchOn());
  EXPECT_EQ(Toolbar()->SwitchSlide(), 0.0f);
  Toolbar()->Update();
  EXPECT_EQ(Toolbar()->SwitchSlide(), -0.5f);
  Toolbar()->Update();
  Toolbar()->Update();
  EXPECT_EQ(Toolbar()->SwitchSlide(), -1.0f);
  // A flip keeps the slide, which then animates to the other end.
  Toolbar()->FlipSwitch();
  EXPECT_TRUE(Toolbar()->IsSwitchOn());
  EXPECT_EQ(Toolbar()->SwitchSlide(), -1.0f);
  Toolbar()->Update();
  EXPECT_EQ(Toolbar()->SwitchSlide(), -0.5f);
  EnterScene(false);
  Toolbar()->Update();
  EXPECT_EQ(Toolbar()->SwitchSlide(), -0.5f);
}

TEST_F(ToolbarTest, TheSwitchBurstsItsSparksOnlyWhenAskedForTheEffect) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  EnterScene(true);
  CParticules* particles = world->m_pParticules;
  ASSERT_NE(particles, nullptr);
  particles->ClearAll();
  Toolbar()->SetSwitch(false, false, false);
  Toolbar()->SetSwitch(true, true, false);
  EXPECT_EQ(particles->GetParticleCount(), 0u);
  Toolbar()->SetSwitch(false, true, true);
  EXPECT_GE(particles->GetParticleCount(), 30u);
  EXPECT_LE(particles->GetParticleCount(), 59u);
}

TEST_F(ToolbarTest, TheFlashlightKeepsOffTheToolbarAndPansACameraThatFollowsIt) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  ScriptedLevel* level = EnterScene(false);
  CFlashlight* light = world->m_pFlashlight;
  ASSERT_NE(light, nullptr);
  level->canPan = false;
  // The column is 64 wide, the bar 45 high, on 1024 x 768.
  const struct {
    bool hidesSide, hidesList;
    float x, y;
    bool lit;
  } kCases[] = {{false, false, 63.0f, 300.0f, false}, {true, false, 63.0f, 300.0f, true},
                {false, false, 500.0f, 724.0f, false}, {false, true, 500.0f, 724.0f, true},
                {false, false, 64.0f, 723.0f, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
    light->Reset();
    level->hidesSide = c.hidesSide;
    level->hidesList = c.hidesList;
    EXPECT_EQ(light->OnMouseDown(c.x, c.y), RESULT_FAILED);
    EXPECT_EQ(light->GetState(), c.lit ? kLightFadingIn : kLightOff);
    EXPECT_EQ(light->GetLightPosition().x, c.lit ? c.x : 512.0f);
    light->Reset();
    EXPECT_EQ(light->OnMouseMove(c.x, c.y, nullptr), RESULT_FAILED);
    EXPECT_EQ(light->GetLightPosition().x, c.lit ? c.x : 512.0f);
  }
  level->hidesSide = level->hidesList = false;
  // Without the pan the camera stays; with it the light's fractions of the area beside the
  // column and above the bar are the camera's of its free range, at the zoom it has.
  world->m_CameraZoom = 1.0f;
  world->m_CameraPos[0] = -7.0f;
  world->m_CameraPos[1] = -9.0f;
  light->OnMouseDown(544.0f, 300.0f);
  EXPECT_EQ(world->m_CameraPos[0], -7.0f);
  EXPECT_EQ(world->m_CameraPos[1], -9.0f);
  level->canPan = true;
  auto cameraAt = [&](float x, float y, bool press) {
    if (press) {
      light->OnMouseDown(x, y);
    } else {
      light->OnMouseMove(x, y, nullptr);
    }
    EXPECT_EQ(world->m_CameraZoom, 1.0f);
    return std::make_pair(world->m_CameraPos[0], world->m_CameraPos[1]);
  };
  const auto first = cameraAt(64.0f, 0.0f, true);
  const auto last = cameraAt(1024.0f, 723.0f, false);
  const auto middle = cameraAt(544.0f, 361.5f, true);
  // A 2048 x 1536 scene at zoom 1 in a 960 x 723 area.
  EXPECT_FLOAT_EQ(std::abs(last.first - first.first), 2048.0f - 960.0f);
  EXPECT_FLOAT_EQ(std::abs(last.second - first.second), 1536.0f - 723.0f);
  EXPECT_FLOAT_EQ(middle.first, (first.first + last.first) / 2.0f);
  EXPECT_FLOAT_EQ(middle.second, (first.second + last.second) / 2.0f);
  // A screen no wider than the column leaves no range to follow: the camera stays.
  Data().virtualWidth = 64;
  light->OnMouseDown(64.0f, 300.0f);
  EXPECT_EQ(world->m_CameraPos[0], middle.first);
  EXPECT_EQ(world->m_CameraPos[1], middle.second);
}

// On a window half the game's default size the bar stands at that window's foot: a press on it
// lights nothing, one just above it does.
TEST_F(ToolbarTest, OnASmallWindowTheFlashlightKeepsOffTheBarAtItsFoot) {
  ASSERT_EQ(StartWorld(false, 512, 384), RESULT_OK);
  EnterScene(false);
  CFlashlight* light = world->m_pFlashlight;
  ASSERT_NE(light, nullptr);
  const float barTop = 384.0f - Toolbar()->BarHeight();
  ASSERT_GT(barTop, 300.0f);
  for (const auto& [y, lit] : {std::pair{barTop + 1.0f, false}, std::pair{barTop - 1.0f, true}}) {
    light->Reset();
    EXPECT_EQ(light->OnMouseDown(300.0f, y), RESULT_FAILED);
    EXPECT_EQ(light->GetState(), lit ? kLightFadingIn : kLightOff) << y;
  }
}

TEST_F(ToolbarTest, TouchMarkersFadeOutIn14FramesAndAShownOneRestartsAtFullStrength) {
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  Data().timeFactor = 1.0;
  CTouchScreen* touch = world->m_pTouchScreen;
  ASSERT_NE(touch, nullptr);
  touch->ShowMarker(100.0f, 200.0f, 0x100);  // only the low byte chooses: marker 0
  EXPECT_EQ(touch->Marker(0).shown, 1);
  EXPECT_EQ(touch->Marker(1).shown, 0);
  for (int frame = 1; frame <= 13; ++frame) touch->Update();
  EXPECT_EQ(touch->Marker(0).shown, 1);
  touch->ShowMarker(300.0f, 400.0f, 0);
  EXPECT_EQ(touch->Marker(0).alpha, 1.0f);
  EXPECT_EQ(touch->Marker(0).point[0], 300.0f);
  for (int frame = 1; frame <= 13; ++frame) touch->Update();
  EXPECT_EQ(touch->Marker(0).shown, 1);
  EXPECT_EQ(touch->Quad()->GetColor() >> 24, static_cast<uint32_t>(touch->Marker(0).alpha * 255.0f));
  touch->Update();
  EXPECT_EQ(touch->Marker(0).shown, 0);
  touch->ShowMarker(1.0f, 2.0f, 1);
  EXPECT_EQ(touch->Marker(1).shown, 1);
}

}  // namespace
