// The screens over the level in play: its overlay picture, the wrong-click penalty, the pause
// dialog and the help pages, and the actions that open them.
#include "Pelago/Background.h"
#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/Toolbar.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

constexpr uint8_t kOpaque = 255;
constexpr uint8_t kHalfDark = 128;
constexpr float kFramesPerSecond = 30.0f;

}  // namespace

void CPelagoWorld::PauseGame() {
  if (m_pMenuDialog != nullptr) m_pMenuDialog->Layout(kDialogPause);
  SetScreenState(kStatePause, true);
}

void CPelagoWorld::ReturnToMenu() {
  const CGameData* game = m_pGameData;
  const uint8_t slot = game->CurrentProfile;
  if (game->PlayMode != kPlayNone && slot < kProfileSlots && ProfileInUse(game->ProfileRecords[slot])) {
    // A failed save keeps the previous file; the game is saved again as it ends.
    SaveCurrentProfile(slot);
  }
  if (game->PlayMode == kPlayReplay) ForgetCurrentLevel();
  ShowMainMenu();
}

void CPelagoWorld::ShowMainMenu() {
  if (m_pMenuDialog != nullptr) m_pMenuDialog->Layout(kDialogMain);
  SetScreenState(kStateMenuLoading, true);
}

void CPelagoWorld::ShowObjective() {
  if (m_pPopupObjective == nullptr) return;
  m_pPopupObjective->Clear();
  ShowSavedPopupText(m_pPopupObjective, m_ObjectiveText);
  m_pPopupObjective->LayoutPage(true);
  SetScreenState(kStateObjective, true);
}

void CPelagoWorld::ResumeLevel() { SetScreenState(kStateLevel, true); }

void CPelagoWorld::ShowLevelOverlay() { SetScreenState(kStateLevelOverlay, true); }

void CPelagoWorld::ShowHelpPager(int32_t helpId) {
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level == nullptr) return;
  level->OpenHelpPager(helpId);
  // From the pause dialog the pages replace it at once.
  SetScreenState(kStateHelp, m_ScreenState != kStatePause);
}

void CPelagoWorld::PauseOnFocusLoss() {
  if (m_pWorldData->focus != 0) {
    m_FocusLossPaused = 0;
    return;
  }
  if (m_FocusLossPaused != 0) return;
  m_FocusLossPaused = 1;
  if (m_ScreenState == kStateLevel) PauseGame();
}

void CPelagoWorld::UpdateLevelOverlay() {
  // The overlay's one button is the next button; it leads back to the level.
  if (UpdateNavigationButtons(0, 1, 0) != kNavNext) return;
  PlayNavigationSound();
  SetScreenState(kStateLevel, true);
}

void CPelagoWorld::RenderLevelOverlay() {
  DrawTransitionOpaque();
  if (m_pBackground != nullptr) m_pBackground->RenderBlackFade(kOpaque);
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level != nullptr) level->RenderOverlay();
  RenderNavigationButtons();
}

void CPelagoWorld::UpdateAbuse() {
  m_AbuseTime = static_cast<float>(m_AbuseTime - m_pWorldData->timeFactor);
  if (m_AbuseTime < 0.0f) {
    // The penalty served, the next miss starts a new count.
    m_WrongClickCount = 1;
    m_AbuseTime = 0.0f;
    m_WrongClickTime = m_pGameData->AbusingUnderSeconds * kFramesPerSecond;
    SetScreenState(kStateLevel, true);
  }
  AddPlayTime(m_pGameData->CurrentProfile);
}

void CPelagoWorld::RenderAbuse() {
  DrawTransitionOpaque();
  if (m_pBackground != nullptr) m_pBackground->RenderAbuseOverlay();
}

void CPelagoWorld::RenderPause() {
  DrawTransitionOpaque();
  if (m_pBackground != nullptr) {
    m_pBackground->RenderBlackFade(kOpaque);
    m_pBackground->RenderBlackFade(kHalfDark);
  }
  CMenus* menus = m_pMenuDialog;
  if (menus == nullptr) return;
  menus->Update();
  menus->Render();
  if (menus->m_ChosenItem == kChosenReplay) ShowMoreBonus();
}

void CPelagoWorld::UpdateHelp() {
  // The buttons follow the pages: previous while the popup or the level has a page before, next
  // while the level has one after, and close.
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level == nullptr) return;
  CPopupText* popup = m_pPopupTuto;
  const bool before = (popup != nullptr && popup->IsPastFirstPage()) || level->HasPreviousHelpPage();
  const int32_t pressed = UpdateNavigationButtons(before ? 1 : 0, level->HasNextHelpPage() ? 1 : 0, 1);
  const int32_t answer = popup != nullptr ? popup->UpdateInput(pressed, 0.0f) : pressed;
  bool close = answer == kNavCloseEx || answer == kNavClose;
  if (answer == kNavPrevious) close = Failed(level->PreviousHelpPage());
  if (answer == kNavNextEx || answer == kNavNext) close = Failed(level->NextHelpPage());
  if (!close) return;
  uint8_t* seen = HelpSeenByte(level->GetHelpId());
  if (seen != nullptr) *seen = 1;
  SetScreenState(kStateLevel, true);
}

void CPelagoWorld::RenderHelpPages() {
  if (m_pPopupTuto != nullptr) m_pPopupTuto->RenderBackdrop(true, true, false);
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level != nullptr) level->RenderHelp();
  if (m_PendingScreenState == kStateNone) RenderNavigationButtons();
}
