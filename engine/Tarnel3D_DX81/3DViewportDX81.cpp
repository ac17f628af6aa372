/*
 * Passes the matrices kept in the world record to the device and turns the gamma settings into a
 * ramp. Both projection methods share one helper, which loads projection and view together, so
 * switching between scene and screen drawing replaces the pair.
 */
#include "Tarnel3D_DX81/3DViewportDX81.h"

#include <cmath>

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_DX81/RenderDeviceDX81.h"

namespace d3d = platform::d3d8;

namespace {

void SetTransforms(const CWorldData* world, const C3DMatrix& projection, const C3DMatrix& view) {
  d3d::IDirect3DDevice8* device = DeviceOf(world);
  if (device == nullptr) return;
  d3d::D3DMATRIX matrix;
  for (int i = 0; i < 16; ++i) matrix.m[i] = projection.m[i];
  // Direct3D samples pixels at whole coordinates, OpenGL half a pixel further: moving the picture
  // half a pixel up and left maps texels to pixels as the OpenGL renderer does.
  if (world->realWidth != 0 && world->realHeight != 0) {
    // Clip space is 2 units wide, so 1 / width is half a pixel: 0.00125 for 800 pixels. Adding
    // that share of the w column to x and y makes the shift survive the perspective division. A
    // zero size skips it, avoiding a division by zero.
    const float dx = -1.0f / static_cast<float>(world->realWidth);
    const float dy = 1.0f / static_cast<float>(world->realHeight);
    for (int row = 0; row < 4; ++row) {
      matrix.m[row * 4] += dx * matrix.m[row * 4 + 3];
      matrix.m[row * 4 + 1] += dy * matrix.m[row * 4 + 3];
    }
  }
  device->SetTransform(d3d::D3DTS_PROJECTION, &matrix);
  for (int i = 0; i < 16; ++i) matrix.m[i] = view.m[i];
  device->SetTransform(d3d::D3DTS_VIEW, &matrix);
}

// A sum of 0 or less would take the logarithm of nothing, one of 255 or more a flat or inverted
// ramp; both ends are kept one step inside.
float GammaExponent(int32_t level, int32_t correction) {
  int64_t sum = static_cast<int64_t>(level) + correction;
  if (sum < 1) sum = 1;
  if (sum > 254) sum = 254;
  const float half = std::log(0.5f);
  return std::log(static_cast<float>(sum) * (1.0f / 255.0f)) / half;
}

// The exponent is above 0, so entry 0 stays 0 and entry 255 stays 65535; only the tones between
// them move.
void FillChannel(uint16_t* channel, float exponent) {
  for (int i = 0; i < 256; ++i) {
    const float x = static_cast<float>(i) * (1.0f / 255.0f);
    channel[i] = static_cast<uint16_t>(std::pow(x, exponent) * 65535.0);
  }
}

}  // namespace

void C3DViewportDX81::ApplyProjection() { SetTransforms(m_pWorld, m_pWorld->projectionMatrix, m_pWorld->viewMatrix); }

void C3DViewportDX81::ApplyScreenProjection() {
  SetTransforms(m_pWorld, m_pWorld->screenMatrix, m_pWorld->screenViewMatrix);
}

TResult C3DViewportDX81::ApplyGamma() {
  const TResult base = C3DViewport::ApplyGamma();
  if (Failed(base)) return base;
  const CWorldData* world = m_pWorld;
  FillChannel(m_gammaRamp.red, GammaExponent(world->gammaLevel, world->gammaRed));
  FillChannel(m_gammaRamp.green, GammaExponent(world->gammaLevel, world->gammaGreen));
  FillChannel(m_gammaRamp.blue, GammaExponent(world->gammaLevel, world->gammaBlue));
  d3d::IDirect3DDevice8* device = DeviceOf(world);
  // The ramp is stored even without a device, so GetGammaRamp still reflects the settings.
  if (device != nullptr) device->SetGammaRamp(d3d::D3DSGR_NO_CALIBRATION, &m_gammaRamp);
  return base;
}

TResult C3DViewportDX81::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  d3d::IDirect3DDevice8* device = DeviceOf(m_pWorld);
  if (device == nullptr) return RESULT_OK;
  const d3d::D3DVIEWPORT8 viewport{static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                                   static_cast<uint32_t>(height), 0.0f, 1.0f};
  device->SetViewport(&viewport);
  return RESULT_OK;
}

TResult C3DViewportDX81::SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  (void)x, (void)y, (void)width, (void)height;
  return RESULT_FAILED;
}
