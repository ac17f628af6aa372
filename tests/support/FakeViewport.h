#pragma once
// A viewport that logs its calls ("Viewport.SetViewport(0,0,800,600)", "Viewport.SetOrientation(3)")
// and otherwise behaves as the base: the matrices and sizes it computes are real.
#include "Tarnel3D/3DViewport.h"

namespace test {

class FakeViewport : public C3DViewport {
 public:
  explicit FakeViewport(CWorldData* world) : C3DViewport(world) {}
  ~FakeViewport() override;

  TResult Load() override;
  TResult Release() override;
  TResult UpdateView() override;
  void ApplyProjection() override;
  void ApplyScreenProjection() override;
  TResult ApplyGamma() override;
  TResult ResetView() override;
  TResult SetMode(int32_t mode) override;
  float SetOrientation(int32_t orientation) override;
  TResult SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
  TResult ClearScissor() override;
  TResult SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) override;
};

}  // namespace test
