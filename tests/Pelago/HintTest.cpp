// The hint stock and its gauge: charging frame by frame, spending a hint by a click on the full
// gauge, the profile block, and the glow that shows where to look.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "ComponentsFixture.h"
#include "Pelago/Hint.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/RecordingObject.h"
#include "support/RecordingScript.h"
#include "support/Text16.h"

namespace {

// The gauge's place with the defaults: (30, 736), 32 units either side.
constexpr float kGaugeX = 30.0f;
constexpr float kGaugeY = 736.0f;

class HintTest : public pelago_test::ComponentsFixture {
 protected:
  void TearDown() override {
    hint.reset();
    ComponentsFixture::TearDown();
  }

  CHint* MakeHint() {
    hint = std::make_unique<CHint>(&Data());
    EXPECT_EQ(hint->Load(), RESULT_OK);
    return hint.get();
  }
  // The block {enabled, charge time, count} read into the hint.
  TResult LoadBlock(uint8_t enabled, float charge, uint16_t count) {
    std::vector<uint8_t> bytes(kHintBlockBytes);
    bytes[0] = enabled;
    const uint32_t bits = std::bit_cast<uint32_t>(charge);
    std::memcpy(bytes.data() + 1, &bits, 4);
    std::memcpy(bytes.data() + 5, &count, 2);
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    return hint->LoadState(&stream, 101);
  }
  // The hint charged full, then a press and a release at those points and the click.
  TResult Click(float pressX, float pressY, float releaseX, float releaseY) {
    world.m_PointerPress[0] = pressX;
    world.m_PointerPress[1] = pressY;
    Data().mouseX = releaseX;
    Data().mouseY = releaseY;
    return hint->OnClickTimer();
  }
  std::u16string CountText() { return hint->GetCountText()->GetText(); }

  std::unique_ptr<CHint> hint;
};

TEST_F(HintTest, TheGaugeShowsEveryFrameOnceOnItsWayToFullAndStaysFull) {
  const struct {
    const char* settings;
    int ticks;
  } kCases[] = {{"", 300}, {"[HINT]\nTIMER_CHARGE_SECONDS=20\n", 600}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ticks);
    UseExternal(c.settings);
    MakeHint();
    ASSERT_EQ(LoadBlock(1, 0.0f, kNoHintCount), RESULT_OK);
    std::vector<int> firstTick(15, -1);
    for (int tick = 1; tick <= c.ticks + 30; ++tick) {
      hint->UpdateCharge();
      const int frame = hint->GetGaugeFrame();
      ASSERT_LE(frame, 14);
      if (firstTick[frame] < 0) firstTick[frame] = tick;
    }
    // Frame f first shows once f / 14 of the time has passed; full only at the end.
    for (int frame = 1; frame < 15; ++frame) {
      EXPECT_EQ(firstTick[frame], (frame * c.ticks + 13) / 14) << frame;
    }
    EXPECT_EQ(hint->GetChargeTime(), static_cast<float>(c.ticks));
  }
}

TEST_F(HintTest, AClickSpendsAHintOnlyOnTheFullGaugeAndWithBothPointsOnIt) {
  MakeHint();
  ASSERT_EQ(LoadBlock(1, 0.0f, 4), RESULT_OK);
  for (int tick = 0; tick < 299; ++tick) hint->UpdateCharge();
  ASSERT_EQ(hint->GetGaugeFrame(), 13);
  EXPECT_EQ(Click(kGaugeX, kGaugeY, kGaugeX, kGaugeY), RESULT_FAILED);
  EXPECT_EQ(hint->GetCount(), 4);
  // Developer mode spends it anyway.
  Game().DeveloperMode = 1;
  EXPECT_EQ(Click(kGaugeX, kGaugeY, kGaugeX, kGaugeY), RESULT_OK);
  EXPECT_EQ(hint->GetCount(), 3);
  EXPECT_EQ(hint->GetGaugeFrame(), 0);
  EXPECT_EQ(hint->GetChargeTime(), 0.0f);
  Game().DeveloperMode = 0;

  const struct {
    float pressX, pressY, releaseX, releaseY;
    TResult result;
  } kClicks[] = {
      {kGaugeX, kGaugeY, kGaugeX + 40.0f, kGaugeY, RESULT_FAILED},          // released off the gauge
      {kGaugeX - 32.0f, kGaugeY, kGaugeX, kGaugeY, RESULT_FAILED},          // pressed on its edge
      {kGaugeX, kGaugeY + 31.9f, kGaugeX + 31.9f, kGaugeY - 31.9f, RESULT_OK},  // both inside
  };
  for (const auto& c : kClicks) {
    SCOPED_TRACE(c.releaseX);
    hint->SetFullCharge();
    const uint16_t before = hint->GetCount();
    EXPECT_EQ(Click(c.pressX, c.pressY, c.releaseX, c.releaseY), c.result);
    EXPECT_EQ(hint->GetCount(), c.result == RESULT_OK ? before - 1 : before);
  }
  EXPECT_EQ(CountText(), u"2");
}

TEST_F(HintTest, TheLastHintLeavesTheGaugeEmptyUntilHintsAreAdded) {
  MakeHint();
  ASSERT_EQ(LoadBlock(1, 0.0f, 1), RESULT_OK);
  hint->SetFullCharge();
  ASSERT_EQ(Click(kGaugeX, kGaugeY, kGaugeX, kGaugeY), RESULT_OK);
  EXPECT_EQ(hint->GetCount(), 0);
  EXPECT_EQ(CountText(), u"0");
  for (int tick = 0; tick < 400; ++tick) hint->UpdateCharge();
  EXPECT_EQ(hint->GetGaugeFrame(), 0);
  hint->SetFullCharge();
  EXPECT_EQ(hint->GetGaugeFrame(), 0);
  EXPECT_EQ(Click(kGaugeX, kGaugeY, kGaugeX, kGaugeY), RESULT_FAILED);
  hint->AddHints(1);
  hint->UpdateCharge();
  EXPECT_EQ(hint->GetChargeTime(), 1.0f);
  // Hints added are cut to the most the stock holds; a reset leaves the count.
  ASSERT_EQ(LoadBlock(1, 100.0f, 7), RESULT_OK);
  hint->AddHints(5);
  EXPECT_EQ(hint->GetCount(), 9);
  EXPECT_EQ(CountText(), u"9");
  hint->ResetCharge();
  EXPECT_EQ(hint->GetChargeTime(), 0.0f);
  EXPECT_EQ(hint->GetGaugeFrame(), 0);
  EXPECT_EQ(hint->GetCount(), 9);
}

TEST_F(HintTest, TheProfileBlockReadsBackAndNoCountYetIsTheStartCount) {
  UseExternal("[HINT]\nHINT_MAX_COUNT=5\nHINT_START_COUNT=3\n");
  MakeHint();
  EXPECT_EQ(hint->GetMinStar(), 4);
  ASSERT_EQ(LoadBlock(0, 123.5f, 2), RESULT_OK);
  std::vector<uint8_t> saved(kHintBlockBytes + 1, 0xEE);
  {
    CUtilsStream_Memory stream(kStreamWrite, saved.data(), saved.size());
    ASSERT_EQ(stream.Open(), RESULT_OK);
    ASSERT_EQ(hint->SaveState(&stream), RESULT_OK);
    EXPECT_EQ(stream.Tell(), static_cast<int64_t>(kHintBlockBytes));
  }
  const std::vector<uint8_t> kBytes = {0, 0x00, 0x00, 0xF7, 0x42, 2, 0, 0xEE};
  EXPECT_EQ(saved, kBytes);
  ASSERT_EQ(LoadBlock(1, 0.0f, kNoHintCount), RESULT_OK);
  EXPECT_EQ(hint->GetCount(), 3);
  EXPECT_EQ(hint->IsEnabled(), 1);
  // A short block fails.
  CUtilsStream_Memory shortStream(kStreamRead, saved.data(), kHintBlockBytes - 1);
  ASSERT_EQ(shortStream.Open(), RESULT_OK);
  EXPECT_EQ(hint->LoadState(&shortStream, 101), RESULT_FAILED);
}

TEST_F(HintTest, HostileChargeTimesAndAZeroDurationKeepTheFrameOnTheGauge) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInfinity = std::numeric_limits<float>::infinity();
  const struct {
    const char* seconds;
    float charge;
    float loaded;
    int frame;  // after one tick
  } kCases[] = {
      {"10", kNaN, 0.0f, 0},          {"10", -1.0f, 0.0f, 0},          {"10", 1e30f, 300.0f, 14},
      {"10", -kInfinity, 0.0f, 0},    {"10", kInfinity, 300.0f, 14},   {"0", 50.0f, 0.0f, 14},
      {"-5", 50.0f, 0.0f, 14},        {"nan", 50.0f, 0.0f, 14},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.seconds) + " " + std::to_string(c.charge));
    UseExternal(std::string("[HINT]\nTIMER_CHARGE_SECONDS=") + c.seconds + "\n");
    MakeHint();
    ASSERT_EQ(LoadBlock(1, c.charge, 3), RESULT_OK);
    EXPECT_EQ(hint->GetChargeTime(), c.loaded);
    hint->UpdateCharge();
    EXPECT_EQ(hint->GetGaugeFrame(), c.frame);
    // A gauge that needs no time stays charged at no time.
    if (c.loaded == 0.0f && c.frame == 14) {
      EXPECT_EQ(hint->GetChargeTime(), 0.0f);
    }
    test::TakeCalls();
    hint->RenderGauge(0.0f);
    EXPECT_EQ(test::CountCalls("Object.RenderGroup(" + std::to_string(c.frame) + ")"), 1u);
  }
}

TEST_F(HintTest, TheGaugeDrawsItsFrameOrTheDisabledCellAtItsPlaceOrCentred) {
  MakeHint();
  ASSERT_EQ(LoadBlock(1, 150.0f, 3), RESULT_OK);
  hint->UpdateCharge();
  const struct {
    uint8_t enabled;
    float y;
    uint32_t cell;
    float x, drawnY;
  } kCases[] = {{1, 0.0f, 7, kGaugeX, kGaugeY}, {0, 0.0f, 15, kGaugeX, kGaugeY}, {1, 300.0f, 7, 512.0f, 300.0f}};
  for (const auto& c : kCases) {
    hint->SetEnabled(c.enabled);
    test::TakeCalls();
    hint->RenderGauge(c.y);
    EXPECT_EQ(test::CountCalls("Object.RenderGroup(" + std::to_string(c.cell) + ")"), 1u) << c.cell;
    const C3DMatrix* matrix = hint->GetGauge()->GetMatrix();
    EXPECT_EQ(matrix->m[12], c.x);
    EXPECT_EQ(matrix->m[13], c.drawnY);
    EXPECT_EQ(hint->GetCountText()->GetMatrix()->m[12], c.x);
  }
  // Centred on the screen, not on the game's default size: on one half that size the help
  // pages' gauge and its three steps (the last at three quarters of the width) stay on it.
  Data().virtualWidth = 512;
  hint->RenderGauge(300.0f);
  EXPECT_EQ(hint->GetGauge()->GetMatrix()->m[12], 256.0f);
  hint->RenderGaugeSteps(50.0f);
  EXPECT_EQ(static_cast<test::RecordingObject*>(hint->GetGauge())->drawnMatrix.m[12], 384.0f);
  // Cell i shows tile (i mod 4, i div 4) of the picture, 64 units wide.
  for (uint32_t cell : {0u, 6u, 15u}) {
    const pelago_test::MeshVertex first = VertexOf(hint->GetGauge(), 4 * cell);
    const pelago_test::MeshVertex last = VertexOf(hint->GetGauge(), 4 * cell + 3);
    EXPECT_EQ(first.x, -32.0f);
    EXPECT_EQ(last.x, 32.0f);
    EXPECT_EQ(first.u, 0.25f * static_cast<float>(cell % 4));
    EXPECT_EQ(first.v, 0.25f * static_cast<float>(cell / 4));
    EXPECT_EQ(last.u, 0.25f * static_cast<float>(cell % 4 + 1));
    EXPECT_EQ(last.v, 0.25f * static_cast<float>(cell / 4 + 1));
  }
}

TEST_F(HintTest, TheGlowFadesInStaysAndFadesOutTurningAllTheWhile) {
  MakeHint();
  const float point[3] = {400.0f, 300.0f, 0.0f};
  hint->ShowHintAt(point, 0.0f, 0.0f, 0);
  std::vector<int> states = {hint->GetGlowState()};
  float angle = hint->GetGlowAngle();
  for (int tick = 0; tick < 130; ++tick) {
    hint->UpdateGlow();
    states.push_back(hint->GetGlowState());
    const float turned = hint->GetGlowAngle();
    if (states.back() != kGlowOff) {
      EXPECT_GE(turned, 0.0f);
      EXPECT_LT(turned, 2.0f * std::numbers::pi_v<float>);
      EXPECT_NE(turned, angle) << tick;
    }
    angle = turned;
  }
  // Ten steps in, the show's own the first; full until the 101st tick after (a hundred steps of
  // 0.01 stay just above 0 in float); ten out.
  const auto firstOf = [&states](int state) {
    for (size_t i = 0; i < states.size(); ++i) {
      if (states[i] == state) return static_cast<int>(i);
    }
    return -1;
  };
  EXPECT_EQ(firstOf(kGlowShowing), 9);
  EXPECT_EQ(firstOf(kGlowFadingOut), 9 + 101);
  EXPECT_EQ(firstOf(kGlowOff), 9 + 101 + 10);
  EXPECT_EQ(hint->GetGlowProgress(), 0.0f);
  test::TakeCalls();
  hint->RenderGlow();
  EXPECT_EQ(test::CountCalls("Object.Render"), 0u);

  // A release fades a glow that fades in or shows, at once; an ended glow stays off.
  for (int ticks : {3, 50}) {
    hint->ShowHintAt(point, 0.0f, 0.0f, 1);
    for (int tick = 0; tick < ticks; ++tick) hint->UpdateGlow();
    hint->FadeOutGlow();
    EXPECT_EQ(hint->GetGlowState(), kGlowFadingOut);
    EXPECT_EQ(hint->GetGlowProgress(), 1.0f);
    EXPECT_EQ(hint->IsGlowOnTop(), 1);
  }
  hint->HideGlow();
  hint->FadeOutGlow();
  EXPECT_EQ(hint->GetGlowState(), kGlowOff);
}

TEST_F(HintTest, TheGlowFollowsTheParallaxOffsetByItsFactorsInsideTheSceneMatrix) {
  MakeHint();
  // A scene zoomed by 2 and moved by (100, 50).
  C3DMatrix scene = kIdentityMatrix;
  scene.m[0] = scene.m[5] = 2.0f;
  scene.m[12] = 100.0f;
  scene.m[13] = 50.0f;
  Game().SceneMatrix = scene;
  const struct {
    float offsetX, offsetY, factorX, factorY, sceneX, sceneY;
  } kCases[] = {
      {0.5f, -0.25f, 8.0f, 3.0f, 204.0f, 99.25f},  // (x + 4, y - 0.75)
      {0.5f, -0.25f, 0.0f, 0.0f, 200.0f, 100.0f},
      {-1.0f, 1.0f, 8.0f, 3.0f, 192.0f, 103.0f},
  };
  for (const auto& c : kCases) {
    Game().ParallaxOffset[0] = c.offsetX;
    Game().ParallaxOffset[1] = c.offsetY;
    const float point[3] = {200.0f, 100.0f, 0.0f};
    hint->ShowHintAt(point, c.factorX, c.factorY, 0);
    const C3DMatrix* matrix = hint->GetGlow()->GetMatrix();
    EXPECT_FLOAT_EQ(matrix->m[12], 100.0f + 2.0f * c.sceneX);
    EXPECT_FLOAT_EQ(matrix->m[13], 50.0f + 2.0f * c.sceneY);
    // Turned, and still at the scene's zoom.
    EXPECT_FLOAT_EQ(std::hypot(matrix->m[0], matrix->m[1]), 2.0f);
  }
}

TEST_F(HintTest, TheHintSoundIsReadFromItsFileAndPlaysWithTheGlowUnlessSilent) {
  MakeHint();
  const struct {
    std::vector<uint8_t> bytes;
    TResult result;
    uint16_t sound;
  } kFiles[] = {{{1, 0, 0, 0}, RESULT_OK, 1}, {{0xFF, 0xFF, 0xFF, 0xFF}, RESULT_OK, 0xFFFF}, {{1, 0, 0}, RESULT_FAILED, 0xFFFF}};
  for (const auto& file : kFiles) {
    CUtilsStream_Memory stream(kStreamRead, file.bytes.data(), file.bytes.size());
    ASSERT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(hint->ReadRaw(&stream), file.result);
    EXPECT_EQ(hint->GetSound(), file.sound);
  }
  const std::vector<uint8_t> second = {1, 0, 0, 0};
  CUtilsStream_Memory stream(kStreamRead, second.data(), second.size());
  ASSERT_EQ(stream.Open(), RESULT_OK);
  ASSERT_EQ(hint->ReadRaw(&stream), RESULT_OK);
  hint->PrepareSound();
  SoundPlays();
  const float point[3] = {0.0f, 0.0f, 0.0f};
  hint->ShowHintAt(point, 0.0f, 0.0f, 0);
  EXPECT_EQ(SoundPlays(), 1u);
  world.m_pSoundsManager->m_volume = 0.0f;
  hint->ShowHintAt(point, 0.0f, 0.0f, 0);
  EXPECT_EQ(SoundPlays(), 0u);
}

}  // namespace
