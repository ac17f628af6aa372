#include <gtest/gtest.h>

#include "Pelago/InertiaPosition.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParameters.h"
#include "support/FakeClock.h"
#include "support/TestWorld.h"

namespace {

// A drag recorded against the fake clock, a microsecond per count, at one unit of the time factor.
class InertiaPositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Data().math = &math;
    Data().timeFactor = 1.0;
    ASSERT_EQ(inertia.Load(), RESULT_OK);
  }
  CWorldData& Data() { return *world.GetWorldData(); }
  // Moves along x by each step, each after `micros` microseconds.
  void Flick(std::initializer_list<float> steps, int64_t micros) {
    float x = 100.0f;
    inertia.BeginDrag(x, 200.0f);
    for (float step : steps) {
      clock.counter += micros;
      x += step;
      inertia.Drag(x, 200.0f);
    }
    inertia.EndDrag(x + 500.0f, 900.0f);  // the release point plays no part
  }
  float StepX() {
    C3DVector3 out;
    inertia.Step(&out);
    EXPECT_EQ(out.z, 0.0f);
    return out.x;
  }

  test::FakeClock clock;
  test::TestWorld world;
  C3DMath math;
  CInertiaPosition inertia{world.GetWorldData()};
};

TEST_F(InertiaPositionTest, TheSecondMoveOnlyGivesTheGlideWhichDecaysOncePerStep) {
  // Slot 0, the first move, is left out: 50 x 0.016667 s x 30 = 25.0005.
  Flick({40.0f, 50.0f}, 16667);
  EXPECT_NEAR(StepX(), 25.0f, 0.001f);
  EXPECT_NEAR(StepX(), 23.75f, 0.001f);
  // A slower frame moves further but decays the same.
  Data().timeFactor = 2.0;
  EXPECT_NEAR(StepX(), 2.0f * 22.5625f, 0.002f);
  inertia.Stop();
  EXPECT_EQ(StepX(), 0.0f);
}

TEST_F(InertiaPositionTest, NoGlideWithoutTwoMovesOrAboveTheThreshold) {
  const struct {
    std::vector<float> steps;
  } kCases[] = {{{}}, {{80.0f}}, {{10.0f, 30.0f}}, {{200.0f, 30.0f, 30.0f, 30.0f}}};
  for (const auto& c : kCases) {
    float x = 0.0f;
    inertia.BeginDrag(x, 0.0f);
    for (float step : c.steps) {
      clock.counter += 16667;
      x += step;
      inertia.Drag(x, 0.0f);
    }
    inertia.EndDrag(x, 0.0f);
    EXPECT_EQ(StepX(), 0.0f) << c.steps.size();
  }
}

TEST_F(InertiaPositionTest, ALongDragUsesTheLastMovesAndARestBeforeTheReleaseStillGlides) {
  // Six moves: the ring holds moves 4, 5, 2, 3 and slot 0 (move 4) is left out, so the mean is of
  // moves 5, 2 and 3: (90 + 60 + 60) / 3 = 70, over 10000 us each.
  inertia.BeginDrag(0.0f, 0.0f);
  float x = 0.0f;
  for (float step : {10.0f, 10.0f, 60.0f, 60.0f, 5.0f, 90.0f}) {
    clock.counter += 10000;
    x += step;
    inertia.Drag(x, x);
  }
  clock.counter += 5000000;  // a long rest sends no moves
  inertia.EndDrag(x, x);
  C3DVector3 out;
  inertia.Step(&out);
  EXPECT_NEAR(out.x, 70.0f * 0.01f * 30.0f, 0.001f);
  EXPECT_NEAR(out.y, out.x, 0.0001f);
  // A new press ends the glide.
  inertia.BeginDrag(0.0f, 0.0f);
  EXPECT_EQ(StepX(), 0.0f);
}

TEST_F(InertiaPositionTest, WithoutAStopwatchTheLoadFailsAndTheDragDoesNothing) {
  CInertiaPosition failed(world.GetWorldData());
  MemoryFailNthAllocation(1);
  EXPECT_EQ(failed.Load(), RESULT_FAILED);
  MemoryFailNthAllocation(0);
  failed.BeginDrag(0.0f, 0.0f);
  failed.Drag(100.0f, 0.0f);
  failed.Drag(200.0f, 0.0f);
  failed.EndDrag(200.0f, 0.0f);
  C3DVector3 out;
  failed.Step(&out);
  EXPECT_EQ(out.x, 0.0f);
}

TEST_F(InertiaPositionTest, TheSettingsComeFromTheGameStore) {
  const std::string text = "[DRAGGING_INERTIA]\nDRAGGING_SPEED_DEC_RATIO=0.5\nDRAGGING_TEST_REF=5\n";
  CUtilsParameters store(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
  Data().gameParameters = &store;
  ASSERT_EQ(inertia.Load(), RESULT_OK);
  Flick({10.0f, 10.0f}, 100000);  // a mean of 10 passes the threshold of 5
  EXPECT_NEAR(StepX(), 10.0f * 0.1f * 30.0f, 0.0001f);
  EXPECT_NEAR(StepX(), 15.0f, 0.0001f);
  Data().gameParameters = nullptr;
}

}  // namespace
