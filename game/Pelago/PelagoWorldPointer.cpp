// Pointer input: who gets a press, a move and a release, the road of one click through the
// interface to the level, the wheel and the pinch, and the counting of wrong clicks.
#include "Pelago/Background.h"
#include "Pelago/Hint.h"
#include "Pelago/InertiaPosition.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/Toolbar.h"
#include "Pelago/TouchScreen.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DTypes.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

// Turns presses, moves and releases into camera drags, text scrolling, parallax shifts or clicks.
// A press records its start and begins a drag, moves apply the change since the last point, and a
// release measures the whole travel to tell a click from a drag. ClickRoad then offers the release
// to the toolbar, hint and tooltips before the level, and misses in hidden object levels are
// counted towards the abuse state. Wheel and pinch both end in a zoom request. Times are kept in
// frames, at 30 to the second.
constexpr float kFramesPerSecond = 30.0f;
constexpr float kClickTravel = 3.0f;
constexpr float kParallaxDragGain = 5.0f;
// Fingers moving from 200 to 260 units apart give a zoom step of 60 * 0.005 = 0.3.
constexpr float kPinchZoomGain = 0.005f;
// Above this state the menus are behind and the wheel zooms the level.
constexpr int32_t kLastStateWithoutZoom = 10;

bool ScrollsText(int32_t state) { return state == kStateCredits || state == kStateLegals; }

}  // namespace

float CPelagoWorld::WrongClickWindow() const { return m_pGameData->AbusingUnderSeconds * kFramesPerSecond; }

void CPelagoWorld::OnPointerDown(float x, float y, int32_t id) {
  // Two copies are kept: moves overwrite m_PointerLast, while m_PointerPress stays put for the
  // travel measured on release.
  m_PointerLast[0] = m_PointerPress[0] = x;
  m_PointerLast[1] = m_PointerPress[1] = y;
  m_PointerLast[2] = m_PointerPress[2] = 0.0f;
  if (m_ScreenState == kStateLevel) StopCameraMove();
  // A press during the intro cuts the current logo short.
  if (m_PendingScreenState == kStateNone && m_ScreenState >= kStateLogo0 && m_ScreenState <= kStateLogo3 &&
      m_pBackground != nullptr) {
    m_pBackground->SkipLogo();
  }
  CScreenLayeredLevelBase* level = m_ScreenState == kStateLevel ? CurrentLevel() : nullptr;
  if (level != nullptr) {
    // A press the toolbar takes returns before m_Pressed is set, so it starts no drag in the
    // level.
    if (!level->HidesObjectList() && m_pToolbar != nullptr && Succeeded(m_pToolbar->OnPointerDown(x, y))) return;
    m_Pressed = 1;
    m_OverscrollMargin = 1.0f;
    if (m_pTouchScreen != nullptr) m_pTouchScreen->ShowMarker(x, y, static_cast<uint32_t>(id));
    if (level->TakesMouse()) {
      level->OnMouseDown(x, y);
    } else if (m_pInertiaPosition != nullptr) {
      m_pInertiaPosition->BeginDrag(x, y);
    }
  }
  if (ScrollsText(m_ScreenState) && m_pInertiaCredits != nullptr) m_pInertiaCredits->BeginDrag(x, y);
}

void CPelagoWorld::OnPointerMove(float x, float y, int32_t id) {
  // Moves without the left button held change nothing, not even the last point.
  if (m_pWorldData->mouseDown[kMouseLeft] == 0) return;
  C3DVector3 delta{x - m_PointerLast[0], y - m_PointerLast[1], -m_PointerLast[2]};
  m_PointerLast[0] = x;
  m_PointerLast[1] = y;
  m_PointerLast[2] = 0.0f;
  CScreenLayeredLevelBase* level = m_ScreenState == kStateLevel ? CurrentLevel() : nullptr;
  if (level != nullptr && m_PendingScreenState == kStateNone && (m_pToolbar == nullptr || !m_pToolbar->IsDragging())) {
    if (IsParallaxLevel() && m_pToolbar != nullptr && m_pToolbar->IsSwitchOn()) {
      const float* current = m_pGameData->ParallaxOffset;
      // The drag is scaled by the virtual screen size: 100 units on a width of 1000 add 0.1 * 5 =
      // 0.5 to the offset.
      const float offset[3] = {delta.x / m_pWorldData->virtualWidth * kParallaxDragGain + current[0],
                               delta.y / m_pWorldData->virtualHeight * kParallaxDragGain + current[1], current[2]};
      SetParallax(offset);
    } else {
      const float sign = level->InvertsDrag() ? -1.0f : 1.0f;
      m_CameraPos[0] += sign * delta.x;
      m_CameraPos[1] += sign * delta.y;
      m_CameraPos[2] += sign * delta.z;
    }
  }
  if (ScrollsText(m_ScreenState)) m_ScrollPos += delta.y;
  if (level != nullptr) {
    if (!level->HidesObjectList() && m_pToolbar != nullptr && Succeeded(m_pToolbar->OnPointerMove(x, y, delta.x))) {
      return;
    }
    if (m_pTouchScreen != nullptr) m_pTouchScreen->ShowMarker(x, y, static_cast<uint32_t>(id));
    if (level->TakesMouse()) {
      level->OnMouseMove(x, y, &delta);
    } else if (m_pInertiaPosition != nullptr) {
      m_pInertiaPosition->Drag(x, y);
    }
  }
  if (ScrollsText(m_ScreenState) && m_pInertiaCredits != nullptr) m_pInertiaCredits->Drag(x, y);
}

void CPelagoWorld::OnPointerCancel(float, float, int32_t) {
  for (float& axis : m_PointerLast) axis = 0.0f;
  // Zero means no pinch is under way, so the next OnPinch only records a distance.
  m_PinchDistance = 0.0f;
  m_Pressed = 0;
}

void CPelagoWorld::OnPointerUp(float x, float y, int32_t) {
  CScreenLayeredLevelBase* level = m_ScreenState == kStateLevel ? CurrentLevel() : nullptr;
  // The scene is set only for hidden object levels; ClickRoad counts wrong clicks only when it is
  // not null.
  auto* scene = level != nullptr && level->m_TypeCode == kScreenTypeHiddenObject
                    ? dynamic_cast<CScreenLayeredLevelVossik*>(level)
                    : nullptr;
  const C3DVector2 travel{m_PointerPress[0] - x, m_PointerPress[1] - y};
  const float distance = m_pWorldData->math->Vec2Length(&travel);
  OnPointerCancel(x, y, 0);
  const bool draggable = level == nullptr || level->IsCameraDraggable();
  // Where the camera cannot be dragged, any travel counts as a click. Elsewhere it must be under 3
  // units: a release 3 across and 4 down from the press has travelled 5 and is a drag.
  if (level != nullptr && m_PendingScreenState == kStateNone &&
      ClickRoad(level, scene, x, y, !draggable || distance < kClickTravel)) {
    return;
  }
  if (distance > kClickTravel && level != nullptr) {
    if (level->TakesMouse()) {
      level->OnMouseUp(x, y);
    } else if (m_pInertiaPosition != nullptr) {
      m_pInertiaPosition->EndDrag(x, y);
    }
  } else if (ScrollsText(m_ScreenState) && m_pInertiaCredits != nullptr) {
    m_pInertiaCredits->EndDrag(x, y);
  }
}

bool CPelagoWorld::ClickRoad(CScreenLayeredLevelBase* level, CScreenLayeredLevelVossik* scene, float x, float y,
                             bool click) {
  const bool withList = !level->HidesObjectList() && m_pToolbar != nullptr;
  const bool withSide = !level->HidesToolbarSide();
  // A release the bar takes still ends the drag below.
  if (withList && Succeeded(m_pToolbar->OnPointerUp(x, y))) return false;
  // A release the bar did not take turns the parallax switch on the toolbar off when it is not on
  // already through SetSwitch, before the other controls are asked.
  if (IsParallaxLevel() && m_pToolbar != nullptr && !m_pToolbar->IsSwitchOn()) m_pToolbar->SetSwitch(false, true, true);
  if (m_pHint != nullptr) m_pHint->FadeOutGlow();
  // The menu dialog's click sound for a side button comes with the menu dialog.
  if (withSide && m_pToolbar != nullptr && Succeeded(m_pToolbar->OnClickButtons())) return true;
  if (!level->IsHintDisabled() && m_pHint != nullptr && Succeeded(m_pHint->OnClickTimer())) {
    level->OnHintUsed();
    return true;
  }
  if (withSide && Succeeded(ClickTooltips(x, y))) return true;
  if (withList && Succeeded(m_pToolbar->OnClickBar(x, y))) return true;
  // The controls above are offered drag releases too; from here on only a true click reaches the
  // level. False lets OnPointerUp end the drag.
  if (!click) return false;
  if (scene == nullptr) {
    level->OnClick(x, y);
    return true;
  }
  // While the panel in use is open the level is not asked, and the click goes to the wrong-click
  // count.
  const bool inventoryOpen = scene->m_pPanelInUse != nullptr && scene->m_pPanelInUse->IsOpen();
  if (!inventoryOpen && level->OnClick(x, y) >= 0) {
    m_WrongClickCount = 1;
    // A hit sets the time to the full window, so the next miss fails the window test and starts a
    // new count.
    m_WrongClickTime = WrongClickWindow();
  } else {
    CountWrongClick(level);
  }
  return true;
}

void CPelagoWorld::CountWrongClick(CScreenLayeredLevelBase* level) {
  if (level->m_State == kLevelStateQuiz || level->IgnoresWrongClicks()) {
    m_WrongClickCount = 1;
    m_WrongClickTime = WrongClickWindow();
  } else if (level->m_State == kLevelStateFinished) {
    m_WrongClickCount = 1;
    m_WrongClickTime = 0.0f;
  } else if (WrongClickWindow() > m_WrongClickTime) {
    // The time is not reset here, so the window runs from the first miss. With AbuseOverClick at
    // 4, that miss sets the count to 1 and three more inside the window reach the abuse state.
    ++m_WrongClickCount;
    if (m_WrongClickCount >= m_pGameData->AbuseOverClick) {
      m_AbuseTime = m_pGameData->AbuseSecondsShowed * kFramesPerSecond;
      SetScreenState(kStateAbuse, true);
    }
  } else {
    m_WrongClickCount = 1;
    m_WrongClickTime = 0.0f;
  }
}

TResult CPelagoWorld::ClickTooltips(float x, float y) {
  // Tabs of all panels are tried before any panel's body, so a later panel's tab wins over an
  // earlier panel's body.
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    if (m_ppTooltips[i] != nullptr && m_ppTooltips[i]->OnTabClick(x, y) >= 0) return RESULT_OK;
  }
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    if (m_ppTooltips[i] != nullptr && Succeeded(m_ppTooltips[i]->OnClick(x, y))) return RESULT_OK;
  }
  return RESULT_FAILED;
}

TResult CPelagoWorld::OnPinch(float x1, float y1, float x2, float y2) {
  // The mouse position is set to the midpoint between the fingers before OnZoom is called.
  m_pWorldData->mouseX = (x1 + x2) / 2.0f;
  m_pWorldData->mouseY = (y1 + y2) / 2.0f;
  const C3DVector2 span{x2 - x1, y2 - y1};
  const float distance = m_pWorldData->math->Vec2Length(&span);
  if (m_PinchDistance != 0.0f) OnZoom((distance - m_PinchDistance) * kPinchZoomGain);
  m_PinchDistance = distance;
  if (m_pTouchScreen != nullptr) {
    m_pTouchScreen->ShowMarker(x1, y1, 0);
    m_pTouchScreen->ShowMarker(x2, y2, 1);
  }
  return RESULT_OK;
}

void CPelagoWorld::OnZoom(float step) {
  // The camera move stops even when the zoom is then refused.
  if (m_ScreenState == kStateLevel) StopCameraMove();
  if (IsZoomFixed()) return;
  if (m_ScreenState > kLastStateWithoutZoom && m_ScreenState != kStateAbuse && m_PendingScreenState == kStateNone) {
    // The step is stored, not added: a second call before it is used replaces the first.
    m_ZoomStepRequest = step;
  }
}
