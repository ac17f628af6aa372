// The game world's profile slots: their files, the starting profile, play time and the completion
// stamp.
#include <cstring>
#include <ctime>

#include "Pelago/DataFileNames.h"
#include "Pelago/GameString.h"
#include "Pelago/Hint.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ProfileFile.h"
#include "Pelago/SafeSaveFile.h"
#include "Pelago/SaveFolder.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "Pelago/Toolbar.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

// Keeps each slot's progress in memory and in its save file, and carries a running game in and out
// of it. A save holds the start with its counts, the slot's record, the head of world values, then
// blocks written by the hint, toolbar, timer, available panels and levels, and last the current
// level's state. SaveProfile and LoadProfile walk that order in step, so a block added to one must
// be added to the other at the same place. Loading fills a scratch record that reaches the slot
// only on success, while saving goes through CSafeSaveFile, whose Commit comes last.
constexpr uint8_t kNoLog = 0;
constexpr size_t kProfileFileNameUnits = 64;
// No save of this game comes near it; a larger file is not one.
constexpr int64_t kMostProfileFileBytes = 16 * 1024 * 1024;

// A record of its own with a level-time array of levelCount entries, freed with it.
class ScratchRecord {
 public:
  // Copying the source also copies its levelTimes pointer, which is replaced here before anything
  // can write through it. At least one entry is requested, so a null array means the allocation
  // failed and not that there are no levels.
  explicit ScratchRecord(const ProfileRecord& from, size_t levelCount) : m_record(from) {
    m_record.levelTimes =
        static_cast<LevelTime*>(MemoryCalloc(levelCount > 0 ? levelCount : 1, sizeof(LevelTime), __FILE__, __LINE__));
  }
  ~ScratchRecord() { MemoryFree(m_record.levelTimes, __FILE__, __LINE__); }
  // Two copies would share one array and both destructors would free it.
  ScratchRecord(const ScratchRecord&) = delete;
  ScratchRecord& operator=(const ScratchRecord&) = delete;

  bool IsMade() const { return m_record.levelTimes != nullptr; }
  ProfileRecord* Record() { return &m_record; }
  // Every saved field and level time into the record; its array and time text stay its own.
  void CopySavedFieldsTo(ProfileRecord* to, size_t levelCount) const {
    // The whole-record assignment below would overwrite the target's array pointer and time text,
    // so both are set aside and put back. Without that the target would point at the scratch
    // array, which the destructor frees. The target's array must have room for levelCount entries.
    LevelTime* times = to->levelTimes;
    char16_t timeText[kProfileTimeTextUnits];
    std::memcpy(timeText, to->timeText, sizeof(timeText));
    *to = m_record;
    to->levelTimes = times;
    std::memcpy(to->timeText, timeText, sizeof(timeText));
    if (times != nullptr) std::memcpy(times, m_record.levelTimes, levelCount * sizeof(LevelTime));
  }

 private:
  ProfileRecord m_record;
};

// Gives null for kMatches, so LoadProfile calls it only after a mismatch.
const char16_t* StartRefusalLine(ProfileStartCheck check) {
  switch (check) {
    case ProfileStartCheck::kVersion:
      return u"# CPelagoWorld::LoadProfile failed! SAVE profile files version has changed !!!\n";
    case ProfileStartCheck::kLevels:
      return u"# CPelagoWorld::LoadProfile failed! SAVE profile levels count has changed !!!\n";
    case ProfileStartCheck::kPanels:
      return u"# CPelagoWorld::LoadProfile failed! SAVE profile tooltips count has changed !!!\n";
    case ProfileStartCheck::kElements:
      return u"# CPelagoWorld::LoadProfile failed! SAVE profile element count has changed !!!\n";
    case ProfileStartCheck::kParams:
      return u"# CPelagoWorld::LoadProfile failed! SAVE profile param count has changed !!!\n";
    case ProfileStartCheck::kMatches:
      break;
  }
  return nullptr;
}

void ResetPopup(CPopupText* popup) {
  if (popup != nullptr) popup->Clear();
}

}  // namespace

// The counts a save is written with and compared against on reading. The level and panel counts
// come from the prepared game, so they must be set before a profile is loaded or saved.
ProfileCounts CPelagoWorld::CurrentProfileCounts() const {
  return {static_cast<int32_t>(m_LevelCount), static_cast<int32_t>(m_TooltipCount), m_pGameData->ElementTotal,
          m_pGameData->ParamTotal};
}

// Slots from kProfileSlots up fail before a name is made. Slot 2, for example, gives a name ending
// in "_2.sav". Callers about to create a save pass createFolders as true, those that need an
// existing file pass false.
TResult CPelagoWorld::ProfileFilePath(uint8_t slot, bool createFolders, char16_t* path, size_t capacity) const {
  char16_t name[kProfileFileNameUnits];
  if (slot >= kProfileSlots ||
      StringPrintf(name, kProfileFileNameUnits, u"profile_%s_%d.sav", pelago::names::kEdition, slot) < 0) {
    return RESULT_FAILED;
  }
  return GetSaveFilePath(name, createFolders, path, capacity, m_appName);
}

// With wholeGame false only the slot's record is refreshed and the running game's levels and
// panels keep their state. A missing file returns before LoadProfile, so the popups are not
// cleared in that case.
TResult CPelagoWorld::LoadProfileSlot(uint8_t slot, bool wholeGame) {
  char16_t path[kGamePathUnits];
  if (Failed(ProfileFilePath(slot, false, path, kGamePathUnits))) return RESULT_FAILED;
  CUtilsStream_File stream(kStreamRead, path);
  if (Failed(stream.Open())) return RESULT_FAILED;
  const TResult result = LoadProfile(&stream, &m_pGameData->ProfileRecords[slot], wholeGame, false);
  stream.Close();
  return result;
}

TResult CPelagoWorld::SaveProfileSlot(uint8_t slot) {
  char16_t path[kGamePathUnits];
  if (Failed(ProfileFilePath(slot, true, path, kGamePathUnits))) return RESULT_FAILED;
  CSafeSaveFile file(path);
  if (Failed(file.Open())) return RESULT_FAILED;
  // Commit is reached only after SaveProfile has written every block, so a save cut short is not
  // committed.
  if (Failed(SaveProfile(&file, m_pGameData->ProfileRecords[slot]))) return RESULT_FAILED;
  return file.Commit();
}

// Replaces only the start and record of an existing save with the slot's values in memory, leaving
// the saved game behind them alone. The file is read into memory first because the same path is
// then written. If a 5000-byte save has its record end at byte 300, the new start is written and
// the 4700 bytes from there on follow unchanged.
TResult CPelagoWorld::SaveProfileRecord(uint8_t slot) {
  char16_t path[kGamePathUnits];
  if (Failed(ProfileFilePath(slot, false, path, kGamePathUnits))) return RESULT_FAILED;
  CUtilsStream_File stream(kStreamRead, path);
  if (Failed(stream.Open())) return RESULT_FAILED;
  // Stays -1 if the seek fails, so the size test below turns down that case together with an empty
  // file, such as the one ResetProfileSlot leaves.
  int64_t size = -1;
  if (stream.Seek(0, kStreamSeekEnd)) size = stream.Tell();
  void* bytes = nullptr;
  if (size > 0 && size <= kMostProfileFileBytes && stream.Rewind()) {
    bytes = MemoryAlloc(static_cast<size_t>(size), __FILE__, __LINE__);
    if (bytes != nullptr && !stream.Read(bytes, 1, static_cast<size_t>(size))) {
      MemoryFree(bytes, __FILE__, __LINE__);
      bytes = nullptr;
    }
  }
  stream.Close();
  if (bytes == nullptr) return RESULT_FAILED;
  // Only a save of this game is rewritten; what follows its record is kept byte for byte.
  CUtilsStream_Memory saved(kStreamRead, bytes, static_cast<uint64_t>(size));
  // Read only to move the stream past the stored record; the values that land in it are thrown
  // away. Its array gives the level times somewhere to go without touching the slot's own.
  ScratchRecord old(m_pGameData->ProfileRecords[slot], m_LevelCount);
  TResult result = RESULT_FAILED;
  if (old.IsMade() && Succeeded(saved.Open()) &&
      ReadProfileStart(&saved, CurrentProfileCounts()) == ProfileStartCheck::kMatches &&
      ReadProfileRecord(&saved, m_LevelCount, old.Record())) {
    const int64_t rest = saved.Tell();
    const auto* after = static_cast<const uint8_t*>(bytes) + rest;
    CSafeSaveFile file(path);
    // When the save ends with its record, rest equals size and the write of zero bytes is skipped.
    if (Succeeded(file.Open()) && WriteProfileStart(&file, CurrentProfileCounts(), m_pGameData->ProfileRecords[slot]) &&
        (rest == size || file.Write(after, 1, static_cast<size_t>(size - rest)))) {
      result = file.Commit();
    }
  }
  saved.Close();
  MemoryFree(bytes, __FILE__, __LINE__);
  return result;
}

// A replay reports success without writing, so callers need not treat it as a failed save.
TResult CPelagoWorld::SaveCurrentProfile(uint8_t slot) {
  if (m_pGameData->PlayMode == kPlayReplay) return RESULT_OK;
  return SaveProfileSlot(slot);
}

// Commits a file with nothing written to it, leaving the slot an empty save. The record in memory
// is cleared even when the file could not be written; the result tells only about the file.
TResult CPelagoWorld::ResetProfileSlot(uint8_t slot, bool clearName) {
  if (slot >= kProfileSlots) return RESULT_FAILED;
  char16_t path[kGamePathUnits];
  TResult result = ProfileFilePath(slot, true, path, kGamePathUnits);
  if (Succeeded(result)) {
    CSafeSaveFile file(path);
    result = Succeeded(file.Open()) ? file.Commit() : RESULT_FAILED;
  }
  if (clearName) std::memset(m_pGameData->ProfileNames[slot], 0, sizeof(m_pGameData->ProfileNames[slot]));
  ProfileRecord& record = m_pGameData->ProfileRecords[slot];
  ResetProfileRecord(&record, m_LevelCount);
  // ResetProfileRecord leaves the options alone, so they are cleared here.
  std::memset(record.options, 0, sizeof(record.options));
  return result;
}

// Clears progress and times but leaves options and the stamp as they are. The array, when there is
// one, must hold levelCount entries.
void CPelagoWorld::ResetProfileRecord(ProfileRecord* record, size_t levelCount) {
  record->started = 0;
  record->completed = 0;
  record->scoreSent = 0;
  SetNoTime(&record->playTimePart, &record->playMinutes, &record->playHours);
  if (record->levelTimes == nullptr) return;
  for (size_t i = 0; i < levelCount; ++i) {
    LevelTime& time = record->levelTimes[i];
    SetNoTime(&time.part, &time.minutes, &time.hours);
  }
}

TResult CPelagoWorld::SaveProfile(CUtilsStream* stream, const ProfileRecord& record) {
  // Checked before the first byte is written: the head takes text indices from the two popups, and
  // loading expects the hint, toolbar and timer blocks to be present.
  if (m_pPopupWaiting == nullptr || m_pPopupInGame == nullptr || m_pHint == nullptr || m_pToolbar == nullptr ||
      m_pTimer == nullptr) {
    return RESULT_FAILED;
  }
  const ProfileHead head = {m_CurrentLevel,
                            m_PendingLevel,
                            m_PendingStage,
                            m_WrongClickTime,
                            m_WrongClickCount,
                            m_CameraZoom,
                            m_CameraPos[0],
                            m_CameraPos[1],
                            m_ObjectiveText,
                            m_pPopupWaiting->GetStringIndex(),
                            m_pPopupInGame->GetStringIndex()};
  if (!WriteProfileStart(stream, CurrentProfileCounts(), record) || !WriteProfileHead(stream, head) ||
      Failed(m_pHint->SaveState(stream)) || Failed(m_pToolbar->SaveState(stream)) || Failed(m_pTimer->SaveState(stream))) {
    return RESULT_FAILED;
  }
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    CScreenLayeredTooltipBase* panel = m_ppTooltips[i];
    // Unavailable panels write nothing, not even a marker. LoadProfileBlocks skips by the same
    // test, so m_Available has to be the same at both times or the later blocks are read from the
    // wrong place.
    if (panel != nullptr && panel->m_Available != 0 && Failed(panel->SaveState(stream))) return RESULT_FAILED;
  }
  for (uint32_t i = 0; i < m_LevelCount; ++i) {
    CScreenLayeredLevelBase* level = m_ppLevels[i];
    if (level != nullptr && level->m_Available != 0 && Failed(level->SaveState(stream))) return RESULT_FAILED;
  }
  // -1 stands for no current level and ends the save here. Another negative value, say -2, becomes
  // 4294967294 as unsigned and is refused by the range test.
  if (m_CurrentLevel != -1) {
    // A current level that is no level leaves the save unusable: it fails here instead.
    if (m_ppLevels == nullptr || static_cast<uint32_t>(m_CurrentLevel) >= m_LevelCount) return RESULT_FAILED;
    CScreenLayeredLevelBase* level = m_ppLevels[m_CurrentLevel];
    if (level == nullptr || Failed(level->SaveCurrentState(stream))) return RESULT_FAILED;
    // Unlike the loop above, this one does not look at m_Available, and neither does its
    // counterpart in LoadProfileBlocks.
    for (uint32_t i = 0; i < m_TooltipCount; ++i) {
      if (m_ppTooltips[i] != nullptr && Failed(m_ppTooltips[i]->SaveCurrentState(stream))) return RESULT_FAILED;
    }
  }
  return RESULT_OK;
}

TResult CPelagoWorld::LoadProfile(CUtilsStream* stream, ProfileRecord* record, bool wholeGame, bool force) {
  // Cleared before the first read, so a save that is then refused still leaves the popups empty
  // and no objective text.
  ResetPopup(m_pPopupObjective);
  ResetPopup(m_pPopupWaiting);
  ResetPopup(m_pPopupInGame);
  ResetPopup(m_pPopupTuto);
  m_ObjectiveText = -1;
  const ProfileStartCheck check = ReadProfileStart(stream, CurrentProfileCounts());
  if (check != ProfileStartCheck::kMatches) {
    LogPrint(m_pWorldData->logPath, kNoLog, StartRefusalLine(check));
    return RESULT_FAILED;
  }
  ScratchRecord scratch(*record, m_LevelCount);
  if (!scratch.IsMade()) return RESULT_OUT_OF_MEMORY;
  if (!ReadProfileRecord(stream, m_LevelCount, scratch.Record())) return RESULT_FAILED;
  // Two cases stop at the record: the caller wants no more, or the profile was never started and
  // so has no game to resume. The starting profile passes force to be loaded in full even with
  // started at 0.
  if (!wholeGame || (scratch.Record()->started == 0 && !force)) {
    scratch.CopySavedFieldsTo(record, m_LevelCount);
    return RESULT_OK;
  }
  ProfileHead head;
  // The head is applied only once every block was read, so a damaged save leaves the world's
  // members and popups as they were.
  if (!ReadProfileHead(stream, m_LevelCount, &head) || Failed(LoadProfileBlocks(stream, head.currentLevel))) {
    return RESULT_FAILED;
  }
  m_CurrentLevel = head.currentLevel;
  m_PendingLevel = head.pendingLevel;
  m_PendingStage = head.pendingStage;
  m_WrongClickTime = head.wrongClickTime;
  m_WrongClickCount = head.wrongClickCount;
  m_CameraZoom = head.cameraZoom;
  m_CameraPos[0] = head.cameraX;
  m_CameraPos[1] = head.cameraY;
  m_ObjectiveText = head.objectiveText;
  // At most one text comes back, and the waiting one wins: with 12 waiting and 30 in game, only 12
  // is shown.
  if (head.waitingText != -1) {
    ShowSavedPopupText(m_pPopupWaiting, head.waitingText);
  } else if (head.inGameText != -1) {
    ShowSavedPopupText(m_pPopupInGame, head.inGameText);
  }
  // Comes last, so a failure in the head or the blocks leaves the caller's record unchanged.
  scratch.CopySavedFieldsTo(record, m_LevelCount);
  return RESULT_OK;
}

void CPelagoWorld::ShowSavedPopupText(CPopupText* popup, int32_t index) {
  if (popup == nullptr) return;
  popup->SetText(index, TableString(m_pStringsManager, index));
}

// Reads the blocks in the order SaveProfile writes them. currentLevel must be -1 or an index below
// m_LevelCount, since it is used on the level array without a range test here.
TResult CPelagoWorld::LoadProfileBlocks(CUtilsStream* stream, int32_t currentLevel) {
  if (m_pHint == nullptr || Failed(m_pHint->LoadState(stream, kProfileVersion))) return RESULT_FAILED;
  if (m_pToolbar == nullptr || Failed(m_pToolbar->LoadState(stream))) return RESULT_FAILED;
  if (m_pTimer == nullptr || Failed(m_pTimer->LoadState(stream, kProfileVersion))) return RESULT_FAILED;
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    CScreenLayeredTooltipBase* panel = m_ppTooltips[i];
    if (panel != nullptr && panel->m_Available != 0 && Failed(panel->LoadState(stream, kProfileVersion))) {
      return RESULT_FAILED;
    }
  }
  for (uint32_t i = 0; i < m_LevelCount; ++i) {
    CScreenLayeredLevelBase* level = m_ppLevels[i];
    if (level != nullptr && level->m_Available != 0 && Failed(level->LoadState(stream, kProfileVersion))) {
      return RESULT_FAILED;
    }
  }
  if (currentLevel == -1) return RESULT_OK;
  CScreenLayeredLevelBase* level = m_ppLevels != nullptr ? m_ppLevels[currentLevel] : nullptr;
  if (level == nullptr || Failed(level->LoadCurrentState(stream, kProfileVersion))) return RESULT_FAILED;
  // Panels' entry flags that cannot be read fail the load as the level's do: the game would go
  // on without them, its time-over unable to restore them.
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    if (m_ppTooltips[i] != nullptr && Failed(m_ppTooltips[i]->LoadCurrentState(stream, kProfileVersion))) {
      return RESULT_FAILED;
    }
  }
  if (level->m_TypeCode == kScreenTypeHiddenObject) level->ResetAmbientSounds();
  return RESULT_OK;
}

// Starts a new game by loading the starting profile's file as a whole game, forced. A replay gets
// the same world state, but the slot's record is not touched.
TResult CPelagoWorld::OnLoadVirginProfile(uint8_t slot, bool replay) {
  if (slot >= kProfileSlots) return RESULT_FAILED;
  CUtilsStream* stream = OpenDataFile(pelago::names::kStartingProfileFile, 0,
                                      u"# CPelagoWorld::OnLoadVirginProfile failed! \"%s\" is missing !!!\n");
  if (stream == nullptr) return RESULT_FAILED;
  // Zeroed so that a failed load leaves known contents: LoadProfile fills the record only on
  // success, and the copy to the slot below does not wait for success.
  ProfileRecord empty = {};
  ScratchRecord starting(empty, m_LevelCount);
  TResult result = RESULT_OUT_OF_MEMORY;
  if (starting.IsMade()) result = LoadProfile(stream, starting.Record(), true, true);
  if (starting.IsMade() && !replay) {
    // The play and level times go to the slot whatever the load gave; its stamp stays.
    ProfileRecord& record = m_pGameData->ProfileRecords[slot];
    const uint8_t stamped = record.stamped;
    CopyProfileRecord(&record, *starting.Record(), m_LevelCount);
    record.stamped = stamped;
  }
  stream->Close();
  delete stream;
  return result;
}

void CPelagoWorld::AddPlayTime(uint8_t slot) {
  // A replay plays on a record of its own; the slot's times stay.
  if (slot >= kProfileSlots || m_pGameData->PlayMode == kPlayReplay) return;
  // Outside a level m_CurrentLevel is -1 and no time counts, neither for the level nor for the
  // profile's total.
  if (m_CurrentLevel < 0 || static_cast<uint32_t>(m_CurrentLevel) >= m_LevelCount) return;
  ProfileRecord& record = m_pGameData->ProfileRecords[slot];
  if (record.levelTimes == nullptr) return;
  const float units = m_pWorldData->timeFactor;
  // The same amount goes to the profile's total and to the current level's time.
  AddTimeUnits(&record.playTimePart, &record.playMinutes, &record.playHours, units);
  LevelTime& level = record.levelTimes[m_CurrentLevel];
  AddTimeUnits(&level.part, &level.minutes, &level.hours, units);
}

void CPelagoWorld::StampProfileDate(ProfileRecord* record) {
  const time_t now = time(nullptr);
  struct tm local = {};
  // Zeroed before the conversion, so if the local time cannot be had the record is still marked as
  // stamped, with an all-zero date.
  record->stampHour = record->stampMinute = record->stampSecond = 0;
  record->stampYear = 0;
  record->stampMonth = record->stampDay = 0;
  record->stamped = 1;
  if (localtime_r(&now, &local) == nullptr) return;
  record->stampHour = static_cast<uint8_t>(local.tm_hour);
  record->stampMinute = static_cast<uint8_t>(local.tm_min);
  record->stampSecond = static_cast<uint8_t>(local.tm_sec);
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 are stored as 2025 and month 1.
  record->stampYear = static_cast<uint16_t>(local.tm_year + 1900);
  record->stampMonth = static_cast<uint8_t>(local.tm_mon + 1);
  record->stampDay = static_cast<uint8_t>(local.tm_mday);
}
