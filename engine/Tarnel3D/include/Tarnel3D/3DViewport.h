#pragma once
// The renderer-neutral camera and viewport. It computes into the world record the view matrix
// from the camera matrix, the perspective projection of 3D objects and the orthographic screen
// matrix of screen objects, in one of four screen orientations. The renderer's subclass hands
// the matrices, rectangles and gamma ramp to its device.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

// Orientations (modes): upright, upside down, and the two quarter turns that exchange width and
// height. Any other value is kept as the mode and laid out like upright.
constexpr int32_t kOrientationUpright = 1;
constexpr int32_t kOrientationUpsideDown = 2;
constexpr int32_t kOrientationTurnedRight = 3;  // angle -pi/2
constexpr int32_t kOrientationTurnedLeft = 4;   // angle +pi/2

class C3DViewport : public CRootObject {
 public:
  explicit C3DViewport(CWorldData* world) : m_pWorld(world) {}

  virtual TResult Load() { return RESULT_OK; }
  virtual TResult Release() { return RESULT_OK; }
  // View matrix = inverse of the camera matrix.
  virtual TResult UpdateView();
  // Hand the projection (and the screen) matrices to the device.
  virtual void ApplyProjection() {}
  virtual void ApplyScreenProjection() {}
  virtual TResult ApplyGamma() { return RESULT_OK; }
  virtual TResult ResetView();
  // Both projections for the current mode and angle, then ApplyProjection.
  virtual TResult UpdateProjection();
  // Lays the virtual size out for the mode (exchanging it between the upright and turned layouts)
  // and sets the viewport over it; the angle stays. Returns SetViewport's answer.
  virtual TResult SetMode(int32_t mode);
  // Turns the screen: sets the angle and lays the real size out for the orientation. Returns the
  // angle in force afterwards.
  virtual float SetOrientation(int32_t orientation);
  // The viewport over the whole real size.
  virtual TResult ResetViewport();
  virtual TResult SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    (void)x, (void)y, (void)width, (void)height;
    return RESULT_OK;
  }
  virtual TResult ClearScissor() { return RESULT_OK; }
  virtual TResult SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    (void)x, (void)y, (void)width, (void)height;
    return RESULT_OK;
  }

  int32_t GetMode() const { return m_mode; }
  float GetAngle() const { return m_angle; }
  // True while the size pair handled by the last SetMode or SetOrientation stands exchanged.
  bool IsRotated() const { return m_rotated; }

 protected:
  CWorldData* m_pWorld;
  int32_t m_mode = kOrientationUpright;
  float m_angle = 0.0f;  // radians about the viewing axis, applied to both projections
  bool m_rotated = false;

 private:
  static bool IsTurned(int32_t mode) { return mode == kOrientationTurnedRight || mode == kOrientationTurnedLeft; }
  static bool IsUpright(int32_t mode) { return mode == kOrientationUpright || mode == kOrientationUpsideDown; }
  // Exchanges width and height when the mode's layout differs from the one they stand in.
  void LayOut(int32_t mode, uint16_t* width, uint16_t* height);
};
