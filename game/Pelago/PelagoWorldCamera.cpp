// The world's camera: the level scene's position and zoom kept inside the scene and the zoom
// range, the eased camera moves, the parallax offset, and the three matrices every screen is
// drawn and hit through.
#include <cmath>
#include <initializer_list>

#include "Pelago/InertiaPosition.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/Toolbar.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
// The zoom button counts a zoom this close to cover as being at cover, since a zoom that went
// through float arithmetic may miss it by a last bit.
constexpr float kZoomTolerance = 1.19209e-07f;
// At a full margin of 1 each edge gives way by this share of the free area, times the zoom.
constexpr float kOverscrollShare = 0.25f;
// Taken off the margin per unit of timeFactor, so a margin of 1 is gone after ten units.
constexpr float kMarginRelaxSpeed = 0.1f;
// Stands for "past any edge": ClampCamera brings such a position back to the nearest bound, so
// callers need not know the scene's size.
constexpr float kFarAway = 65535.0f;
constexpr uint32_t kMiniGameBit = 0x8000;

float ClampUnit(float value) { return value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value; }
// The low bound is tested first, so the result is only meaningful with low <= high. ClampCamera
// sorts its position bounds with Smaller and Larger before it calls this.
float Clamp(float value, float low, float high) { return value < low ? low : value > high ? high : value; }
float Larger(float a, float b) { return a > b ? a : b; }
float Smaller(float a, float b) { return a < b ? a : b; }

// The camera divides by the scene's size: a scene without a usable one is not framed at all.
bool HasSceneSize(const CScreenLayeredLevelBase* level) {
  // The finite test matters for infinity, which would pass the comparison with zero and turn every
  // zoom derived from it into 0.
  return level != nullptr && std::isfinite(level->m_ReferenceWidth) && level->m_ReferenceWidth > 0.0f &&
         std::isfinite(level->m_ReferenceHeight) && level->m_ReferenceHeight > 0.0f;
}

}  // namespace

// The first two components are held to -1..1, while the third is stored as given.
void CPelagoWorld::SetParallax(const float offset[3]) {
  float* stored = m_pGameData->ParallaxOffset;
  stored[0] = ClampUnit(offset[0]);
  stored[1] = ClampUnit(offset[1]);
  stored[2] = offset[2];
}

// Side is the strip taken from the screen's left, bar the strip taken from its bottom. Both are 0
// without a toolbar, so the pointer is only followed when it is set. Without a level, the flags
// and the toolbar alone decide.
void CPelagoWorld::FreeAreaInsets(bool noBar, bool noSide, float* side, float* bar) const {
  CScreenLayeredLevelBase* level = CurrentLevel();
  const bool sideHidden = noSide || m_pToolbar == nullptr || (level != nullptr && level->HidesToolbarSide());
  const bool barHidden = noBar || m_pToolbar == nullptr || (level != nullptr && level->HidesObjectList());
  *side = sideHidden ? 0.0f : m_pToolbar->SideColumnWidth();
  *bar = barHidden ? 0.0f : m_pToolbar->BarHeight();
}

float CPelagoWorld::ScreenWidth() const { return static_cast<float>(m_pWorldData->virtualWidth); }
float CPelagoWorld::ScreenHeight() const { return static_cast<float>(m_pWorldData->virtualHeight); }

// The zoom at which a width w just fills the free width: a 1024 wide screen with a 64 wide side
// column and w = 1920 gives 960 / 1920 = 0.5. The caller must pass a width other than zero.
float CPelagoWorld::GetCoverZoomX(float w, bool noSide) const {
  float side, bar;
  FreeAreaInsets(false, noSide, &side, &bar);
  return (ScreenWidth() - side) / w;
}

float CPelagoWorld::GetCoverZoomY(float h, bool noBar) const {
  float side, bar;
  FreeAreaInsets(noBar, false, &side, &bar);
  return (ScreenHeight() - bar) / h;
}

// The larger of the two leaves no gap on either axis: with 0.5 across and 0.6 down, 0.6 fills the
// height and the width runs over the free area.
float CPelagoWorld::GetCoverZoom(float w, float h, bool noBar, bool noSide) const {
  return Larger(GetCoverZoomX(w, noSide), GetCoverZoomY(h, noBar));
}

// Takes the smaller ratio, so the whole reference rectangle fits, then enlarges it by k for the
// side column. With side 96, u 1 and refW 960, k is 1.1. A factor of zero or less leaves k at 1
// instead of dividing by it.
float CPelagoWorld::FittedScale(bool noBar, bool noSide) const {
  float side, bar;
  FreeAreaInsets(noBar, noSide, &side, &bar);
  const float refW = m_pGameData->BackgroundSize[2];
  const float refH = m_pGameData->BackgroundSize[3];
  const float u = m_pGameData->LayoutFactor[2];
  const float k = u > 0.0f ? side / u / refW + 1.0f : 1.0f;
  return k * Smaller((ScreenWidth() - side) / refW, (ScreenHeight() - bar) / refH);
}

void CPelagoWorld::GetFittedSize(float out[2], bool noBar, bool noSide) const {
  const float s = FittedScale(noBar, noSide);
  out[0] = m_pGameData->BackgroundSize[2] * s;
  out[1] = m_pGameData->BackgroundSize[3] * s;
}

// A level that reports 0 has no limit of its own and takes the game's.
float CPelagoWorld::LevelMaxZoom(CScreenLayeredLevelBase* level) const {
  const float own = level->GetMaxZoom();
  return own == 0.0f ? m_pGameData->MaxZoom : own;
}

// A free zoom whose maximum is 1 counts as fixed too, and so does having no level.
bool CPelagoWorld::IsZoomFixed() const {
  CScreenLayeredLevelBase* level = CurrentLevel();
  return level == nullptr || level->GetZoomMode() != kZoomFree || LevelMaxZoom(level) == 1.0f;
}

// The cast of a null level yields null, so callers may ask this without a level in play.
bool CPelagoWorld::IsParallaxLevel() const {
  const auto* scene = dynamic_cast<const CScreenLayeredLevelVossik*>(CurrentLevel());
  return scene != nullptr && scene->m_TypeCode == kScreenTypeHiddenObject && scene->m_Parallax != 0;
}

// Works in a fixed order: read fractions, choose the zoom, relax the margin, compute the bounds,
// then pin or clamp the position. Position, zoom and margin are all updated in place. A null
// margin means no overscroll, and a level without a usable size leaves everything untouched.
void CPelagoWorld::ClampCamera(float position[3], bool fraction, float* zoom, float step, bool reset, float* margin,
                               bool pressed) {
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (!HasSceneSize(level)) return;
  const float W = ScreenWidth();
  const float H = ScreenHeight();
  const float w = level->m_ReferenceWidth;
  const float h = level->m_ReferenceHeight;
  float side, bar;
  FreeAreaInsets(false, false, &side, &bar);
  const float cover = Larger((W - side) / w, (H - bar) / h);
  const float maxZoom = LevelMaxZoom(level);
  // A zoom of -1 is the callers' way to ask for cover, which depends on the insets and is only
  // known here.
  if (*zoom == -1.0f) *zoom = cover;
  // Fractions are read in the ranges of the zoom the call starts with.
  const float rx = W - w * *zoom;
  const float ry = (H - bar) - h * *zoom;
  // Fraction 0 puts the scene's left edge at the side column, 1 its right edge at the screen's
  // right. With W 1000, side 100 and a zoomed width of 1800, rx is -800 and 0.5 gives -900 * 0.5 +
  // 100 = -350, halfway between 100 and -800.
  if (fraction) {
    position[0] = (rx - side) * position[0] + side;
    position[1] = ry * position[1];
  }
  // The fit and fixed modes overwrite the zoom, so step and reset count only in the free mode.
  switch (level->GetZoomMode()) {
    case kZoomFit:
      *zoom = cover;
      break;
    case kZoomFixed:
      *zoom = maxZoom;
      break;
    default:
      // A locked zoom rests at cover, yet a running camera move may still change it.
      if (level->IsZoomLocked() && m_CameraMoveRunning == 0) {
        *zoom = cover;
        break;
      }
      ZoomWithin(position, zoom, step, reset, cover, maxZoom);
      break;
  }
  // The margin shrinks only once the pointer is let go, so the edge does not creep back during a
  // drag.
  if (!pressed && margin != nullptr && *margin > 0.0f) {
    const float relaxed = static_cast<float>(*margin - kMarginRelaxSpeed * m_pWorldData->timeFactor);
    *margin = relaxed > 0.0f ? relaxed : 0.0f;
  }
  // The bounds of the zoom just chosen: bounded by the entry zoom's, a zoom in from cover would
  // be pulled back to the corner and lose the point it was made about.
  float left = side, top = 0.0f, right = W - w * *zoom, bottom = (H - bar) - h * *zoom;
  // The cosine makes the slack grow slowly at first. A margin of 0.5 gives k = 1 - 0.707 = 0.293,
  // so a free width of 1000 at zoom 2 lets each side edge move in by about 146. At cover there is
  // no overscroll.
  if (!level->InvertsDrag() && margin != nullptr && *margin > 0.0f && *zoom > cover) {
    const float k = 1.0f - std::cos(*margin * kHalfPi);
    const float mx = (W - side) * kOverscrollShare * k * *zoom;
    const float my = (H - bar) * kOverscrollShare * k * *zoom;
    left += mx;
    right -= mx;
    top += my;
    bottom -= my;
  }
  // A level that cannot pan is set on a corner of its bounds, and whatever position came in is
  // discarded.
  if (!level->CanPanCamera() && (level->TakesMouse() || (level->IsZoomLocked() && m_CameraMoveRunning == 0))) {
    position[0] = level->PinsRight() ? right : left;
    position[1] = level->PinsBottom() ? bottom : top;
    return;
  }
  // A scene smaller than the free area may float anywhere inside it.
  position[0] = Clamp(position[0], Smaller(left, right), Larger(left, right));
  // For a scene taller than the free area, bottom is the lower number: 900 in 700 gives the range
  // -200 to 0. Sorting the pair lets one clamp serve both cases.
  position[1] = Clamp(position[1], Smaller(top, bottom), Larger(top, bottom));
}

// Changes the zoom by the step or, on reset, to the next stop of the cycle, then moves the
// position to match. The old zoom is a divisor, so it must not be zero when the zoom changes.
void CPelagoWorld::ZoomWithin(float position[3], float* zoom, float step, bool reset, float cover, float maxZoom) {
  const float old = *zoom;
  if (reset) {
    // The button cycles cover, maximum, then the steps down to cover.
    if (std::fabs(*zoom - cover) <= kZoomTolerance) {
      *zoom = maxZoom;
    } else {
      const int32_t steps = m_pGameData->TextureShift[0] + 1;
      const float stride = (maxZoom - cover) / static_cast<float>(steps);
      float next = cover;
      // Looks for the highest stop below the present zoom. With cover 1, maximum 2 and two steps
      // the stride is 0.5: zoom 2 goes to 1.5, and 1.5 finds no lower stop and falls to cover.
      for (int32_t i = 0; i < steps; ++i) {
        if (maxZoom - static_cast<float>(i) * stride < *zoom) {
          next = maxZoom - static_cast<float>(i) * stride;
          break;
        }
      }
      *zoom = next;
    }
  } else {
    *zoom += step;
  }
  *zoom = Clamp(*zoom, cover, maxZoom);
  // Without a change the position is kept exactly, and the division below is not made.
  if (*zoom == old) return;
  // The scene point under the focus stays put: the pointer, or the screen's centre for the button.
  const float focusX = reset ? ScreenWidth() / 2.0f : m_pWorldData->mouseX;
  const float focusY = reset ? ScreenHeight() / 2.0f : m_pWorldData->mouseY;
  // With focus 500, position 100 and a zoom from 1 to 2, the position becomes 500 - 400 * 2 =
  // -300. Scene point 400 lies under the focus before and after.
  position[0] = focusX - (focusX - position[0]) * *zoom / old;
  position[1] = focusY - (focusY - position[1]) * *zoom / old;
}

// Only sets the target; AdvanceCameraMove does the moving. x and y are in scene units, become
// fractions of the scene's size, and are bounded like any camera position, so the target is always
// one the camera may rest at.
void CPelagoWorld::MoveCameraTo(float x, float y, float zoom) {
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (!HasSceneSize(level)) return;
  m_CameraMoveZoom = zoom;
  m_CameraMoveTarget[0] = x / level->m_ReferenceWidth;
  m_CameraMoveTarget[1] = y / level->m_ReferenceHeight;
  m_CameraMoveTarget[2] = 0.0f;
  ClampCamera(m_CameraMoveTarget, true, &m_CameraMoveZoom, 0.0f, false, nullptr, false);
  const bool moves = m_CameraMoveTarget[0] != m_CameraPos[0] || m_CameraMoveTarget[1] != m_CameraPos[1] ||
                     m_CameraMoveZoom != m_CameraZoom;
  // Levels without a free zoom never start a move, and neither does a target the camera already
  // stands on.
  if (level->GetZoomMode() == kZoomFree && moves) {
    m_CameraMoveRunning = 1;
    m_CameraMoveProgress = 0.0f;
  }
}

// Here the far value is read as a fraction: a large positive one drives the position past the
// right bound, a negative one past the top. The -1 asks for cover.
void CPelagoWorld::MoveCameraToTopRight() { MoveCameraTo(kFarAway, -kFarAway, -1.0f); }
void CPelagoWorld::MoveCameraToBottomRight() { MoveCameraTo(kFarAway, kFarAway, -1.0f); }

// Works on a copy of the zoom, so only the position changes and m_CameraZoom keeps its value.
void CPelagoWorld::SetCameraFraction(float x, float y) {
  m_CameraMoveZoom = -1.0f;
  m_CameraPos[0] = x;
  m_CameraPos[1] = y;
  float zoom = m_CameraZoom;
  ClampCamera(m_CameraPos, true, &zoom, 0.0f, false, nullptr, false);
}

void CPelagoWorld::StopCameraMove() { m_CameraMoveRunning = 0; }

// Only noted here; the next ClampCameraRequests carries it out. It is refused in the menu and
// earlier states, and while a screen change is pending.
void CPelagoWorld::RequestZoomReset() {
  if (m_ScreenState > kStateMenu && m_ScreenState != kStateAbuse && m_PendingScreenState == kStateNone) {
    m_ZoomResetRequest = 1;
  }
}

// The requests are cleared after use, so one wheel step or button press acts in a single call.
void CPelagoWorld::ClampCameraRequests() {
  ClampCamera(m_CameraPos, false, &m_CameraZoom, m_ZoomStepRequest, m_ZoomResetRequest != 0, &m_OverscrollMargin,
              m_Pressed != 0);
  m_ZoomStepRequest = 0.0f;
  m_ZoomResetRequest = 0;
}

// Does nothing during a camera move, which would otherwise lose its starting point.
void CPelagoWorld::ResetCamera() {
  if (m_CameraMoveRunning != 0) return;
  CScreenLayeredLevelBase* level = CurrentLevel();
  // Left edge shown, with the top or the bottom edge.
  m_CameraPos[0] = kFarAway;
  // These are positions, not fractions, so the sign works the other way from MoveCameraTo: a large
  // positive value is clamped to the top edge, a large negative one to the bottom.
  m_CameraPos[1] = level != nullptr && level->StartsAtTop() ? kFarAway : -kFarAway;
  m_CameraPos[2] = 0.0f;
  m_CameraZoom = -1.0f;
  m_ZoomStepRequest = 0.0f;
  ClampCameraRequests();
  ApplyCamera();
}

void CPelagoWorld::AdvanceCameraMove() {
  float t = static_cast<float>(m_CameraMoveProgress + m_pWorldData->timeFactor * m_AutoCenterSpeed);
  // The flag falls in the same call that uses t = 1, where s is 1 and the camera lands on its
  // target.
  if (t > 1.0f) {
    t = 1.0f;
    m_CameraMoveRunning = 0;
  }
  m_CameraMoveProgress = t;
  // Each frame covers the share s of the way left: a slow start that lands on the target.
  const float s = std::sin(t * kHalfPi);
  // The share applies to what is left, not to the whole way: at t = 1/3 s is 0.5, so 100 units
  // still to go become 50.
  for (int axis = 0; axis < 3; ++axis) m_CameraPos[axis] += s * (m_CameraMoveTarget[axis] - m_CameraPos[axis]);
  m_CameraZoom += s * (m_CameraMoveZoom - m_CameraZoom);
}

// The glide and the move come first, the clamp after them and the matrices last, so that neither
// can show the camera out of bounds during a level.
void CPelagoWorld::UpdateCamera() {
  CScreenLayeredLevelBase* level = CurrentLevel();
  // While the parallax switch is on, the glide is not even stepped.
  const bool looking = IsParallaxLevel() && m_pToolbar != nullptr && m_pToolbar->IsSwitchOn();
  if (m_pInertiaPosition != nullptr && !looking) {
    C3DVector3 step;
    m_pInertiaPosition->Step(&step);
    // A glide with one axis at rest is dropped.
    if (step.x != 0.0f && step.y != 0.0f) {
      const float sign = level != nullptr && level->InvertsDrag() ? -1.0f : 1.0f;
      m_CameraPos[0] += sign * step.x;
      m_CameraPos[1] += sign * step.y;
    }
  }
  if (m_ScreenState == kStateLevel) {
    // A move waits, without losing its progress, while the level or a panel is ending or a
    // transition is still visible.
    if (m_LevelEndCode == 0 && m_PanelEndCode == 0 && TransitionAlpha() == 0.0f && m_CameraMoveRunning != 0) {
      AdvanceCameraMove();
    }
    ClampCameraRequests();
  }
  ApplyCamera();
}

void CPelagoWorld::ApplyCamera() {
  CGameData* data = m_pGameData;
  C3DMath* math = m_pWorldData->math;
  if (math == nullptr) return;
  const float W = ScreenWidth();
  const float H = ScreenHeight();
  const float refW = data->BackgroundSize[2];
  const float refH = data->BackgroundSize[3];
  CScreenLayeredLevelBase* level = CurrentLevel();
  C3DMatrix* scene = &data->SceneMatrix;
  C3DMatrix* anchored = &data->AnchoredCoverMatrix;
  C3DMatrix* centred = &data->CentredCoverMatrix;
  // The translations and scales below build on what the matrix holds, so each starts from
  // identity.
  for (C3DMatrix* matrix : {scene, anchored, centred}) math->MatrixIdentity(matrix);
  if (m_ScreenState <= kStateLevelStart || !HasSceneSize(level)) {
    // Outside a level the background covers the whole screen, toolbar area included, and all three
    // matrices agree.
    const float s0 = Larger(W / refW, H / refH);
    for (C3DMatrix* matrix : {scene, anchored, centred}) math->Scale(matrix, s0);
    return;
  }
  float side, bar;
  FreeAreaInsets(false, false, &side, &bar);
  const float w = level->m_ReferenceWidth;
  const float h = level->m_ReferenceHeight;
  // Must stay the same formula as in ClampCamera, or the two cover matrices would no longer match
  // a scene shown at cover zoom.
  const float cover = Larger((W - side) / w, (H - bar) / h);
  if ((level->m_TypeCode & kMiniGameBit) != 0) {
    // The reference rectangle fitted and centred in the free area.
    const float m = FittedScale(false, false);
    // With W 1000, side 100 and a fitted width of 800, the left edge is at 100 + 100 / 2 = 150.
    // The floor of 0 keeps a rectangle wider than the free area from sliding under the side
    // column.
    math->TranslateXYZ(scene, side + Larger(0.0f, (W - side) - m * refW) / 2.0f,
                       Larger(0.0f, (H - bar) - m * refH) / 2.0f, 0.0f);
    math->Scale(scene, m);
  } else {
    math->TranslateXYZ(scene, m_CameraPos[0], m_CameraPos[1], 0.0f);
    math->Scale(scene, m_CameraZoom);
  }
  if (!(level->HidesObjectList() && (W == refW || H == refH))) math->TranslateXYZ(anchored, side, 0.0f, 0.0f);
  math->Scale(anchored, cover);
  // At cover one axis fits exactly and the other runs over: a scene 1200 wide in a free width of
  // 1000 is shifted by -100, losing the same on both sides.
  math->TranslateXYZ(centred, side + ((W - side) - w * cover) / 2.0f, ((H - bar) - h * cover) / 2.0f, 0.0f);
  math->Scale(centred, cover);
}
