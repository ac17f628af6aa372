/*
 * Drives a viewport through orientation and mode changes and checks the sizes, angles and matrices
 * it leaves in the world record, together with the calls it makes. The fixture fills that record
 * with sizes, distances and a math object, which the viewport works from. SetOrientation exchanges
 * the real size and SetMode the virtual one, and both end in new projection matrices. The angle
 * and layout carry over from call to call, so the rows of the tables depend on their order.
 */
#include "Tarnel3D/3DViewport.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/FakeViewport.h"
#include "support/RecordingScript.h"
#include "support/TestWorld.h"

namespace {

using Calls = std::vector<std::string>;

class ViewportTest : public ::testing::Test {
 protected:
  // The math object has to be in place before a viewport call builds a matrix. The virtual and
  // real sizes differ, so a step that exchanged the wrong pair would be noticed.
  void SetUp() override {
    test::ResetScript();
    CWorldData& data = Data();
    data.math = &math;
    data.virtualWidth = 1024;
    data.virtualHeight = 768;
    data.realWidth = 800;
    data.realHeight = 600;
    data.fieldOfView = 45.0f;
    data.nearDistance = 1.0f;
    data.farDistance = 20000.0f;
    data.nearDistanceScreen = -1000.0f;
    data.farDistanceScreen = 1000.0f;
  }

  CWorldData& Data() { return *world.GetWorldData(); }

  // A design point through the screen matrix, in clip coordinates.
  C3DVector4 Clip(float x, float y) {
    C3DVector4 out;
    math.Vec4TransformXYZW(&out, x, y, 0.0f, 1.0f, &Data().screenMatrix);
    return out;
  }

  test::TestWorld world;
  C3DMath math;
  test::FakeViewport viewport{world.GetWorldData()};
};

enum class Call { Orientation, Mode };

struct OrientationStep {
  Call call;
  int32_t value;
  uint32_t angleBits;
  bool rotated;
  uint16_t realWidth, realHeight;
  uint16_t virtualWidth, virtualHeight;
  Calls calls;
};

TEST_F(ViewportTest, OrientationSequenceExchangesASizePairOnlyWhenTheLayoutChanges) {
  EXPECT_EQ(viewport.GetMode(), kOrientationUpright);
  EXPECT_EQ(viewport.GetAngle(), 0.0f);
  EXPECT_FALSE(viewport.IsRotated());
  // The bits of the floats 0, pi, -pi/2 and pi/2. The angles are compared by their bits, so a
  // result one rounding step away, or a negative zero, fails.
  const uint32_t upright = 0x00000000, half = 0x40490FDB, minusQuarter = 0xBFC90FDB, quarter = 0x3FC90FDB;
  // Sizes are exchanged only between the upright layouts (1, 2) and the turned ones (3, 4): going
  // from 3 to 4 leaves 600 x 800 as it is. The values 7 and 9 are none of the four; they keep the
  // angle, layout and sizes of the step before, though GetMode reports them.
  const OrientationStep steps[] = {
      {Call::Orientation, 1, upright, false, 800, 600, 1024, 768, {}},
      {Call::Orientation, 2, half, false, 800, 600, 1024, 768, {}},
      {Call::Orientation, 3, minusQuarter, true, 600, 800, 1024, 768, {}},
      {Call::Orientation, 4, quarter, true, 600, 800, 1024, 768, {}},
      {Call::Orientation, 7, quarter, true, 600, 800, 1024, 768, {}},
      {Call::Orientation, 1, upright, false, 800, 600, 1024, 768, {}},
      {Call::Mode, 3, upright, true, 800, 600, 768, 1024, {"Viewport.SetViewport(0,0,768,1024)"}},
      {Call::Mode, 4, upright, true, 800, 600, 768, 1024, {"Viewport.SetViewport(0,0,768,1024)"}},
      {Call::Mode, 2, upright, false, 800, 600, 1024, 768, {"Viewport.SetViewport(0,0,1024,768)"}},
      {Call::Mode, 9, upright, false, 800, 600, 1024, 768, {"Viewport.SetViewport(0,0,1024,768)"}},
  };
  for (const OrientationStep& step : steps) {
    const std::string call =
        (step.call == Call::Mode ? "Viewport.SetMode(" : "Viewport.SetOrientation(") + std::to_string(step.value) + ")";
    SCOPED_TRACE(call);
    // Drops the calls made before this step, so the list below holds those of this one alone.
    test::TakeCalls();
    if (step.call == Call::Orientation) {
      EXPECT_EQ(std::bit_cast<uint32_t>(viewport.SetOrientation(step.value)), step.angleBits);
    } else {
      EXPECT_EQ(viewport.SetMode(step.value), RESULT_OK);
    }
    Calls expected = {call, "Viewport.ApplyProjection"};
    expected.insert(expected.end(), step.calls.begin(), step.calls.end());
    EXPECT_EQ(test::TakeCalls(), expected);
    EXPECT_EQ(viewport.GetMode(), step.value);
    EXPECT_EQ(std::bit_cast<uint32_t>(viewport.GetAngle()), step.angleBits);
    EXPECT_EQ(viewport.IsRotated(), step.rotated);
    EXPECT_EQ(Data().realWidth, step.realWidth);
    EXPECT_EQ(Data().realHeight, step.realHeight);
    EXPECT_EQ(Data().virtualWidth, step.virtualWidth);
    EXPECT_EQ(Data().virtualHeight, step.virtualHeight);
  }
}

struct CornerCase {
  int32_t orientation;
  // Clip coordinates of the design space's top left and bottom right corners.
  float topLeftX, topLeftY, bottomRightX, bottomRightY;
};

TEST_F(ViewportTest, ScreenMatrixMapsTheDesignSpaceOntoTheTurnedDevice) {
  const CornerCase cases[] = {
      {1, -1.0f, 1.0f, 1.0f, -1.0f},
      {3, 1.0f, 1.0f, -1.0f, -1.0f},
      {4, -1.0f, -1.0f, 1.0f, 1.0f},
      {2, 1.0f, -1.0f, -1.0f, 1.0f},
      {7, 1.0f, -1.0f, -1.0f, 1.0f},  // upright layout, the half-turn angle of the previous call kept
  };
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.orientation);
    viewport.SetOrientation(c.orientation);
    // In the turned layouts the design space is the virtual size on its side.
    const bool turned = c.orientation == 3 || c.orientation == 4;
    // SetOrientation leaves the virtual size in the record at 1024 x 768, so the sides are
    // exchanged here to get the design space. For orientation 3 the corner (768, 1024) then lands
    // on (-1, -1).
    const float width = turned ? 768.0f : 1024.0f;
    const float height = turned ? 1024.0f : 768.0f;
    const C3DVector4 topLeft = Clip(0.0f, 0.0f);
    const C3DVector4 bottomRight = Clip(width, height);
    // A small tolerance is needed because the sine and cosine of a rounded angle are not exactly 0
    // or 1.
    EXPECT_NEAR(topLeft.x, c.topLeftX, 1e-5f);
    EXPECT_NEAR(topLeft.y, c.topLeftY, 1e-5f);
    EXPECT_NEAR(bottomRight.x, c.bottomRightX, 1e-5f);
    EXPECT_NEAR(bottomRight.y, c.bottomRightY, 1e-5f);
    EXPECT_EQ(topLeft.w, 1.0f);
  }
}

TEST_F(ViewportTest, PerspectiveUsesTheTunedDegreeFactorRoundedToFloat) {
  viewport.SetOrientation(3);
  C3DMatrix expected;
  math.MatrixIdentity(&expected);
  // The comparison below is exact, so the steps must match the viewport's: the degree factor is
  // multiplied as a double and only then rounded to float, and the turn follows the perspective.
  // The ratio comes from the virtual size; the real one, turned to 600 x 800 by now, would give
  // 0.75.
  math.Perspective(&expected, static_cast<float>(45.0 * 0.017453292522222223), 1024.0f / 768.0f, 1.0f, 20000.0f);
  math.RotateZ(&expected, -1.5707964f);
  EXPECT_EQ(Data().aspectRatio, 1024.0f / 768.0f);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Data().projectionMatrix.m[i], expected.m[i]) << i;
}

TEST_F(ViewportTest, ViewIsTheInverseOfTheCamera) {
  math.MatrixIdentity(&Data().cameraMatrix);
  math.TranslateXYZ(&Data().cameraMatrix, 1.0f, 2.0f, 3.0f);
  // A camera moved by (1, 2, 3) gives a view that moves by the opposite amounts. The camera matrix
  // itself must stay unchanged, as checked after it.
  EXPECT_EQ(viewport.UpdateView(), RESULT_OK);
  EXPECT_EQ(Data().viewMatrix.m[12], -1.0f);
  EXPECT_EQ(Data().viewMatrix.m[13], -2.0f);
  EXPECT_EQ(Data().viewMatrix.m[14], -3.0f);
  EXPECT_EQ(Data().cameraMatrix.m[12], 1.0f);
  // The reset goes back to the real size of 800 x 600, not to the virtual one.
  EXPECT_EQ(viewport.ResetViewport(), RESULT_OK);
  EXPECT_EQ(test::TakeCalls(), (Calls{"Viewport.UpdateView", "Viewport.SetViewport(0,0,800,600)"}));
}

}  // namespace
