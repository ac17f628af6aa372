/*
 * Loads the world record's matrices into OpenGL and maps design-space scissor rectangles to window
 * pixels. SetViewport stores the size that SetScissor scales by, so it has to run first and again
 * after a resize; until then scissor values pass through unscaled.
 */
#include "Tarnel3D_GL/3DViewportGL.h"

#include <GL/glew.h>

#include <cmath>

#include "Tarnel3D/3DWorldData.h"

namespace {

// value x scale / design, to the nearest pixel; the design size itself when nothing is known.
int32_t Scaled(int32_t value, int32_t viewport, uint16_t design) {
  // The product is formed in double, so large values cannot overflow an int: 101 in a 1280
  // viewport over a design of 800 gives 161.6, hence 162.
  if (viewport <= 0 || design == 0) return value;
  return static_cast<int32_t>(std::lround(static_cast<double>(value) * viewport / design));
}

}  // namespace

void C3DViewportGL::ApplyProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m_pWorld->projectionMatrix.m);
}

void C3DViewportGL::ApplyScreenProjection() {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m_pWorld->screenMatrix.m);
}

TResult C3DViewportGL::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  glViewport(x, y, width, height);
  m_viewportWidth = width;
  m_viewportHeight = height;
  return RESULT_OK;
}

TResult C3DViewportGL::ClearScissor() {
  glDisable(GL_SCISSOR_TEST);
  return RESULT_OK;
}

TResult C3DViewportGL::SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  const uint16_t designWidth = m_pWorld->virtualWidth;
  const uint16_t designHeight = m_pWorld->virtualHeight;
  // Both edges are scaled, so neighbouring rectangles still meet after rounding.
  const int32_t left = Scaled(x, m_viewportWidth, designWidth);
  const int32_t right = Scaled(x + width, m_viewportWidth, designWidth);
  // With a design height of 600, y 100 and height 50 give a bottom of 450 and a top of 500 before
  // scaling.
  const int32_t bottom = Scaled(designHeight - y - height, m_viewportHeight, designHeight);
  const int32_t top = Scaled(designHeight - y, m_viewportHeight, designHeight);
  glScissor(left, bottom, right - left, top - bottom);
  glEnable(GL_SCISSOR_TEST);
  return RESULT_OK;
}
