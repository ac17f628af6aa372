// The way into a level: its music while the loading screen shows, its start text over the
// scene's background or none, the level put into play, and the popups over the running level.
#include "Menus/MenusManager.h"
#include "Pelago/Background.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "TarnelUtils/UtilsString.h"

// Takes a pending level from its loading screen into play and runs the popups over the running
// level. RenderLevelLoading leaves the old stage and picks one of two routes: with a start text,
// the text states show it and StartLevel runs beneath it; without one, RenderLevelStart calls
// StartLevel under the loading picture. Both routes end in kStateLevel. Button state is shared
// through the navigation manager: the update methods set and poll the buttons, and the render
// methods draw what was set.
int32_t CPelagoWorld::UpdateNavigation(CPopupText* popup) {
  if (popup == nullptr) return UpdateNavigationButtons(0, 0, 1);
  return popup->UpdateInput(UpdateNavigationButtons(popup->IsPastFirstPage() ? 1 : 0, 1, 0), 0.0f);
}

// Hiding every button first keeps one from an earlier screen from staying beside those asked for
// here. The close flag drives two of the manager's buttons at once. Without a manager the answer
// is kNavNone, which callers read as no press.
int32_t CPelagoWorld::UpdateNavigationButtons(uint8_t back, uint8_t ok, uint8_t close) {
  CMenusManager* navigation = MenuNavigation();
  if (navigation == nullptr) return kNavNone;
  navigation->HideButtons();
  navigation->ShowButtons(back, ok, close, close);
  navigation->UpdateButtons();
  return navigation->GetPressedButton(0);
}

int32_t CPelagoWorld::PressedNavigationButton() {
  CMenusManager* navigation = MenuNavigation();
  return navigation != nullptr ? navigation->GetPressedButton(0) : kNavNone;
}

void CPelagoWorld::PlayNavigationSound() {
  if (CMenusManager* navigation = MenuNavigation()) navigation->PlayMenuSound();
}

void CPelagoWorld::RenderNavigationButtons() {
  if (CMenusManager* navigation = MenuNavigation()) navigation->RenderButtons();
}

void CPelagoWorld::UpdateLevelLoading() {
  const CScreenLayeredLevelBase* level = Level(m_PendingLevel);
  const LevelStage* stage = level != nullptr ? level->CurrentStageRecord() : nullptr;
  char16_t music[kStageNameBytes];
  // A stage without a record, or whose music name cannot be converted, leaves the playing music
  // alone.
  if (stage != nullptr && StringToWide(stage->musicName, music, kStageNameBytes)) FadeOutOtherMusic(music);
  FadeIdleSoundsWithTransition();
}

void CPelagoWorld::RenderLevelLoading() {
  DrawTransitionOpaque();
  if (m_PendingStage == -1 && m_pBackground != nullptr) m_pBackground->RenderLoading();
  // This state leaves on its first frame, whether or not a transition led into it.
  CScreenLayeredLevelBase* current = CurrentLevel();
  // The running stage is left when another level follows or a stage is asked for by number.
  // Restarting the same level with stage -1 skips this.
  if (current != nullptr && (m_CurrentLevel != m_PendingLevel || m_PendingStage != -1)) current->LeaveStage();
  CScreenLayeredLevelBase* level = Level(m_PendingLevel);
  const LevelStage* stage = nullptr;
  if (level != nullptr) {
    stage = m_PendingStage != -1 ? level->LevelStageAt(static_cast<uint32_t>(m_PendingStage))
                                 : level->CurrentStageRecord();
  }
  // Without a text to show, the level starts directly and with no transition.
  if (Failed(PrepareLevelText())) {
    SetScreenState(kStateLevelStart, false);
    return;
  }
  char16_t picture[kStageNameBytes];
  if (stage != nullptr && stage->pictureName[0] != 0 && m_pBackground != nullptr &&
      StringToWide(stage->pictureName, picture, kStageNameBytes)) {
    m_pBackground->LoadExtraBackground(picture);
  }
  SetScreenState(kStateLevelText, true);
}

void CPelagoWorld::RenderLevelText(bool loading) {
  if (m_pPopupWaiting != nullptr) {
    m_pPopupWaiting->RenderBackdrop(true, false, true);
    m_pPopupWaiting->Render();
  }
  // The small loading picture while the level is still to be loaded; once it runs, the buttons.
  if (loading && m_pBackground != nullptr) m_pBackground->RenderLayers(true, false, false, false);
  if (!loading) RenderNavigationButtons();
}

void CPelagoWorld::RenderLevelTextWaiting() {
  RenderLevelText(true);
  // The load waits for the transition to end, because StartLevel runs inside a single frame and
  // would freeze a fade halfway.
  if (TransitionAlpha() == 0.0f) SetScreenState(kStateLevelTextStart, false);
}

void CPelagoWorld::RenderLevelTextStart() {
  RenderLevelText(true);
  // The state is set before StartLevel, so nothing here overwrites a state that StartLevel may ask
  // for itself.
  SetScreenState(kStateLevelTextRunning, false);
  RaiseHostEvent(kHostEventLoadBegins);
  StartLevel(m_PendingLevel);
  RaiseHostEvent(kHostEventLoadEnds);
  EndLongLoad();
}

void CPelagoWorld::UpdateLevelTextRunning() {
  // The buttons are polled on every frame, but a press counts only once the transition has gone.
  if (UpdateNavigation(m_pPopupWaiting) != kNavNone && TransitionAlpha() == 0.0f) {
    SetScreenState(kStateLevel, true);
  }
  AddPlayTime(m_pGameData->CurrentProfile);
}

void CPelagoWorld::RenderLevelStart() {
  DrawTransitionOpaque();
  if (m_PendingStage == -1 && m_pBackground != nullptr) m_pBackground->RenderLoading();
  SetScreenState(kStateLevel, false);
  RaiseHostEvent(kHostEventLoadBegins);
  StartLevel(m_PendingLevel);
  RaiseHostEvent(kHostEventLoadEnds);
  EndLongLoad();
}

void CPelagoWorld::UpdateLevelPopup(CPopupText* popup) {
  if (UpdateNavigation(popup) != kNavNone) SetScreenState(kStateLevel, true);
  AddPlayTime(m_pGameData->CurrentProfile);
}

void CPelagoWorld::RenderDimmedPopup(CPopupText* popup) {
  if (popup == nullptr) return;
  popup->RenderBackdrop(true, true, false);
  popup->Render();
  RenderNavigationButtons();
}
