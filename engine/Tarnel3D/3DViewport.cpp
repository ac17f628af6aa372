/*
 * Turns the world's camera, sizes and clip distances into the view, projection and screen matrices
 * that live in the shared world data. Orientation changes come in through SetMode or
 * SetOrientation, which swap a width and height pair if needed and then rebuild both projections.
 * The math object in the world data must exist before any matrix is built.
 */
#include "Tarnel3D/3DViewport.h"

#include <utility>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

// Degrees to radians with the factor the projections were tuned with, not the exact pi / 180.
constexpr double kDegreesToRadians = 0.017453292522222223;

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

}  // namespace

// The view matrix is the inverse of the camera matrix, so the camera is copied first and the copy
// inverted in place, leaving the camera itself untouched.
TResult C3DViewport::UpdateView() {
  m_pWorld->viewMatrix = m_pWorld->cameraMatrix;
  m_pWorld->math->MatrixInvert(&m_pWorld->viewMatrix);
  return RESULT_OK;
}

TResult C3DViewport::ResetView() { return UpdateView(); }

TResult C3DViewport::UpdateProjection() {
  CWorldData* world = m_pWorld;
  C3DMath* math = world->math;
  const float width = static_cast<float>(world->virtualWidth);
  const float height = static_cast<float>(world->virtualHeight);
  world->aspectRatio = width / height;

  math->MatrixIdentity(&world->projectionMatrix);
  math->Perspective(&world->projectionMatrix, static_cast<float>(world->fieldOfView * kDegreesToRadians),
                    world->aspectRatio, world->nearDistance, world->farDistance);
  math->RotateZ(&world->projectionMatrix, m_angle);

  // Design coordinates have their origin at the top left and y growing downwards.
  const bool turned = IsTurned(m_mode);
  math->MatrixIdentity(&world->screenMatrix);
  // A quarter turn negates both extents here and swaps the half sizes in the translation below: at
  // 800 x 600 the shift is (-400, -300) upright and (-300, -400) turned.
  if (turned) {
    math->Ortho(&world->screenMatrix, 0.0f, -width, -height, 0.0f, world->nearDistanceScreen,
                world->farDistanceScreen);
  } else {
    math->Ortho(&world->screenMatrix, 0.0f, width, height, 0.0f, world->nearDistanceScreen,
                world->farDistanceScreen);
  }
  math->RotateZ(&world->screenMatrix, m_angle);
  if (turned) {
    math->TranslateXYZ(&world->screenMatrix, -(height * 0.5f), -(width * 0.5f), 0.0f);
  } else {
    math->TranslateXYZ(&world->screenMatrix, -(width * 0.5f), -(height * 0.5f), 0.0f);
  }

  ApplyProjection();
  return RESULT_OK;
}

// m_rotated records whether a swap is in effect, so repeating a mode changes nothing: 800 x 600
// turned becomes 600 x 800, and stays so until an upright mode swaps it back.
void C3DViewport::LayOut(int32_t mode, uint16_t* width, uint16_t* height) {
  if ((IsUpright(mode) && m_rotated) || (IsTurned(mode) && !m_rotated)) {
    std::swap(*width, *height);
    m_rotated = !m_rotated;
  }
}

TResult C3DViewport::SetMode(int32_t mode) {
  m_mode = mode;
  LayOut(mode, &m_pWorld->virtualWidth, &m_pWorld->virtualHeight);
  UpdateProjection();
  return SetViewport(0, 0, m_pWorld->virtualWidth, m_pWorld->virtualHeight);
}

float C3DViewport::SetOrientation(int32_t orientation) {
  m_mode = orientation;
  switch (orientation) {
    case kOrientationUpright:
      m_angle = 0.0f;
      break;
    case kOrientationUpsideDown:
      m_angle = kPi;
      break;
    case kOrientationTurnedRight:
      m_angle = -kHalfPi;
      break;
    case kOrientationTurnedLeft:
      m_angle = kHalfPi;
      break;
    // An unknown orientation keeps the previous angle.
    default:
      break;
  }
  LayOut(orientation, &m_pWorld->realWidth, &m_pWorld->realHeight);
  UpdateProjection();
  return m_angle;
}

TResult C3DViewport::ResetViewport() {
  SetViewport(0, 0, m_pWorld->realWidth, m_pWorld->realHeight);
  return RESULT_OK;
}
