// The world's state changes, its volumes and the small operations the host calls.
#include "Music/MusicManager.h"
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "platform/window/VirtualKeys.h"

namespace {

// The host's event that asks for the menu dialog to be laid out again.
constexpr int32_t kReopenDialogEvent = 11;

}  // namespace

bool CPelagoWorld::ChangesAreImmediate() const {
  // Developers hold Ctrl to walk the screens without waiting for the fades.
  return m_pGameData != nullptr && m_pGameData->DeveloperMode != 0 && KeyHeld(platform::VK_CONTROL);
}

void CPelagoWorld::SetScreenState(int32_t state, bool transition) {
  CWorldData* world = m_pWorldData;
  if (!transition || ChangesAreImmediate()) {
    m_PreviousScreenState = m_ScreenState;
    m_ScreenState = state;
  } else {
    m_PendingScreenState = state;
  }
  m_LevelEndCode = 0;
  m_PanelEndCode = 0;
  // The click that asked for the change must not act again on the new screen.
  world->mousePressed[kMouseLeft] = 0;
  world->mouseReleased[kMouseLeft] = 0;
}

void CPelagoWorld::CommitScreenState() {
  m_PreviousScreenState = m_ScreenState;
  m_ScreenState = m_PendingScreenState;
  m_PendingScreenState = kStateNone;
}

void CPelagoWorld::SetSoundVolume(float volume) {
  if (AudioOf(m_pWorldData) != nullptr && m_pSoundsManager != nullptr) m_pSoundsManager->SetVolume(volume);
}

void CPelagoWorld::SetMusicVolume(float volume, bool stopWhenSilent) {
  if (AudioOf(m_pWorldData) != nullptr && m_pMusicManager != nullptr) {
    m_pMusicManager->SetVolume(volume, stopWhenSilent ? 1 : 0);
  }
}

void CPelagoWorld::OnOrientationChanged(int32_t orientation) {
  C3DViewport* viewport = m_p3DEngine != nullptr ? m_p3DEngine->GetViewport() : nullptr;
  // The game's pictures are laid out for the upright screens only.
  const bool upright = orientation == kOrientationUpright || orientation == kOrientationUpsideDown;
  if (viewport == nullptr || !upright || viewport->GetMode() == orientation) return;
  viewport->SetOrientation(orientation);
  m_TiltCalibrated = 0;
}

TResult CPelagoWorld::OnSystemEvent(int32_t code, uintptr_t) {
  if (code == kReopenDialogEvent && m_pMenuDialog != nullptr) m_pMenuDialog->Layout(m_pMenuDialog->m_dialogKind);
  return RESULT_OK;
}

TResult CPelagoWorld::OnScreenSizeChanged(uint16_t width, uint16_t height) {
  Resize(width, height, 1);
  return RESULT_OK;
}

TResult CPelagoWorld::OnSuspend() {
  if (Failed(SaveOptions())) return RESULT_FAILED;
  // Only a story is saved: a replay leaves the slot alone, and without a game there is none.
  if (m_pGameData->PlayMode != kPlayStory) return RESULT_OK;
  return Failed(SaveCurrentProfile(m_pGameData->CurrentProfile)) ? RESULT_FAILED : RESULT_OK;
}
