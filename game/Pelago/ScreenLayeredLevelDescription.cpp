// The level's part of its description file: current stage, links and the base part of every
// stage record with its action lists.
#include <cmath>

#include "Pelago/GameData.h"
#include "Pelago/ParamActionList_HideObjects.h"
#include "Pelago/ParamActionList_LockObjects.h"
#include "Pelago/ParamActionList_LockTooltips.h"
#include "Pelago/ParamActionList_ShowObjects.h"
#include "Pelago/ParamActionList_UnlockObjects.h"
#include "Pelago/ParamActionList_UnlockParams.h"
#include "Pelago/ParamActionList_UnlockTooltips.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/StreamFields.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/file/DataName.h"

namespace {

// The base part of a stage in the file, less its link sounds and its thirteen lists' bytes.
constexpr uint64_t kStageFixedBytes = 605;
// The least each list takes: its count byte.
constexpr uint64_t kStageListBytes = kEntryListCount + kExitListCount;
// The largest value a 32-bit count can hold, so as a cap it excludes no link or stage count.
constexpr uint64_t kNoCap = UINT32_MAX;

using ListMaker = CParamActionList* (*)(CWorldData*);

// Gives the constructors of the different list classes one function pointer type, so that the
// tables below can hold them side by side.
template <typename List>
CParamActionList* MakeList(CWorldData* world) {
  return new List(world);
}

// The order is the file's order: entry i creates the object that reads list i. Moving an entry
// would hand one class the bytes of another.
constexpr ListMaker kEntryLists[kEntryListCount] = {
    MakeList<CParamActionList_ShowObjects>,  MakeList<CParamActionList_HideObjects>,
    MakeList<CParamActionList_LockObjects>,  MakeList<CParamActionList_UnlockObjects>,
    MakeList<CParamActionList_LockTooltips>, MakeList<CParamActionList_UnlockTooltips>};
// Not the entry order: tooltips come first here, and this table alone has a list that unlocks
// params.
constexpr ListMaker kExitLists[kExitListCount] = {
    MakeList<CParamActionList_LockTooltips>, MakeList<CParamActionList_UnlockTooltips>,
    MakeList<CParamActionList_UnlockParams>, MakeList<CParamActionList_ShowObjects>,
    MakeList<CParamActionList_HideObjects>,  MakeList<CParamActionList_LockObjects>,
    MakeList<CParamActionList_UnlockObjects>};

bool ReadAmbient(CUtilsStream* stream, AmbientSoundRecord* ambient) {
  // This field is not in the file; it starts cleared, and only the four fields below are read.
  ambient->done = 0;
  return ReadFieldFloat(stream, &ambient->minDelay) && ReadFieldFloat(stream, &ambient->maxDelay) &&
         ReadField16(stream, &ambient->sound) && ReadField8(stream, &ambient->loop);
}

// Makes and loads count lists in table order and stops at the first failure, leaving the later
// slots as they were.
bool ReadLists(CUtilsStream* stream, CWorldData* world, const ListMaker* makers, size_t count,
               CParamActionList** lists) {
  for (size_t i = 0; i < count; ++i) {
    // The list goes into its slot before it loads, so one that fails halfway is still reachable
    // from the stage record.
    lists[i] = makers[i](world);
    if (lists[i] == nullptr || Failed(lists[i]->Load(stream))) return false;
  }
  return true;
}

}  // namespace

// Reads a fixed field of kStageNameBytes, whatever the length of the name in it. The puzzle's
// picture names go through here too.
bool ReadStageName(CUtilsStream* stream, char* name) {
  if (!stream->Read(name, 1, kStageNameBytes)) return false;
  size_t length = 0;
  while (length < kStageNameBytes && name[length] != '\0') ++length;
  // Without a terminator inside the field, the conversion below would run past the buffer.
  if (length == kStageNameBytes) return false;
  // An empty name is accepted here and does not reach the data name test.
  if (length == 0) return true;
  char16_t wide[kStageNameBytes];
  return StringToWide(name, wide, kStageNameBytes) && platform::IsSafeDataName(wide);
}

TResult CScreenLayeredLevelBase::ReadReleaseData(CUtilsStream* stream) {
  // The stage records go with the layered description: their lists and sounds first.
  FreeLevelDescription();
  if (Failed(CScreenLayeredBase::ReadReleaseData(stream))) return RESULT_FAILED;
  if (Failed(ReadLevelPart(stream))) {
    // The failed read may have left some stages filled and others untouched, so everything goes:
    // the additions, the level's part, then the layered description.
    FreeLevelAdditions();
    FreeLevelDescription();
    FreeDescription();
    return RESULT_FAILED;
  }
  // Counted only once the whole description has been read, so a failed read adds nothing to the
  // total.
  if (CGameData* game = GetGameData(m_pWorld)) game->ParamTotal += static_cast<int32_t>(m_StageCount);
  return RESULT_OK;
}

TResult CScreenLayeredLevelBase::ReadLevelPart(CUtilsStream* stream) {
  // The camera divides by the level's reference size.
  const bool sized = std::isfinite(m_ReferenceWidth) && m_ReferenceWidth > 0.0f && std::isfinite(m_ReferenceHeight) &&
                     m_ReferenceHeight > 0.0f;
  // Infinity would pass the comparison with zero alone, hence the finiteness test.
  if (!sized) return RESULT_FAILED;
  int32_t currentStage;
  uint32_t linkCount;
  if (!ReadFieldInt(stream, &currentStage) || !ReadField32(stream, &linkCount)) return RESULT_FAILED;
  // Every question the world asks a level is answered from its current stage.
  if (m_StageCount == 0 || currentStage < 0 || static_cast<uint32_t>(currentStage) >= m_StageCount) {
    return RESULT_FAILED;
  }
  // A link takes two 32-bit fields, 8 bytes in the file. The count is checked against that before
  // it sizes the allocation.
  if (!CheckRecordCount(stream, linkCount, sizeof(uint32_t) * 2, kNoCap)) return RESULT_FAILED;
  if (linkCount != 0) {
    m_pLinks = static_cast<LevelLink*>(MemoryAlloc(uint64_t{linkCount} * sizeof(LevelLink), __FILE__, __LINE__));
    if (m_pLinks == nullptr) return RESULT_FAILED;
    // Set only when the array exists. ReadStage sizes and reads each stage's link sounds by this
    // count, so the links must come before the stages.
    m_LinkCount = linkCount;
    for (uint32_t i = 0; i < linkCount; ++i) {
      if (!ReadField32(stream, &m_pLinks[i].element) || !ReadField32(stream, &m_pLinks[i].level)) return RESULT_FAILED;
    }
  }
  // The least a stage can take: 605 bytes, 13 list count bytes and a 16-bit sound per link. With 4
  // links that is 605 + 13 + 8 = 626.
  const uint64_t stageBytes = kStageFixedBytes + kStageListBytes + 2 * uint64_t{linkCount};
  if (!CheckRecordCount(stream, m_StageCount, stageBytes, kNoCap)) return RESULT_FAILED;
  for (uint32_t i = 0; i < m_StageCount; ++i) {
    LevelStage* stage = LevelStageAt(i);
    if (stage == nullptr || Failed(ReadStage(stream, stage))) return RESULT_FAILED;
  }
  // The level class's part of each stage follows the base part of them all.
  if (Failed(ReadLevelAddition(stream))) return RESULT_FAILED;
  // The tails must be read in stage order from 0: the tile puzzle reads its two level-wide
  // elements in the call for stage 0.
  for (uint32_t i = 0; i < m_StageCount; ++i) {
    if (Failed(ReadStageTail(stream, i))) return RESULT_FAILED;
  }
  // Range-checked above but stored last, when the records of all stages have been read.
  m_CurrentStage = currentStage;
  return RESULT_OK;
}

// Reads one stage's base part. The chain of tests is the file layout: each field is read only if
// the one before it succeeded, so reordering the terms changes the format.
TResult CScreenLayeredLevelBase::ReadStage(CUtilsStream* stream, LevelStage* stage) {
  const bool head = ReadField8(stream, &stage->ignoresWrongClicks) && ReadField32(stream, &stage->zoomMode) &&
                    ReadField8(stream, &stage->takesMouse) && ReadField8(stream, &stage->invertsDrag) &&
                    ReadField8(stream, &stage->hidesToolbarSide) && ReadField8(stream, &stage->hidesObjectList) &&
                    ReadField32(stream, &stage->spare16) && ReadFieldFloat(stream, &stage->stageScalar) &&
                    ReadField8(stream, &stage->startsAtTop) && ReadField16(stream, &stage->introSound) &&
                    ReadStageMessage(stream, &stage->intro) && ReadStageName(stream, stage->pictureName) &&
                    ReadStageName(stream, stage->musicName) && ReadStageMessage(stream, &stage->entry) &&
                    ReadLists(stream, m_pWorld, kEntryLists, kEntryListCount, stage->entryLists) &&
                    ReadStageMessage(stream, &stage->timeOver) && ReadField16(stream, &stage->timeOverSound) &&
                    ReadStageMessage(stream, &stage->leave) &&
                    ReadLists(stream, m_pWorld, kExitLists, kExitListCount, stage->exitLists) &&
                    ReadAmbient(stream, &stage->ambient[0]) && ReadAmbient(stream, &stage->ambient[1]);
  if (!head) return RESULT_FAILED;
  if (m_LinkCount != 0) {
    // Entry i is the sound of m_pLinks[i]; FollowLink uses the same index for both and plays
    // nothing when this array is null.
    stage->linkSounds = static_cast<uint16_t*>(MemoryAlloc(uint64_t{m_LinkCount} * 2, __FILE__, __LINE__));
    if (stage->linkSounds == nullptr) return RESULT_FAILED;
    for (uint32_t i = 0; i < m_LinkCount; ++i) {
      if (!ReadField16(stream, &stage->linkSounds[i])) return RESULT_FAILED;
    }
  }
  // The flag lies after the link sounds, so its offset in the record depends on the link count.
  return ReadField8(stream, &stage->finishedFlag) ? RESULT_OK : RESULT_FAILED;
}

// Checks the lists of every stage, not just the current one, against the world. A missing stage
// record fails the check, while an empty list slot passes.
bool CScreenLayeredLevelBase::ListTargetsExist(const CPelagoWorld& world) const {
  for (uint32_t i = 0; i < m_StageCount; ++i) {
    const LevelStage* stage = LevelStageAt(i);
    if (stage == nullptr) return false;
    for (const CParamActionList* list : stage->entryLists) {
      if (list != nullptr && !list->TargetsExist(world)) return false;
    }
    for (const CParamActionList* list : stage->exitLists) {
      if (list != nullptr && !list->TargetsExist(world)) return false;
    }
  }
  return true;
}
