// The end of the story: the outro scene prepared behind the loading screen, the level's last
// text over it, the scene zooming out and settling, and the outro until it is closed.
#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredMenu.h"

void CPelagoWorld::FollowPointerParallaxInScene() {
  FollowPointerParallax();
  // The settle animation starts from this offset.
  if (m_pCurrentMenu != nullptr) m_pCurrentMenu->StoreParallax(m_pGameData->ParallaxOffset);
}

void CPelagoWorld::RenderEndPrepare() {
  RenderLoadingScreen();
  RaiseHostEvent(kHostEventLoadBegins);
  m_pCurrentMenu = PrepareOutroMenu();
  RaiseHostEvent(kHostEventLoadEnds);
  if (m_pPopupInGame != nullptr && !m_pPopupInGame->IsIdle()) {
    SetScreenState(kStateEndPopup, true);
    m_EndTextOverlay = 1;
  } else {
    FollowPointerParallaxInScene();
    SetScreenState(kStateEndZoom, false);
  }
  if (m_pCurrentMenu != nullptr) m_pCurrentMenu->RenderZoomOut();
  EndLongLoad();
}

void CPelagoWorld::UpdateEndPopup() {
  if (UpdateNavigation(m_pPopupInGame) == kNavNone) return;
  FollowPointerParallaxInScene();
  SetScreenState(kStateEndZoom, true);
}

void CPelagoWorld::UpdateEndZoom() {
  if (TransitionAlpha() != 0.0f || m_pCurrentMenu == nullptr || !m_pCurrentMenu->StepIntro()) return;
  FollowPointerParallaxInScene();
  SetScreenState(kStateEndSettle, false);
}

void CPelagoWorld::RenderEndZoom() {
  if (m_pCurrentMenu != nullptr) m_pCurrentMenu->RenderZoomOut();
}

void CPelagoWorld::UpdateEndIdle() {
  FollowPointerParallax();
  const int32_t pressed = UpdateNavigation(nullptr);
  if (pressed != kNavCloseEx && pressed != kNavClose) return;
  PlayNavigationSound();
  SetScreenState(kStateMenuLoading, true);
}

void CPelagoWorld::RenderEndIdle() {
  if (m_pCurrentMenu != nullptr) m_pCurrentMenu->RenderParallax(true, false);
  RenderNavigationButtons();
}
