// The game's flow: new, continued and replayed games, level and stage requests, the end of the
// story, and the screens the menus open over the main menu.
#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/MoreBonus.h"
#include "Pelago/MoreGames.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"

TResult KeepBestTime(ProfileRecord* record) {
  // Hours first, then minutes, then the part; "none" holds 255 hours and so never stays.
  const bool bestIsShorter = record->bestHours != record->playHours       ? record->bestHours < record->playHours
                             : record->bestMinutes != record->playMinutes ? record->bestMinutes < record->playMinutes
                                                                          : record->bestTimePart < record->playTimePart;
  if (bestIsShorter) return RESULT_FAILED;
  record->bestTimePart = record->playTimePart;
  record->bestMinutes = record->playMinutes;
  record->bestHours = record->playHours;
  return RESULT_OK;
}

CScreenLayeredLevelBase* CPelagoWorld::CurrentLevel() const {
  if (m_ppLevels == nullptr || m_CurrentLevel < 0 || static_cast<uint32_t>(m_CurrentLevel) >= m_LevelCount) {
    return nullptr;
  }
  return m_ppLevels[m_CurrentLevel];
}

TResult CPelagoWorld::NewGame() {
  const uint8_t slot = m_pGameData->CurrentProfile;
  if (Failed(OnLoadVirginProfile(slot))) return RESULT_FAILED;
  if (m_pHint != nullptr) m_pHint->ResetCharge();
  m_pGameData->PlayMode = kPlayStory;
  // The story begins even when its first level cannot be asked for: the slot holds a new game.
  RequestLevel(m_FirstLevel);
  return RESULT_OK;
}

TResult CPelagoWorld::ContinueGame() {
  if (Failed(LoadProfileSlot(m_pGameData->CurrentProfile, true))) return RESULT_FAILED;
  // A game saved while its first level was loading has no current level but a pending one. The
  // story is never ended from here: that would stamp an unfinished game with a best time.
  if (Failed(RequestLevel(m_CurrentLevel)) && m_PendingLevel == -1) return RESULT_FAILED;
  m_pGameData->PlayMode = kPlayStory;
  return RESULT_OK;
}

TResult CPelagoWorld::ReplayLevel(int32_t level) {
  if (Failed(OnLoadVirginProfile(m_pGameData->CurrentProfile, true))) return RESULT_FAILED;
  if (m_pHint != nullptr) m_pHint->ResetCharge();
  if (Failed(RequestLevel(level))) return RESULT_FAILED;
  m_pGameData->PlayMode = kPlayReplay;
  return RESULT_OK;
}

TResult CPelagoWorld::RequestLevel(int32_t level) {
  // Compared unsigned, so that a negative index is no level either.
  if (static_cast<uint32_t>(level) >= m_LevelCount || m_ppLevels == nullptr) return RESULT_FAILED;
  CScreenLayeredLevelBase* current = CurrentLevel();
  if (current != nullptr && (level != m_CurrentLevel || m_PendingStage != -1)) current->LeaveStage();
  const CScreenLayeredLevelBase* requested = m_ppLevels[level];
  if (requested == nullptr || requested->m_Available == 0) return RESULT_FAILED;
  m_PendingLevel = level;
  return RESULT_OK;
}

TResult CPelagoWorld::RequestStage(int32_t stage) {
  m_PendingStage = stage;
  return RequestLevel(m_CurrentLevel);
}

void CPelagoWorld::EndGame(bool skip) {
  const uint8_t slot = m_pGameData->CurrentProfile;
  if (!skip && m_pGameData->PlayMode == kPlayStory && slot < kProfileSlots) {
    ProfileRecord& record = m_pGameData->ProfileRecords[slot];
    StampProfileDate(&record);
    KeepBestTime(&record);
    record.completed = 1;
    // A failed save keeps the previous file; the completed record is saved again as the game
    // ends.
    SaveCurrentProfile(slot);
  }
  SetScreenState(kStateEndLoading, true);
}

void CPelagoWorld::ShowMoreBonus() { SetScreenState(kStateReplayLoading, true); }

void CPelagoWorld::RequestLanguage(int32_t language) {
  m_RequestedLanguage = language;
  SetScreenState(kStateLanguage, true);
}

CMenusManager* CPelagoWorld::MenuNavigation() const { return m_pMenuDialog; }

float CPelagoWorld::ListReservedHeight() const {
  // The lists keep clear of the band below the navigation's bottom line, on both sides.
  return 2.0f * HeightBelowBottomLine(m_pWorldData);
}

template <typename Screen>
TResult CPelagoWorld::OpenListScreen(Screen** screen, int32_t language) {
  *screen = new Screen(m_pWorldData, MenuNavigation());
  if (*screen != nullptr && Succeeded((*screen)->Load(language, ListReservedHeight()))) return RESULT_OK;
  CloseListScreen(screen);
  return RESULT_FAILED;
}

template <typename Screen>
void CPelagoWorld::CloseListScreen(Screen** screen) {
  if (*screen == nullptr) return;
  (*screen)->Release();
  delete *screen;
  *screen = nullptr;
}

TResult CPelagoWorld::OpenMoreGames(int32_t language) {
  CloseMoreGames();
  return OpenListScreen(&m_pMoreGames, language);
}

void CPelagoWorld::CloseMoreGames() { CloseListScreen(&m_pMoreGames); }

TResult CPelagoWorld::OpenMoreBonus(int32_t language) {
  CloseMoreBonus();
  return OpenListScreen(&m_pMoreBonus, language);
}

void CPelagoWorld::ForgetCurrentLevel() {
  CScreenLayeredLevelBase* level = CurrentLevel();
  if (level == nullptr) return;
  if (level->m_Loaded != 0) level->UnloadReleaseModel();
  m_CurrentLevel = -1;
}

void CPelagoWorld::CloseMoreBonus() {
  ForgetCurrentLevel();
  CloseListScreen(&m_pMoreBonus);
}
