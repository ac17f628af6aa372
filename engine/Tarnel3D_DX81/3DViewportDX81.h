#pragma once
// The Direct3D viewport: hands the world record's projection and screen matrices to the device,
// sets the device viewport rectangle and builds the device gamma ramp from the gamma settings.
// This renderer has no scissor: SetScissor fails and callers draw unclipped.
#include "Tarnel3D/3DViewport.h"
#include "platform/d3d8/D3D8Types.h"

class C3DViewportDX81 : public C3DViewport {
 public:
  explicit C3DViewportDX81(CWorldData* world) : C3DViewport(world) {}

  void ApplyProjection() override;
  void ApplyScreenProjection() override;
  // The level plus each channel's correction, as a signed sum clamped to 1..254 so that every
  // setting gives a finite, rising ramp; 128 stays almost linear.
  TResult ApplyGamma() override;
  // Window pixels over the full depth range; 0 whatever the device answers.
  TResult SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
  TResult ClearScissor() override { return RESULT_OK; }
  TResult SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) override;

  const platform::d3d8::D3DGAMMARAMP& GetGammaRamp() const { return m_gammaRamp; }

 private:
  platform::d3d8::D3DGAMMARAMP m_gammaRamp;
};
