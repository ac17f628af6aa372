// The flashlight of the dark search modes: lit by a press, kept on while the pointer moves or
// the button is held, out by itself after its seconds; the overlay that closes the hole.
#include <string>
#include <vector>

#include "ComponentsFixture.h"
#include "Pelago/Flashlight.h"
#include "Tarnel3D/3DObject.h"
#include "support/RecordingScript.h"

namespace {

class FlashlightTest : public pelago_test::ComponentsFixture {
 protected:
  void SetUp() override {
    ComponentsFixture::SetUp();
    light = std::make_unique<CFlashlight>(&Data());
    ASSERT_EQ(light->Load(), RESULT_OK);
    light->Reset();
  }
  void TearDown() override {
    // The light was built on the fixture's data, so it goes before the fixture is torn down.
    light.reset();
    ComponentsFixture::TearDown();
  }
  // Ticks of the light alone, each overlay alpha kept.
  void Tick(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      light->Update();
      alphas.push_back(light->GetOverlayAlpha());
      states.push_back(light->GetState());
    }
  }
  // Ticks count from 1 since the logs were last cleared; -1 means the state was not reached.
  int FirstTickOf(int32_t state) const {
    for (size_t i = 0; i < states.size(); ++i) {
      if (states[i] == state) return static_cast<int>(i) + 1;
    }
    return -1;
  }

  std::unique_ptr<CFlashlight> light;
  std::vector<int> alphas;
  std::vector<int32_t> states;
};

TEST_F(FlashlightTest, APressLightsItAndItGoesDarkSecondsAfterTheButtonIsUp) {
  EXPECT_EQ(light->GetState(), kLightOff);
  EXPECT_EQ(light->GetLightPosition().x, 512.0f);
  EXPECT_EQ(light->GetLightPosition().y, 384.0f);
  Tick(5);
  EXPECT_EQ(alphas.back(), 255);

  world.m_Pressed = 1;
  // The handler answers RESULT_FAILED even though the press has just lit and moved the light.
  EXPECT_EQ(light->OnMouseDown(300.0f, 200.0f), RESULT_FAILED);
  EXPECT_EQ(light->GetState(), kLightFadingIn);
  EXPECT_EQ(light->GetLightPosition().x, 300.0f);
  alphas.clear();
  states.clear();
  // About ten ticks to light up; held, it stays on.
  Tick(400);
  EXPECT_EQ(FirstTickOf(kLightOn), 10);
  EXPECT_EQ(light->GetState(), kLightOn);
  EXPECT_EQ(light->GetShownTime(), 1.0f);
  for (size_t i = 1; i < alphas.size(); ++i) ASSERT_LE(alphas[i], alphas[i - 1]) << i;
  // One of the ten steps leaves 0.9 of the overlay: 0.9 x 255 = 229.5, cut to 229.
  EXPECT_EQ(alphas[0], 229);
  EXPECT_EQ(alphas.back(), 0);

  // Up: three seconds, then a hundred ticks to go dark, the overlay closing steadily.
  world.m_Pressed = 0;
  alphas.clear();
  states.clear();
  // 250 ticks outlast both phases: at most 91 lit and 101 fading, 192 in all. The ranges below
  // leave one tick for float rounding.
  Tick(250);
  const int fadeStart = FirstTickOf(kLightFadingOut);
  EXPECT_GE(fadeStart, 90);
  EXPECT_LE(fadeStart, 91);
  EXPECT_GE(FirstTickOf(kLightOff) - fadeStart, 100);
  EXPECT_LE(FirstTickOf(kLightOff) - fadeStart, 101);
  for (size_t i = 1; i < alphas.size(); ++i) ASSERT_GE(alphas[i], alphas[i - 1]) << i;
  EXPECT_EQ(alphas.back(), 255);
  EXPECT_EQ(light->GetShownTime(), 0.0f);
}

TEST_F(FlashlightTest, APressNearTheLitLightKeepsItAndFartherAwayItRelightsThere) {
  // Only a fadeAfter of 0 is compared as a number; another value means the press must leave the
  // fade exactly as it was.
  const struct {
    int32_t state;
    float fade;
    float x, y;
    int32_t stateAfter;
    float fadeAfter;
  } kCases[] = {
      {kLightOn, 1.0f, 512.0f + 32.0f, 384.0f, kLightOn, 1.0f},        // on the radius: kept
      {kLightOn, 1.0f, 512.0f + 32.5f, 384.0f, kLightFadingIn, 0.0f},  // beyond it: out and in again
      {kLightFadingOut, 0.4f, 100.0f, 100.0f, kLightFadingIn, 0.4f},   // fading out: in from there
      {kLightOff, 0.0f, 100.0f, 100.0f, kLightFadingIn, 0.0f},
      {kLightFadingIn, 0.5f, 900.0f, 700.0f, kLightFadingIn, 0.5f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.x));
    light->Reset();
    // Bring the light to the state at the middle.
    ASSERT_EQ(light->OnMouseDown(512.0f, 384.0f), RESULT_FAILED);
    world.m_Pressed = 1;
    // 20 ticks pass the ten needed to light up; 3 stop inside the fade in.
    Tick(c.state == kLightOn ? 20 : 3);
    if (c.state == kLightFadingOut || c.state == kLightOff) {
      world.m_Pressed = 0;
      // 151 ticks end inside the fade out, past the ninety or so lit ticks and short of the
      // hundred that follow; 300 outlast both.
      Tick(c.state == kLightFadingOut ? 91 + 60 : 300);
    }
    ASSERT_EQ(light->GetState(), c.state);
    const float fadeBefore = light->GetFade();
    EXPECT_EQ(light->OnMouseDown(c.x, c.y), RESULT_FAILED);
    EXPECT_EQ(light->GetState(), c.stateAfter);
    if (c.fadeAfter == 0.0f) {
      EXPECT_EQ(light->GetFade(), 0.0f);
    } else {
      EXPECT_EQ(light->GetFade(), fadeBefore);
    }
    // A press renews the full time and moves the light to its point in every case, also where the
    // state is kept.
    EXPECT_EQ(light->GetShownTime(), 1.0f);
    EXPECT_EQ(light->GetLightPosition().x, c.x);
    world.m_Pressed = 0;
  }
}

TEST_F(FlashlightTest, MovingWithoutAPressLeavesTheSceneDarkWhileTheLightFollows) {
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(light->OnMouseMove(10.0f * i, 5.0f * i, nullptr), RESULT_FAILED);
    Tick(1);
  }
  EXPECT_EQ(light->GetState(), kLightOff);
  EXPECT_EQ(alphas.back(), 255);
  // The last move has i = 49, so x = 490 and y = 245.
  EXPECT_EQ(light->GetLightPosition().x, 490.0f);
  // Time left does not light the scene by itself: the state is still off here.
  EXPECT_EQ(light->GetShownTime() > 0.0f, true);
  EXPECT_EQ(light->OnMouseUp(0.0f, 0.0f), RESULT_FAILED);
  // The mask and the overlay sit at the light inside the scene's zoom.
  Game().SceneMatrix.m[0] = Game().SceneMatrix.m[5] = 0.5f;
  Game().SceneMatrix.m[12] = 40.0f;
  // The matrices are read after an update, which brings the changed scene matrix into them.
  Tick(1);
  const C3DMatrix* mask = light->GetMask()->GetMatrix();
  EXPECT_EQ(mask->m[0], 0.5f);
  // The scene's zoom scales the mask but its shift does not move it: x stays 490, not 0.5 x 490 +
  // 40 = 285.
  EXPECT_EQ(mask->m[12], 490.0f);
  EXPECT_EQ(mask->m[13], 245.0f);
  EXPECT_EQ(light->GetOverlay()->GetMatrix()->m[12], 490.0f);
}

TEST_F(FlashlightTest, TheMaskRingsTheHoleOutToTwoAndAHalfBackgroundsAndRenderAtOpensIt) {
  // Each pair is a corner of the hole and the outer corner beyond it; the fifth pair repeats the
  // first to close the ring. The outer width is 2 x 1280 = 2560, or 2.5 x 1024.
  const float kRing[10][2] = {{-64, -64}, {-1280, -960}, {64, -64},  {1280, -960}, {64, 64},
                              {1280, 960}, {-64, 64},    {-1280, 960}, {-64, -64}, {-1280, -960}};
  for (uint32_t i = 0; i < 10; ++i) {
    const pelago_test::MeshVertex v = VertexOf(light->GetMask(), i);
    EXPECT_EQ(v.x, kRing[i][0]) << i;
    EXPECT_EQ(v.y, kRing[i][1]) << i;
    EXPECT_EQ(v.colour, 0xFF000000u) << i;
  }
  // Vertices 10 to 13 are the hole's own quad, white and textured as group 1, while the black ring
  // is group 0 without a texture.
  const pelago_test::MeshVertex holeFirst = VertexOf(light->GetMask(), 10);
  const pelago_test::MeshVertex holeLast = VertexOf(light->GetMask(), 13);
  EXPECT_EQ(holeFirst.x, -64.0f);
  EXPECT_EQ(holeLast.y, 64.0f);
  EXPECT_EQ(holeLast.u, 1.0f);
  EXPECT_EQ(holeFirst.colour, 0xFFFFFFFFu);
  EXPECT_EQ(light->GetMask()->GetGroupTexture(0, 0), nullptr);
  EXPECT_NE(light->GetMask()->GetGroupTexture(1, 0), nullptr);
  // The overlay reaches 70.4, 6.4 units past the hole's edge at 64, so it overlaps the ring when
  // it closes the hole.
  EXPECT_EQ(VertexOf(light->GetOverlay(), 3).x, 1.1f * 64.0f);

  // Takes the calls made so far, so the count below is of RenderAt's two draws.
  test::TakeCalls();
  light->RenderAt({200.0f, 150.0f, 0.0f});
  EXPECT_EQ(light->GetMask()->GetMatrix()->m[12], 200.0f);
  // The light is still off after its reset, yet the overlay's alpha byte is 0: RenderAt opens the
  // hole whatever the state.
  EXPECT_EQ(light->GetOverlay()->GetColor() >> 24, 0u);
  EXPECT_EQ(test::CountCalls("Object.Render"), 2u);
}

}  // namespace
