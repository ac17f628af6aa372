// Presenting through the OpenGL back end: scaling to the window and the gamma ramp.
#include "D3D8GlFixture.h"
#include "platform/window/DeviceContext.h"

namespace {

using namespace platform::d3d8;
using test::Near;

class D3D8GlPresentTest : public test::D3D8GlFixture {
 protected:
  // Left half red, right half blue.
  void DrawHalves() {
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    DrawQuad(0, 0, 32, 64, 0xFFC00000);
    DrawQuad(32, 0, 64, 64, 0xFF0000C0);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
  }
};

TEST_F(D3D8GlPresentTest, PresentScalesToAWindowOfAnotherSize) {
  Open(128, 96);
  ASSERT_FALSE(HasFatalFailure());
  DrawHalves();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const std::vector<uint32_t> shown = Shown("present_scaled", 128, 96);
  EXPECT_FALSE(backend_.PresentedThroughRamp());
  for (uint32_t y = 0; y < 96; y += 8) {
    EXPECT_EQ(shown[y * 128 + 4] & 0xFFFFFF, 0xC00000u) << y;
    EXPECT_EQ(shown[y * 128 + 60] & 0xFFFFFF, 0xC00000u) << y;
    EXPECT_EQ(shown[y * 128 + 68] & 0xFFFFFF, 0x0000C0u) << y;
    EXPECT_EQ(shown[y * 128 + 124] & 0xFFFFFF, 0x0000C0u) << y;
  }
}

TEST_F(D3D8GlPresentTest, GammaRampShowsOnPresentOnlyAndNeverOnTheDesktop) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<uint16_t> desktopBefore(768), desktopAfter(768);
  const bool desktopRamp = platform::GetDeviceGammaRamp(platform::GetDC(nullptr), desktopBefore.data()) != 0;
  // An inverting ramp.
  D3DGAMMARAMP ramp;
  for (uint32_t i = 0; i < 256; ++i) {
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>((255 - i) * 257);
  }
  device_->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
  DrawHalves();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(backend_.PresentedThroughRamp());
  const std::vector<uint32_t> shown = Shown("present_gamma", kSize, kSize);
  EXPECT_TRUE(Near(shown[10 * kSize + 10] | 0xFF000000, 0xFF3FFFFF, 1)) << std::hex << shown[10 * kSize + 10];
  EXPECT_TRUE(Near(shown[10 * kSize + 50] | 0xFF000000, 0xFFFFFF3F, 1)) << std::hex << shown[10 * kSize + 50];
  // The back buffer itself (what a screenshot copies) is not changed by the ramp.
  const std::vector<uint32_t> picture = BackBuffer("gamma_back_buffer");
  ASSERT_EQ(picture.size(), kSize * kSize);
  EXPECT_EQ(picture[10 * kSize + 10], 0xFFC00000u);
  if (desktopRamp) {
    ASSERT_NE(platform::GetDeviceGammaRamp(platform::GetDC(nullptr), desktopAfter.data()), 0);
    EXPECT_EQ(desktopAfter, desktopBefore);
  }

  // Back to the identity: presented as drawn.
  for (uint32_t i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
  device_->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
  DrawHalves();
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_FALSE(backend_.PresentedThroughRamp());
  const std::vector<uint32_t> plain = Shown("present_identity", kSize, kSize);
  EXPECT_EQ(plain[10 * kSize + 10] & 0xFFFFFF, 0xC00000u);
}

}  // namespace
