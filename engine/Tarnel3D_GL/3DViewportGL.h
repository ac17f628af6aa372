#pragma once
// The OpenGL viewport: hands the world record's projection and screen matrices to OpenGL (row
// vectors read column-major are the same 16 floats) and sets the viewport and scissor
// rectangles. Both apply operations leave GL_PROJECTION as the matrix mode.
#include "Tarnel3D/3DViewport.h"

class C3DViewportGL : public C3DViewport {
 public:
  explicit C3DViewportGL(CWorldData* world) : C3DViewport(world) {}

  void ApplyProjection() override;
  void ApplyScreenProjection() override;
  // Window pixels; remembered so that scissor rectangles can follow a resized window.
  TResult SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
  TResult ClearScissor() override;
  // Design pixels with the origin at the top left, scaled by the last viewport over the design
  // size and turned into OpenGL's bottom-up rows.
  TResult SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) override;

 private:
  int32_t m_viewportWidth = 0;
  int32_t m_viewportHeight = 0;
};
