// The level in play: one frame of the level, its panels, the hint, the particles and the timer,
// and their drawing in layers around the toolbar.
#include "Pelago/Background.h"
#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "Pelago/Toolbar.h"

namespace {

constexpr uint8_t kOpaque = 255;

bool TimerRuns(const CScreenLayeredTimer* timer) {
  return timer != nullptr && (timer->m_State == kTimerShown || timer->m_State == kTimerAppearing);
}

bool InQuiz(const CScreenLayeredLevelBase* level) {
  return level->m_TypeCode == kScreenTypeHiddenObject && level->m_State == kLevelStateQuiz;
}

}  // namespace

void CPelagoWorld::UpdateLevelFrame() {
  m_PanelEndCode = 0;
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    if (m_ppTooltips[i] == nullptr) continue;
    const int32_t ended = m_ppTooltips[i]->UpdatePanel();
    if (ended != 0) m_PanelEndCode = ended;
  }
  CScreenLayeredLevelBase* level = CurrentLevel();
  m_LevelEndCode = level != nullptr ? level->CheckEnd() : 0;
  if (level != nullptr) {
    level->Update();
    level->UpdateAmbientSounds();
  }
  if (m_pParticules != nullptr) m_pParticules->Update();
  if (level != nullptr) level->UpdateStars();
  // A text waiting for the popup holds the interface still until it has been read.
  const bool textWaiting = level != nullptr && level->PeekText() != -1;
  if (!textWaiting) {
    if (m_pToolbar != nullptr) m_pToolbar->Update();
    if (m_pHint != nullptr) {
      m_pHint->UpdateGlow();
      if (level == nullptr || !level->PausesHintCharge()) m_pHint->UpdateCharge();
    }
  }
  if (TimerRuns(m_pTimer) && m_pTimer->UpdateCountdown() == kTimerRanOut) OnTimeOver();
  AddPlayTime(m_pGameData->CurrentProfile);
}

void CPelagoWorld::RenderLevelFrame() {
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level == nullptr) return;
  // The level shows the in-game buttons it wants while it draws; none stays from the last frame.
  if (m_pMenuDialog != nullptr) m_pMenuDialog->HideInGameButtons();
  level->Render();
  // Pulses lie on the scene, under the interface; every other particle flies over it.
  if (m_pParticules != nullptr) m_pParticules->RenderKinds(kParticuleKeyPulse);
  if (TimerRuns(m_pTimer)) RenderTimer();
  const bool glowOnTop = m_pHint != nullptr && m_pHint->IsGlowOnTop() != 0;
  if (m_pHint != nullptr && !glowOnTop) m_pHint->RenderGlow();
  if (m_pToolbar != nullptr && !level->HidesObjectList()) {
    if (IsParallaxLevel()) m_pToolbar->RenderSwitchInBar();
    m_pToolbar->RenderBackground();
    m_pToolbar->RenderList();
    m_pToolbar->RenderFrame();
  }
  if (!level->HidesToolbarSide()) {
    if (m_pToolbar != nullptr) m_pToolbar->RenderButtons();
    if (m_pHint != nullptr) m_pHint->RenderGauge(0.0f);
    RenderTooltips();
  }
  if (glowOnTop) m_pHint->RenderGlow();
  if (m_pParticules != nullptr) m_pParticules->RenderKinds(~kParticuleKeyPulse);
  if (m_LevelEndCode == 0 && m_PanelEndCode == 0 && m_PendingScreenState != kStateHelp) ShowWaitingTexts(level);
}

void CPelagoWorld::ShowWaitingTexts(CScreenLayeredLevelBase* level) {
  m_PreviousScreenState = kStateNone;
  // A change already asked for (the pause, the overlay, the end of the story) goes first: a text
  // or the help taken now would replace it.
  const bool changing = m_PendingScreenState != kStateNone;
  const bool textStarted = !changing && Succeeded(ShowNextGameText(kStateInGamePopup));
  if (InQuiz(level)) {
    // The quiz is drawn by the scene itself once nothing else is on its way; until then it hides.
    if (textStarted || changing || TransitionAlpha() != 0.0f) {
      if (m_pBackground != nullptr) m_pBackground->RenderBlackFade(kOpaque);
    } else if (auto* scene = dynamic_cast<CScreenLayeredLevelVossik*>(level)) {
      scene->DrawQuiz();
    }
    return;
  }
  if (textStarted || changing || m_pGameData->PlayMode == kPlayReplay || level->HidesToolbarSide()) return;
  const uint8_t* seen = HelpSeenByte(level->GetHelpId());
  if (seen != nullptr && *seen == 0) ShowHelpPager(level->GetHelpId());
}

void CPelagoWorld::RenderTimer() {
  m_pTimer->RenderFrame();
  if (m_pTimer->m_Alpha <= 0.0f) return;
  // The corner button restarts the stage while the countdown shows.
  int32_t clicked = kNoInGameButton;
  if (m_pMenuDialog != nullptr) {
    m_pMenuDialog->ShowMenuButtons(kCornerButtonMask);
    m_pMenuDialog->UpdateInGameButtons();
    clicked = m_pMenuDialog->GetClickedButton();
    m_pMenuDialog->RenderInGameButtons();
  }
  m_pTimer->RenderTime();
  if (clicked == kButtonCorner) {
    m_pMenuDialog->PlayMenuSound();
    OnTimeOver();
  }
}

void CPelagoWorld::RenderTooltips() {
  // Open and moving panels first, so that the closed ones' tabs stay on top.
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    if (m_ppTooltips[i] != nullptr && m_ppTooltips[i]->m_State != kPanelClosed) m_ppTooltips[i]->RenderPanel();
  }
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    if (m_ppTooltips[i] != nullptr && m_ppTooltips[i]->m_State == kPanelClosed) m_ppTooltips[i]->RenderPanel();
  }
}
