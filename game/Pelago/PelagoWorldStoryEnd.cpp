// The end of the story: the outro scene prepared behind the loading screen, the level's last
// text over it, the scene zooming out and settling, and the outro until it is closed.
#include "Pelago/Menus.h"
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
  const CGameData* game = m_pGameData;
  const bool scoreboard = m_pNetworkEngine != nullptr && m_pWebScoring != nullptr && game->WebScoringEnabled != 0 &&
                          game->DeveloperNoScores == 0;
  const uint8_t slot = game->CurrentProfile;
  const bool unsent = slot < kProfileSlots && game->ProfileRecords[slot].scoreSent == 0;
  if (!scoreboard || (game->AccountRegistered != 0 && !unsent)) {
    ShowMainMenu();
    return;
  }
  // The finished story's scores are offered before the menu: sent, or an account made first.
  if (m_pMenuDialog != nullptr) {
    m_pMenuDialog->Layout(game->AccountRegistered != 0 ? kDialogSendScores : kDialogCreateAccount);
  }
  SetScreenState(kStateMenuLoading, true);
}

void CPelagoWorld::RenderEndIdle() {
  if (m_pCurrentMenu != nullptr) m_pCurrentMenu->RenderParallax(true, false);
  RenderNavigationButtons();
}
