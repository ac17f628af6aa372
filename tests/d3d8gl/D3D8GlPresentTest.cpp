// Presenting through the OpenGL back end: scaling to the window and the gamma ramp.
#include "D3D8GlFixture.h"
#include "platform/window/DeviceContext.h"

namespace {

using namespace platform::d3d8;
using test::Near;

class D3D8GlPresentTest : public test::D3D8GlFixture {
 protected:
  // The top half red on the left and blue on the right, the bottom half green.
  void DrawPicture() {
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    DrawQuad(0, 0, 32, 32, 0xFFC00000);
    DrawQuad(32, 0, 64, 32, 0xFF0000C0);
    DrawQuad(0, 32, 64, 64, 0xFF00C000);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
  }
  // The picture's three parts in `shown`, the picture at width x height (scaled to it).
  static void ExpectPicture(const std::vector<uint32_t>& shown, uint32_t width, uint32_t height,
                            uint32_t topLeft, uint32_t topRight, uint32_t bottom) {
    ASSERT_EQ(shown.size(), size_t{width} * height);
    const auto at = [&](uint32_t x, uint32_t y) { return shown[size_t{y} * width + x] | 0xFF000000u; };
    for (uint32_t y = 0; y < height / 2; y += 4) {
      EXPECT_TRUE(Near(at(2, y), topLeft, 1)) << y << std::hex << " " << at(2, y);
      EXPECT_TRUE(Near(at(width / 2 - 4, y), topLeft, 1)) << y;
      EXPECT_TRUE(Near(at(width / 2 + 4, y), topRight, 1)) << y;
      EXPECT_TRUE(Near(at(width - 2, y), topRight, 1)) << y;
    }
    for (uint32_t y = height / 2 + 4; y < height; y += 4) {
      EXPECT_TRUE(Near(at(2, y), bottom, 1)) << y << std::hex << " " << at(2, y);
      EXPECT_TRUE(Near(at(width - 2, y), bottom, 1)) << y;
    }
  }
};

// The inverted colours of the picture.
constexpr uint32_t kInvertedRed = 0xFF3FFFFF;
constexpr uint32_t kInvertedBlue = 0xFFFFFF3F;
constexpr uint32_t kInvertedGreen = 0xFFFF3FFF;

D3DGAMMARAMP InvertingRamp() {
  D3DGAMMARAMP ramp;
  for (uint32_t i = 0; i < 256; ++i) {
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>((255 - i) * 257);
  }
  return ramp;
}

TEST_F(D3D8GlPresentTest, PresentScalesToAWindowOfAnotherSize) {
  Open(128, 96);
  ASSERT_FALSE(HasFatalFailure());
  DrawPicture();
  EXPECT_FALSE(backend_.DrawsOnWindow());
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_FALSE(backend_.PresentedThroughRamp());
  ExpectPicture(Shown("present_scaled", 128, 96), 128, 96, 0xFFC00000, 0xFF0000C0, 0xFF00C000);
}

// A window that shows the picture as drawn is drawn into; a ramp set while such a frame is under
// way still shows on Present, and the back buffer keeps the picture as drawn.
TEST_F(D3D8GlPresentTest, RampSetDuringAFrameDrawnOnTheWindowShowsOnPresent) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  DrawPicture();
  EXPECT_TRUE(backend_.DrawsOnWindow());
  const D3DGAMMARAMP ramp = InvertingRamp();
  device_->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(backend_.PresentedThroughRamp());
  ExpectPicture(Shown("present_ramp_during_frame", kSize, kSize), kSize, kSize, kInvertedRed, kInvertedBlue,
                kInvertedGreen);
  ExpectPicture(BackBuffer("ramp_during_frame_back_buffer"), kSize, kSize, 0xFFC00000, 0xFF0000C0, 0xFF00C000);
}

TEST_F(D3D8GlPresentTest, GammaRampShowsOnPresentOnlyAndNeverOnTheDesktop) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<uint16_t> desktopBefore(768), desktopAfter(768);
  const bool desktopRamp = platform::GetDeviceGammaRamp(platform::GetDC(nullptr), desktopBefore.data()) != 0;
  // The frame the device was opened with ends, so that the next one begins under the ramp.
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  D3DGAMMARAMP ramp = InvertingRamp();
  device_->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
  DrawPicture();
  // The ramp is applied on the way from the off-screen picture.
  EXPECT_FALSE(backend_.DrawsOnWindow());
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(backend_.PresentedThroughRamp());
  ExpectPicture(Shown("present_gamma", kSize, kSize), kSize, kSize, kInvertedRed, kInvertedBlue, kInvertedGreen);
  // The back buffer itself (what a screenshot copies) is not changed by the ramp.
  ExpectPicture(BackBuffer("gamma_back_buffer"), kSize, kSize, 0xFFC00000, 0xFF0000C0, 0xFF00C000);
  if (desktopRamp) {
    ASSERT_NE(platform::GetDeviceGammaRamp(platform::GetDC(nullptr), desktopAfter.data()), 0);
    EXPECT_EQ(desktopAfter, desktopBefore);
  }

  // Back to the identity: presented as drawn.
  for (uint32_t i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
  device_->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
  DrawPicture();
  EXPECT_TRUE(backend_.DrawsOnWindow());
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_FALSE(backend_.PresentedThroughRamp());
  ExpectPicture(Shown("present_identity", kSize, kSize), kSize, kSize, 0xFFC00000, 0xFF0000C0, 0xFF00C000);
}

}  // namespace
