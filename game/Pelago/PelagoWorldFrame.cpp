// The world's frame: the steps every state shares, then the state's own update and drawing.
#include "Menus/MenusManager.h"
#include "Music/MusicManager.h"
#include "Pelago/Background.h"
#include "Pelago/Menus.h"
#include "Pelago/MoreBonus.h"
#include "Pelago/MoreGames.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "Pelago/TouchScreen.h"
#include "Screenshot/Screenshot.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/TimerFactor.h"

namespace {

constexpr uint8_t kOpaque = 255;
// Margin lost per unit of time factor. A margin of 0.25 at factor 1 goes to 0.15, then 0.05, then
// stops at 0.
constexpr float kOverscrollRelaxSpeed = 0.1f;
// Turns the seconds of the game data into the time factor's unit, which counts one for each frame
// at this rate.
constexpr float kFramesPerSecond = 30.0f;

}  // namespace

// No screenshot reads as a finished transition, so the states that wait for zero go on at once
// instead of waiting forever.
float CPelagoWorld::TransitionAlpha() const { return m_pScreenshot != nullptr ? m_pScreenshot->m_alpha : 0.0f; }

void CPelagoWorld::TickFrameTimer() {
  if (m_pTimerFactor != nullptr) m_pTimerFactor->Update();
}

void CPelagoWorld::RaiseHostEvent(int32_t code) {
  if (m_hostEvent != nullptr) m_hostEvent(code, reinterpret_cast<uintptr_t>(m_pWorldData->window));
}

// Has to come after the load: called before it, the timer would still count the load into the next
// frame.
void CPelagoWorld::EndLongLoad() {
  // Neither the load's time nor the pointer messages queued meanwhile belong to the next frame.
  TickFrameTimer();
  m_inputBlocked = 1;
}

// The order matters. The screenshot's fade is stepped before the state, so the state and the level
// start below it see this frame's alpha. The pending level is looked at last, so a level requested
// by the state's own update can start loading in the same frame.
TResult CPelagoWorld::Update() {
  CWorldData* world = m_pWorldData;
  PauseOnFocusLoss();
  // Without focus the game stands still, but a fade that runs is finished.
  if (world->focus == 0 && TransitionAlpha() == 0.0f) {
    // The timer is still ticked while the game stands still, so that the time spent without focus
    // is not handed to the first frame after it returns.
    TickFrameTimer();
    return RESULT_OK;
  }
  const TResult updated = CManagedWorld::Update();
  if (Failed(updated)) return updated;
  UpdateCamera();
  AdvanceWrongClickTime();
  RelaxOverscroll();
  if (m_pScreenshot != nullptr) m_pScreenshot->Update();
  if (m_pTouchScreen != nullptr) m_pTouchScreen->Update();
  UpdateMusicFade();
  UpdateState();
  StartPendingLevelLoad();
  return RESULT_OK;
}

void CPelagoWorld::AdvanceWrongClickTime() {
  const float window = m_pGameData != nullptr ? m_pGameData->AbusingUnderSeconds * kFramesPerSecond : 0.0f;
  const float time = static_cast<float>(m_WrongClickTime + m_pWorldData->timeFactor);
  m_WrongClickTime = time < window ? time : window;
}

void CPelagoWorld::RelaxOverscroll() {
  // The margin stays while the pointer is held down and shrinks back after its release. The
  // negated comparison also leaves out a margin that is not a number.
  if (m_Pressed != 0 || !(m_OverscrollMargin > 0.0f)) return;
  const float margin = static_cast<float>(m_OverscrollMargin - kOverscrollRelaxSpeed * m_pWorldData->timeFactor);
  m_OverscrollMargin = margin > 0.0f ? margin : 0.0f;
}

void CPelagoWorld::UpdateMusicFade() {
  if (AudioOf(m_pWorldData) == nullptr || m_pMusicManager == nullptr) return;
  CAudioObject* music = m_pMusicManager->m_pSound;
  const bool playing = music != nullptr && music->IsPlaying();
  // A track that has stopped needs no fading out, but one that is marked to fade in is stepped
  // even before it plays.
  if (!playing && m_pMusicManager->m_fadeIn == 0) return;
  // The music fades at the pace of the screen transitions.
  m_pMusicManager->UpdateFade(m_pScreenshot != nullptr ? m_pScreenshot->m_fadeSpeed : kScreenshotFadeSpeedDefault);
}

// Only clears the fade-in mark; the volume is stepped by UpdateMusicFade. That runs before the
// state's update, so a mark cleared there counts from the next frame. Music that is already the
// wanted track keeps its mark and plays on.
void CPelagoWorld::FadeOutOtherMusic(const char16_t* music) {
  if (AudioOf(m_pWorldData) == nullptr || m_pMusicManager == nullptr) return;
  if (m_pMusicManager->IsNewMusic(music, 0)) m_pMusicManager->m_fadeIn = 0;
}

void CPelagoWorld::FadeIdleSoundsWithTransition() {
  if (AudioOf(m_pWorldData) == nullptr || m_pSoundsManager == nullptr) return;
  // Sounds left over from the previous screen fade out with its picture.
  m_pSoundsManager->ApplyVolume(m_pSoundsManager->m_volume * TransitionAlpha());
}

// States without a case here, such as the prepare, list loading, language and pause states, do
// their work in RenderState. A new state may need a case in both switches.
void CPelagoWorld::UpdateState() {
  switch (m_ScreenState) {
    case kStateLogo0:
    case kStateLogo1:
    case kStateLogo2:
    case kStateLogo3:
      // The index is the distance from the first logo state, so the logo states must keep
      // consecutive values. NextLogoState turns an index back the same way.
      UpdateLogo(m_ScreenState - kStateLogo0);
      break;
    case kStateMenuLoading:
    case kStateEndLoading:
      UpdateMenuLoading();
      break;
    case kStateMenuSettle:
      UpdateMenuSettle(kStateMenu);
      break;
    case kStateMenu:
      UpdateMenu();
      break;
    case kStateEndPopup:
      UpdateEndPopup();
      break;
    case kStateEndZoom:
      UpdateEndZoom();
      break;
    case kStateEndSettle:
      UpdateMenuSettle(kStateEndIdle);
      break;
    case kStateEndIdle:
      UpdateEndIdle();
      break;
    case kStateLevelLoading:
      UpdateLevelLoading();
      break;
    case kStateLevelTextRunning:
      UpdateLevelTextRunning();
      break;
    case kStateInGamePopup:
      UpdateLevelPopup(m_pPopupInGame);
      break;
    case kStateObjective:
      UpdateLevelPopup(m_pPopupObjective);
      break;
    case kStateMoreGames:
      UpdateList(m_pMoreGames);
      break;
    case kStateReplay:
      UpdateList(m_pMoreBonus);
      break;
    case kStateCredits:
      UpdateCredits();
      break;
    case kStateLegals:
      UpdateLegals();
      break;
    case kStateLevel:
      UpdateLevelFrame();
      break;
    case kStateLevelOverlay:
      UpdateLevelOverlay();
      break;
    case kStateAbuse:
      UpdateAbuse();
      break;
    case kStateHelp:
      UpdateHelp();
      break;
    default:
      break;
  }
}

// Finds the next logo that has something to show and skips those with an empty name. After logo 0,
// with no name or splash for logo 1 but a name for logo 2, the result is kStateLogo0 + 2. With
// none left it is the menu's loading state. The background must exist, which UpdateLogo checks
// first.
int32_t CPelagoWorld::NextLogoState(int32_t index) const {
  for (int32_t next = index + 1; next < kNoLogo; ++next) {
    // Logo 1's place may hold splash screen 2 instead.
    const bool splash = next == 1 && m_pBackground->HasSplash(2);
    if (splash || m_pGameData->LogoNames[next][0] != 0) return kStateLogo0 + next;
  }
  return kStateMenuLoading;
}

void CPelagoWorld::UpdateLogo(int32_t index) {
  if (m_pBackground == nullptr) return;
  // The last logo's timer is not reset: nothing follows it but the menu.
  const bool over = index == kNoLogo - 1 ? m_pBackground->TickLogo() : m_pBackground->TickLogoAndReset();
  if (over) SetScreenState(NextLogoState(index), true);
}

void CPelagoWorld::RenderLogo(int32_t index) {
  if (m_pBackground == nullptr) return;
  // Logo 0 may be replaced by splash 1 and logo 1 by splash 2; every later logo passes 0, for no
  // splash.
  const int32_t splash = index < 2 && m_pBackground->HasSplash(index + 1) ? index + 1 : 0;
  // Only the first frame of a logo loads its picture; every later one is refused at once.
  if (Succeeded(m_pBackground->ShowLogo(index, splash))) EndLongLoad();
  m_pBackground->RenderLogo();
}

void CPelagoWorld::UpdateMenuLoading() {
  FadeOutOtherMusic(nullptr);  // the menu's music: the music manager's default track
  FadeIdleSoundsWithTransition();
}

void CPelagoWorld::StartPendingLevelLoad() {
  // The pending level is cleared only when the level is entered or its entry is given up, so it is
  // still set while these states run. Without this test the load would be started over and over.
  // It is a range test: the states of a level's start must stay together in the enumeration.
  const bool levelStarting = m_ScreenState >= kStateLevelLoading && m_ScreenState <= kStateObjective;
  // A request is not lost when it has to wait. It stays pending until no other state change is
  // waiting and the running transition has ended, and is looked at again each frame.
  if (m_PendingLevel == -1 || m_PendingScreenState != kStateNone || levelStarting || TransitionAlpha() != 0.0f) {
    return;
  }
  if (m_pBackground != nullptr) m_pBackground->ShuffleLoadingPictures();
  SetScreenState(kStateLevelLoading, true);
}

// The state is drawn first, because drawing may itself ask for a new state. The change is then
// committed in the same frame, after the capture; committed earlier, the picture to fade from
// would no longer match the state.
void CPelagoWorld::Render() {
  RenderState();
  if (m_PendingScreenState != kStateNone) {
    // The new state starts under the picture of the frame just drawn.
    if (m_pScreenshot != nullptr) m_pScreenshot->Capture(0, 0, 0, 0);
    CommitScreenState();
  } else if (m_pScreenshot != nullptr) {
    m_pScreenshot->Render();
  }
  if (m_EndTextOverlay != 0) {
    // The end of the story's text shows over its new state at once: the transition is dropped.
    m_EndTextOverlay = 0;
    if (m_pScreenshot != nullptr) m_pScreenshot->m_alpha = 0.0f;
    RenderDimmedPopup(m_pPopupInGame);
  }
  if (m_pTouchScreen != nullptr) m_pTouchScreen->Render();
  // Without focus the picture is darkened; twice, so that a half-transparent black layer darkens
  // it fully.
  if (m_pWorldData->focus == 0 && m_pBackground != nullptr) {
    m_pBackground->RenderBlackFade(kOpaque);
    m_pBackground->RenderBlackFade(kOpaque);
  }
  RenderDeveloperOverlay();
  CManagedWorld::Render();
}

void CPelagoWorld::DrawTransitionOpaque() {
  if (m_pScreenshot != nullptr) m_pScreenshot->DrawAlpha(kOpaque);
}

// Several states load here and not in their update, since the loading screen has to be drawn
// first. They ask for the next state themselves, and Render commits it after this returns.
void CPelagoWorld::RenderState() {
  switch (m_ScreenState) {
    case kStateLogo0:
    case kStateLogo1:
    case kStateLogo2:
    case kStateLogo3:
      RenderLogo(m_ScreenState - kStateLogo0);
      break;
    case kStateMenuLoading:
      RenderLoadingUntil(kStateMenuPrepare);
      break;
    case kStateMenuPrepare:
      RenderMenuPrepare();
      break;
    case kStateMenuSettle:
    case kStateEndSettle:
      RenderMenuSettle();
      break;
    case kStateMenu:
      RenderMenu();
      break;
    case kStateEndLoading:
      RenderLoadingUntil(kStateEndPrepare);
      break;
    case kStateEndPrepare:
      RenderEndPrepare();
      break;
    case kStateEndPopup:
    case kStateInGamePopup:
      RenderDimmedPopup(m_pPopupInGame);
      break;
    case kStateEndZoom:
      RenderEndZoom();
      break;
    case kStateEndIdle:
      RenderEndIdle();
      break;
    case kStateLevelLoading:
      RenderLevelLoading();
      break;
    case kStateLevelText:
      RenderLevelTextWaiting();
      break;
    case kStateLevelTextStart:
      RenderLevelTextStart();
      break;
    case kStateLevelTextRunning:
      RenderLevelText(false);
      break;
    case kStateLevelStart:
      RenderLevelStart();
      break;
    case kStateObjective:
      RenderDimmedPopup(m_pPopupObjective);
      break;
    case kStateLanguage:
      RenderLanguage();
      break;
    case kStateMoreGamesLoading:
      RenderListLoading(&CPelagoWorld::OpenMoreGames, kStateMoreGames);
      break;
    case kStateMoreGames:
      RenderList(m_pMoreGames, &CPelagoWorld::CloseMoreGames);
      break;
    case kStateReplayLoading:
      RenderListLoading(&CPelagoWorld::OpenMoreBonus, kStateReplay);
      break;
    case kStateReplay:
      RenderList(m_pMoreBonus, &CPelagoWorld::CloseMoreBonus);
      break;
    case kStateCreditsLoading:
      RenderCreditsLoading();
      break;
    case kStateCredits:
      RenderCredits();
      break;
    case kStateLegalsLoading:
      RenderLegalsLoading();
      break;
    case kStateLegals:
      RenderLegals();
      break;
    case kStateLevel:
      RenderLevelFrame();
      break;
    case kStateLevelOverlay:
      RenderLevelOverlay();
      break;
    case kStateAbuse:
      RenderAbuse();
      break;
    case kStatePause:
      RenderPause();
      break;
    case kStateHelp:
      RenderHelpPages();
      break;
    default:
      break;
  }
}

// The captured picture of the previous screen is drawn in full underneath, so it remains the
// backdrop of whatever the loading picture leaves uncovered.
void CPelagoWorld::RenderLoadingScreen() {
  DrawTransitionOpaque();
  if (m_pBackground != nullptr) m_pBackground->RenderLoading();
}

void CPelagoWorld::RenderLoadingUntil(int32_t next) {
  RenderLoadingScreen();
  // The next state does a long load within one frame. Waiting for the fade to end leaves the full
  // loading screen in view during that time.
  if (TransitionAlpha() == 0.0f) SetScreenState(next, false);
}

void CPelagoWorld::RenderMenuPrepare() {
  // The intro is over: its logo picture is not needed again.
  if (m_pBackground != nullptr) m_pBackground->ReleaseLogoTexture();
  RenderLoadingScreen();
  RaiseHostEvent(kHostEventLoadBegins);
  // The outro scene once a profile has finished the story.
  bool finished = false;
  // One stamped record in any slot is enough, whichever profile is current.
  for (const ProfileRecord& record : m_pGameData->ProfileRecords) finished = finished || record.stamped != 0;
  // Either call also unloads the other scene and the current level, and sets the play mode to
  // none. The outro reads the play mode before that, to show the text of a story just completed.
  m_pCurrentMenu = finished ? PrepareOutroMenu() : PrepareIntroMenu();
  RaiseHostEvent(kHostEventLoadEnds);
  SetScreenState(kStateMenuSettle, true);
  EndLongLoad();
}

// The menu and the end of the story share this step and differ only in the state that follows once
// the scene has settled.
void CPelagoWorld::UpdateMenuSettle(int32_t next) {
  if (m_pCurrentMenu != nullptr && m_pCurrentMenu->StepSettle()) SetScreenState(next, false);
}

void CPelagoWorld::RenderMenuSettle() {
  if (m_pCurrentMenu != nullptr) m_pCurrentMenu->RenderSettle();
}

void CPelagoWorld::UpdateMenu() { FollowPointerParallax(); }

void CPelagoWorld::RenderMenuScene() {
  if (m_pCurrentMenu != nullptr) m_pCurrentMenu->RenderParallax(true, false);
}

void CPelagoWorld::RenderMenu() {
  RenderMenuScene();
  CMenus* menus = m_pMenuDialog;
  if (menus == nullptr) return;
  menus->HideInGameButtons();
  menus->ShowMenuButtons(kMainMenuButtons);
  menus->UpdateInGameButtons();
  // The click is kept for the end of the method, where it counts only if the dialog has no chosen
  // item.
  const int32_t button = menus->GetClickedButton();
  menus->RenderInGameButtons();
  menus->Update();
  menus->Render();
  // Read after the dialog's update, so a choice acts in the same frame. New and continued games
  // only leave a pending level, which a later Update picks up; if they fail, the menu simply
  // stays.
  switch (menus->m_ChosenItem) {
    case kChosenMoreGames:
      SetScreenState(kStateMoreGamesLoading, true);
      return;
    case kChosenNewGame:
      NewGame();
      return;
    case kChosenContinueGame:
      ContinueGame();
      return;
    case kChosenReplay:
      ShowMoreBonus();
      return;
    case kChosenCredits:
      SetScreenState(kStateCreditsLoading, true);
      return;
    case kChosenLegals:
      SetScreenState(kStateLegalsLoading, true);
      return;
    default:
      break;
  }
  const char16_t* page = button == kButtonWebSite    ? m_pGameData->WebSiteUrl
                         : button == kButtonFacebook ? m_pGameData->FacebookUrl
                         : button == kButtonTwitter  ? m_pGameData->TwitterUrl
                                                     : nullptr;
  if (page != nullptr) {
    menus->PlayMenuSound();
    OpenUrl(page);
  }
}

void CPelagoWorld::RenderLanguage() {
  RenderLoadingScreen();
  CStringsManager* strings = m_pStringsManager;
  // The switch waits until the loading screen is fully shown, as reading the strings holds up the
  // frame.
  if (TransitionAlpha() != 0.0f || strings == nullptr) return;
  const int32_t previous = strings->m_language;
  const int32_t requested = m_RequestedLanguage;
  if (Failed(SetLanguage(requested))) {
    // A language that cannot be read is offered no more.
    if (requested >= 0 && requested < static_cast<int32_t>(kLanguageCount) && strings->m_available[requested] != 0) {
      strings->m_available[requested] = 0;
      --strings->m_availableCount;
    }
    SetLanguage(previous);
  }
  m_RequestedLanguage = previous;
  // Goes back to the screen from which the language was requested.
  SetScreenState(m_PreviousScreenState, true);
}

void CPelagoWorld::FollowPointerParallax() {
  const CWorldData* world = m_pWorldData;
  // The offset runs against the pointer: the left edge gives (0 - 0.5) * -2 = 1 and the right edge
  // (1 - 0.5) * -2 = -1. It is not clamped here, so a pointer outside the window gives more.
  const float offset[3] = {(world->mouseX / ScreenWidth() - 0.5f) * -2.0f,
                           (world->mouseY / ScreenHeight() - 0.5f) * -2.0f, 0.0f};
  SetParallax(offset);
}

// Shared by both lists: the caller passes the method that opens the list and the state that shows
// it. The menu scene is drawn until the transition ends, and only then is the list loaded.
void CPelagoWorld::RenderListLoading(TResult (CPelagoWorld::*open)(int32_t language), int32_t shownState) {
  RenderMenuScene();
  if (m_pBackground != nullptr) m_pBackground->RenderLayers(false, true, false, false);
  if (TransitionAlpha() != 0.0f) return;
  SetScreenState(shownState, true);
  RaiseHostEvent(kHostEventLoadBegins);
  // Language 0 is tried only when the shown language fails. If both fail, the menu replaces the
  // state asked for above, because a list that was not opened has no close button to leave it by.
  if (Failed((this->*open)(ShownLanguage())) && Failed((this->*open)(0))) SetScreenState(kStateMenu, true);
  RaiseHostEvent(kHostEventLoadEnds);
  EndLongLoad();
}

void CPelagoWorld::UpdateList(CMoreBase* screen) {
  FollowPointerParallax();
  if (screen != nullptr) screen->Update();
}

void CPelagoWorld::RenderList(CMoreBase* screen, void (CPelagoWorld::*close)()) {
  // Only the scene: the list's own buttons take the menu dialog's place.
  RenderMenuScene();
  if (screen == nullptr) return;
  screen->Render();
  // The close button is not even asked about during a transition, so the list cannot be closed
  // while it is still fading in.
  if (TransitionAlpha() != 0.0f || !screen->ClosePressed()) return;
  PlayNavigationSound();
  (this->*close)();
  // The close call above has deleted the list, so the screen pointer must not be used from here
  // on. The dialog is laid out as the main menu before the menu's state draws it again.
  if (m_pMenuDialog != nullptr) m_pMenuDialog->Layout(kDialogMain);
  SetScreenState(kStateMenu, true);
}
