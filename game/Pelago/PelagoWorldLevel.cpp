// Putting a requested level into play, restarting a timed stage, the menu scene the game goes
// back to, and the profile record copy of the starting profile.
#include <cstring>

#include "Music/MusicManager.h"
#include "Pelago/Flashlight.h"
#include "Pelago/Hint.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "Pelago/Toolbar.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsLog.h"

namespace {

constexpr uint8_t kNoLog = 0;
// No element is left out of a flag restore.
constexpr uint32_t kNoElement = 0xFFFFFFFF;

}  // namespace

void CopyProfileRecord(ProfileRecord* destination, const ProfileRecord& source, size_t levelCount) {
  destination->stamped = source.stamped;
  destination->playTimePart = source.playTimePart;
  destination->playMinutes = source.playMinutes;
  destination->playHours = source.playHours;
  if (destination->levelTimes != nullptr && source.levelTimes != nullptr) {
    std::memcpy(destination->levelTimes, source.levelTimes, levelCount * sizeof(LevelTime));
  }
}

uint8_t* CPelagoWorld::HelpSeenByte(int32_t helpId) const {
  // The help ids of the levels' data are not bounded by the record's bytes.
  const uint8_t slot = m_pGameData->CurrentProfile;
  if (slot >= kProfileSlots || helpId < 0 || static_cast<size_t>(helpId) >= kProfileOptionBytes) return nullptr;
  return &m_pGameData->ProfileRecords[slot].options[helpId];
}

void CPelagoWorld::StartLevel(int32_t level) {
  CGameData* game = m_pGameData;
  if (m_pCurrentMenu != nullptr && m_pCurrentMenu->m_Loaded != 0 && game->PlayMode != kPlayReplay) {
    m_pCurrentMenu->UnloadReleaseModel();
  }
  const uint8_t slot = game->CurrentProfile;
  const bool inUse = slot < kProfileSlots && game->ProfileRecords[slot].started != 0;
  const bool returning = inUse && level == m_CurrentLevel && m_PendingStage == -1;
  if (Failed(returning ? ReturnToLevel() : EnterLevel(level))) {
    StopLevelEntry();
    return;
  }
  // A replay plays on the starting profile: the slot is neither marked nor written.
  if (game->PlayMode != kPlayReplay && slot < kProfileSlots) game->ProfileRecords[slot].started = 1;
  if (game->DeveloperMode == 0) SaveCurrentProfile(slot);
  PrepareStageSounds();
  if (m_pHint != nullptr) m_pHint->HideGlow();
  ResetCamera();
  if (m_pToolbar != nullptr) m_pToolbar->RefreshButtons();
  if (m_pFlashlight != nullptr) m_pFlashlight->Reset();
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    if (m_ppTooltips[i] != nullptr) m_ppTooltips[i]->ForceClose();
  }
  SetMusicVolume(-1.0f, true);
}

TResult CPelagoWorld::ReturnToLevel() {
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level == nullptr) return RESULT_FAILED;
  m_PendingLevel = -1;
  const LevelStage* stage = level->CurrentStageRecord();
  // Only a stage whose intro was not shown plays its sound again.
  if (stage != nullptr && stage->intro.shown == 0) level->PlaySound(stage->introSound);
  if (level->m_Loaded == 0 && Failed(level->LoadReleaseModel())) return RESULT_FAILED;
  level->ResetAmbientSounds();
  return RESULT_OK;
}

TResult CPelagoWorld::EnterLevel(int32_t index) {
  CScreenLayeredLevelBase* current = CurrentLevel();
  if (current != nullptr && current->m_Loaded != 0 && m_PendingStage == -1) current->UnloadReleaseModel();
  if (index != m_CurrentLevel) {
    const float still[3] = {0.0f, 0.0f, 0.0f};
    SetParallax(still);
  }
  m_CurrentLevel = index;
  m_PendingLevel = -1;
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level == nullptr) return RESULT_FAILED;
  if (m_pToolbar != nullptr) m_pToolbar->SetSwitch(!IsParallaxLevel(), false, false);
  if (m_PendingStage != -1) {
    level->m_CurrentStage = m_PendingStage;
    m_PendingStage = -1;
  }
  if (level->CurrentStageRecord() == nullptr) return RESULT_FAILED;
  if (level->m_Loaded == 0 && Failed(level->LoadReleaseModel())) return RESULT_FAILED;
  // The hidden-object scene enters through the end of its current mode.
  auto* scene = level->m_TypeCode == kScreenTypeHiddenObject ? dynamic_cast<CScreenLayeredLevelVossik*>(level) : nullptr;
  if (scene != nullptr) {
    scene->EndMode(true, scene->ModeLinks());
  } else {
    level->EnterStage(kLevelStatePlaying);
  }
  level->SnapshotElementFlags();
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    if (m_ppTooltips[i] != nullptr) m_ppTooltips[i]->SnapshotElementFlags();
  }
  if (level->AlwaysShowsHelp()) {
    if (uint8_t* seen = HelpSeenByte(level->GetHelpId())) *seen = 0;
  }
  return RESULT_OK;
}

void CPelagoWorld::StopLevelEntry() {
  LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::StartLevel failed! level %d cannot be loaded !!!\n",
           m_CurrentLevel);
  // Nothing of the level stays: no empty level is played and no save is made of it.
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level != nullptr && level->m_Loaded != 0) level->UnloadReleaseModel();
  m_CurrentLevel = -1;
  m_PendingLevel = -1;
  m_PendingStage = -1;
  // Its start text is not shown over the menu, nor before the next level's.
  if (m_pPopupWaiting != nullptr) m_pPopupWaiting->Clear();
  // The menu dialog opens its "a level failed to start" dialog here once it exists.
  SetScreenState(kStateMenuLoading, true);
}

void CPelagoWorld::PrepareStageSounds() {
  if (AudioOf(m_pWorldData) == nullptr) return;
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level != nullptr) level->OnStageStart();
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    if (m_ppTooltips[i] != nullptr) m_ppTooltips[i]->OnStageStart();
  }
  if (m_pHint != nullptr) m_pHint->PrepareSound();
  // The menu dialog's sound is made ready here once it exists.
  // The sounds the new stage did not make ready are let go.
  if (m_pSoundsManager != nullptr) m_pSoundsManager->ReleaseIdleSounds();
}

void CPelagoWorld::SetObjective(const StageMessage& objective) {
  if (objective.repeat != 0) {
    m_ObjectiveText = -1;
  } else if (objective.text != -1) {
    m_ObjectiveText = objective.text;
  }
  if (m_pToolbar != nullptr) m_pToolbar->RefreshButtons();
}

void CPelagoWorld::OnTimeOver() {
  if (m_pTimer != nullptr) m_pTimer->Hide();
  // Without objects left to find there is nothing to fail.
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (m_pToolbar == nullptr || m_pToolbar->CountedShown() == 0 || level == nullptr ||
      level->m_TypeCode != kScreenTypeHiddenObject) {
    return;
  }
  // The panels and the level get back the flags of the stage entry.
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    if (m_ppTooltips[i] != nullptr) {
      m_ppTooltips[i]->ShowElements(static_cast<uint32_t>(level->m_State), kNoElement);
    }
  }
  level->ShowElements(static_cast<uint32_t>(level->m_State), kNoElement);
  level->OnTimeOver();
  RequestStage(level->m_CurrentStage);
}

CScreenLayeredMenu* CPelagoWorld::PrepareIntroMenu() { return PrepareMenuScene(m_pIntroMenu, m_pOutroMenu); }

CScreenLayeredMenu* CPelagoWorld::PrepareOutroMenu() {
  const uint8_t slot = m_pGameData->CurrentProfile;
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (m_pGameData->PlayMode == kPlayStory && slot < kProfileSlots && m_pGameData->ProfileRecords[slot].completed != 0 &&
      level != nullptr) {
    level->BeforeLeaveLevel();
    level->LeaveStage();
    // The level's last text goes into the in-game popup; the caller's state shows it.
    ShowNextGameText(m_ScreenState);
  }
  return PrepareMenuScene(m_pOutroMenu, m_pIntroMenu);
}

CScreenLayeredMenu* CPelagoWorld::PrepareMenuScene(CScreenLayeredMenu* scene, CScreenLayeredMenu* other) {
  // Only one scene's pictures are held at a time, and none of a level's behind the menu.
  if (other != nullptr && other->m_Loaded != 0) other->UnloadReleaseModel();
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level != nullptr && level->m_Loaded != 0) level->UnloadReleaseModel();
  if (scene != nullptr) {
    // A scene that cannot be loaded is shown empty: the menu still works over it.
    if (scene->m_Loaded == 0) scene->LoadReleaseModel();
    scene->ResetProgress();
  }
  if (AudioOf(m_pWorldData) != nullptr) {
    // The menu dialog's sound is made ready here once it exists.
    if (m_pSoundsManager != nullptr) m_pSoundsManager->ReleaseIdleSounds();
    if (m_pMusicManager != nullptr) {
      m_pMusicManager->m_fadeIn = 1;
      m_pMusicManager->m_fadeLevel = 1.0f;
      m_pMusicManager->PlayMusic(nullptr, 0);  // the manager's own track
      m_pMusicManager->SetVolume(-1.0f, 1);
    }
  }
  m_TiltCalibrated = 0;
  m_pGameData->PlayMode = kPlayNone;
  return scene;
}
