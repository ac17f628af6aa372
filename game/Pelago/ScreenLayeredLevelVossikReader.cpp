// The scene's part of its description file: one part per stage after the level base's, then the
// level tail with the list records and the silhouette masks. Every mode number, stage link and
// element index is checked here, so that the mode machine only ever indexes what exists.
#include "Pelago/ActionListRead.h"
#include "Pelago/ParamActionList_AddinTooltips.h"
#include "Pelago/ParamActionList_HideObjects.h"
#include "Pelago/ParamActionList_InterfaceObjects.h"
#include "Pelago/ParamActionList_LockObjects.h"
#include "Pelago/ParamActionList_LockTooltips.h"
#include "Pelago/ParamActionList_NegativeObjects.h"
#include "Pelago/ParamActionList_ShowObjects.h"
#include "Pelago/ParamActionList_UnlockObjects.h"
#include "Pelago/ParamActionList_UnlockParams.h"
#include "Pelago/ParamActionList_UnlockTooltips.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/StreamFields.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

constexpr uint64_t kNoCap = UINT32_MAX;

// Reads one stage's additions straight into its record. It owns nothing: when a read fails, the
// arrays allocated so far stay in the record, and ReadStageTail does the clean-up.
class StageReader {
 public:
  StageReader(CUtilsStream* stream, CWorldData* world, uint32_t elementCount, uint32_t stageCount)
      : m_pStream(stream), m_pWorld(world), m_ElementCount(elementCount), m_StageCount(stageCount) {}

  // The order of the reads is the file format, so a field cannot be moved without changing the
  // files. Each failed read or range check ends the stage at once.
  bool Read(VossikStage* stage) {
    if (!ReadField32(m_pStream, &stage->shownMaximum) || !ReadField32(m_pStream, &stage->pickCount) ||
        !ReadFieldInt(m_pStream, &stage->firstMode) || !IsSceneState(stage->firstMode) ||
        !ReadActionList<CParamActionList_NegativeObjects>(m_pStream, m_pWorld, &stage->negativeList) ||
        !Links(&stage->negativeOutcome) || !ReadStageMessage(m_pStream, &stage->negativeText) ||
        !ReadActionList<CParamActionList_InterfaceObjects>(m_pStream, m_pWorld, &stage->interfaceList)) {
      return false;
    }
    for (ModeRecord& mode : stage->modes) {
      if (!Mode(&mode)) return false;
    }
    if (!Bytes(&stage->noBurst) || !Bytes(&stage->marker) || !Dependents(stage)) return false;
    // Filled from the profile block, or at run time.
    stage->markerDone = Allocate<uint8_t>();
    stage->markers = Allocate<CParticule*>();
    stage->dependentsCounters = Allocate<uint16_t>();
    // Allocate returns null for a scene without elements as well, so null counts as a failure only
    // when there are elements.
    if (m_ElementCount != 0 && (stage->markerDone == nullptr || stage->markers == nullptr ||
                                stage->dependentsCounters == nullptr)) {
      return false;
    }
    if (!ReadField16(m_pStream, &stage->ghostSound) || !ReadField8(m_pStream, &stage->ghostEffect) ||
        !ReadField8(m_pStream, &stage->ghostBurst) || !ReadFieldInt(m_pStream, &stage->question) ||
        !ReadFieldInt(m_pStream, &stage->quizLayout)) {
      return false;
    }
    for (AnswerRecord& answer : stage->answers) {
      if (!Answer(&answer)) return false;
    }
    for (uint16_t& sound : stage->foundSounds) {
      if (!ReadField16(m_pStream, &sound)) return false;
    }
    for (uint16_t& sound : stage->doneSounds) {
      if (!ReadField16(m_pStream, &sound)) return false;
    }
    // Checked last, on records that were in place before this part of the file was read.
    return LinkRecordsInRange(*stage);
  }

 private:
  // One zeroed item per element, so pointers and counts inside a record start out empty until they
  // are read.
  template <typename T>
  T* Allocate() {
    return m_ElementCount != 0 ? static_cast<T*>(MemoryCalloc(m_ElementCount, sizeof(T), __FILE__, __LINE__))
                               : nullptr;
  }

  // With three stages, -1 and 0 to 2 pass. The test for a negative number comes before the cast to
  // unsigned.
  bool StageLink(int32_t link) const { return link == -1 || (link >= 0 && static_cast<uint32_t>(link) < m_StageCount); }

  // All three fields are read before any is judged, and nextMode must be a state that IsNextState
  // accepts.
  bool Links(EndLinks* links) {
    return ReadFieldInt(m_pStream, &links->stageLink) && ReadFieldInt(m_pStream, &links->levelLink) &&
           ReadFieldInt(m_pStream, &links->nextMode) && StageLink(links->stageLink) && IsNextState(links->nextMode);
  }

  // count element indices, each below the element count; none allocates nothing.
  bool Indices(uint16_t count, uint32_t** out) {
    if (count == 0) return true;
    // The count comes from the file, so it is checked against its size, four bytes an index,
    // before memory is taken for it: 300 indices need 1200 bytes.
    if (!CheckRecordCount(m_pStream, count, 4, kNoCap)) return false;
    *out = static_cast<uint32_t*>(MemoryAlloc(uint64_t{count} * 4, __FILE__, __LINE__));
    if (*out == nullptr) return false;
    for (uint16_t i = 0; i < count; ++i) {
      // An index equal to the element count already fails. The array hangs on the caller's record
      // by then, so leaving early does not lose it.
      if (!ReadField32(m_pStream, &(*out)[i]) || (*out)[i] >= m_ElementCount) return false;
    }
    return true;
  }

  // The count is read into a local and stored only when every index has been read and checked. A
  // failed mode therefore never claims elements that its array does not hold.
  bool Mode(ModeRecord* mode) {
    uint16_t count = 0;
    const bool read =
        ReadField8(m_pStream, &mode->burstEffect) && ReadField8(m_pStream, &mode->foundEffect) &&
        ReadStageMessage(m_pStream, &mode->entryText) && ReadStageMessage(m_pStream, &mode->exitText) &&
        ReadField8(m_pStream, &mode->randomSubset) && ReadFieldInt(m_pStream, &mode->extraSeconds) &&
        ReadField8(m_pStream, &mode->flashlight) && ReadField8(m_pStream, &mode->reserved) &&
        ReadField8(m_pStream, &mode->ghostsFindable) && Links(&mode->links) &&
        ReadActionList<CParamActionList_LockTooltips>(m_pStream, m_pWorld, &mode->lockPanels) &&
        ReadActionList<CParamActionList_UnlockTooltips>(m_pStream, m_pWorld, &mode->unlockPanels) &&
        ReadField16(m_pStream, &count);
    if (!read || !Indices(count, &mode->elements)) return false;
    mode->elementCount = count;
    return true;
  }

  // The file gives no count for these arrays, as they have one byte per element of the scene.
  // Without elements nothing is read and the pointer stays as it was.
  bool Bytes(uint8_t** out) {
    if (m_ElementCount == 0) return true;
    if (!CheckRecordCount(m_pStream, m_ElementCount, 1, kNoCap)) return false;
    *out = Allocate<uint8_t>();
    return *out != nullptr && m_pStream->Read(*out, 1, m_ElementCount);
  }

  // Each element has a record of a value, a count and that many element indices. The four bytes in
  // the size check are the two 16-bit fields, the least a record can take.
  bool Dependents(VossikStage* stage) {
    if (m_ElementCount == 0) return true;
    if (!CheckRecordCount(m_pStream, m_ElementCount, 4, kNoCap)) return false;
    stage->dependents = Allocate<DependentsRecord>();
    if (stage->dependents == nullptr) return false;
    for (uint32_t i = 0; i < m_ElementCount; ++i) {
      DependentsRecord& record = stage->dependents[i];
      uint16_t count;
      if (!ReadField16(m_pStream, &record.value) || !ReadField16(m_pStream, &count) ||
          !Indices(count, &record.elements)) {
        return false;
      }
      // Set after the indices are in, so that the count and the array always match.
      record.count = count;
    }
    return true;
  }

  bool BranchTail(AnswerBranch* branch) {
    return ReadFieldInt(m_pStream, &branch->stageLink) && ReadFieldInt(m_pStream, &branch->levelLink) &&
           ReadField16(m_pStream, &branch->sound) && StageLink(branch->stageLink);
  }

  // The positions 0 to 5 must keep to the AnswerList order that ApplyAnswer uses to pick lists,
  // and the reads to the order in the file.
  bool BranchLists(AnswerBranch* branch) {
    CParamActionList** lists = branch->lists;
    return ReadActionList<CParamActionList_AddinTooltips>(m_pStream, m_pWorld, &lists[0]) &&
           ReadActionList<CParamActionList_ShowObjects>(m_pStream, m_pWorld, &lists[1]) &&
           ReadActionList<CParamActionList_HideObjects>(m_pStream, m_pWorld, &lists[2]) &&
           ReadActionList<CParamActionList_LockObjects>(m_pStream, m_pWorld, &lists[3]) &&
           ReadActionList<CParamActionList_UnlockObjects>(m_pStream, m_pWorld, &lists[4]) &&
           ReadActionList<CParamActionList_UnlockParams>(m_pStream, m_pWorld, &lists[5]);
  }

  // The right branch has its six lists in the file only when the answer is marked correct; its
  // text and tail are there in either case. The wrong branch is always complete. ApplyAnswer takes
  // the right branch under the same condition, so it does not reach for lists that were not read.
  bool Answer(AnswerRecord* answer) {
    AnswerBranch& right = answer->branches[kBranchRight];
    AnswerBranch& wrong = answer->branches[kBranchWrong];
    return ReadFieldInt(m_pStream, &answer->text) && ReadField8(m_pStream, &answer->correct) &&
           ReadFieldInt(m_pStream, &right.text) && (answer->correct == 0 || BranchLists(&right)) &&
           BranchTail(&right) && ReadFieldInt(m_pStream, &wrong.text) && BranchLists(&wrong) && BranchTail(&wrong);
  }

  // The layered screen read the stage's link records; the scene follows their elements.
  bool LinkRecordsInRange(const VossikStage& stage) const {
    // A stage without link records passes; otherwise every value of every entry must be an
    // existing element index.
    for (uint32_t i = 0; stage.entries != nullptr && i < m_ElementCount; ++i) {
      const ElementEntry& entry = stage.entries[i];
      for (uint16_t v = 0; v < entry.count; ++v) {
        if (entry.values[v] >= m_ElementCount) return false;
      }
    }
    return true;
  }

  CUtilsStream* m_pStream;
  CWorldData* m_pWorld;
  uint32_t m_ElementCount;
  uint32_t m_StageCount;
};

}  // namespace

// The additions hang on the stage records, so they are released before the base reads a new
// description.
TResult CScreenLayeredLevelVossik::ReadReleaseData(CUtilsStream* stream) {
  FreeStageAdditions();
  FreeLevelTail();
  return CScreenLayeredLevelBase::ReadReleaseData(stream);
}

// The tail is read with the last stage, so that a bad tail fails the level base's read and
// takes its description with it.
TResult CScreenLayeredLevelVossik::ReadStageTail(CUtilsStream* stream, uint32_t stage) {
  VossikStage* record = SceneAt(stage);
  StageReader reader(stream, m_pWorld, m_ElementCount, m_StageCount);
  // The order matters: the record must exist, then its part is read, and only after the last stage
  // the tail. With three stages the tail follows stage 2, as 2 + 1 equals the count.
  const bool read = record != nullptr && reader.Read(record) &&
                    (stage + 1 != m_StageCount || Succeeded(ReadLevelTail(stream)));
  if (read) return RESULT_OK;
  FreeStageAdditions();
  FreeLevelTail();
  return RESULT_FAILED;
}

TResult CScreenLayeredLevelVossik::ReadLevelTail(CUtilsStream* stream) {
  if (m_ElementCount != 0) {
    // Two four-byte floats per element, so 20 elements need 160 bytes.
    if (!CheckRecordCount(stream, m_ElementCount, 8, kNoCap)) return RESULT_FAILED;
    m_pListRecords = static_cast<ListRecord*>(MemoryAlloc(uint64_t{m_ElementCount} * sizeof(ListRecord), __FILE__, __LINE__));
    if (m_pListRecords == nullptr) return RESULT_FAILED;
    for (uint32_t i = 0; i < m_ElementCount; ++i) {
      if (!ReadFieldFloat(stream, &m_pListRecords[i].width) || !ReadFieldFloat(stream, &m_pListRecords[i].height)) {
        return RESULT_FAILED;
      }
    }
  }
  uint8_t count;
  if (!ReadField8(stream, &m_Parallax) || !ReadField8(stream, &m_SwayDone) || !ReadField8(stream, &count)) {
    return RESULT_FAILED;
  }
  if (count == 0) return RESULT_OK;
  // Zeroed, so that masks not reached by a failed read have no words pointer and a count of zero.
  m_pSilhouettes = static_cast<SilhouetteMask*>(MemoryCalloc(count, sizeof(SilhouetteMask), __FILE__, __LINE__));
  if (m_pSilhouettes == nullptr) return RESULT_FAILED;
  // Set before the masks are read, so that the member already covers the whole array if one of
  // them fails.
  m_SilhouetteCount = count;
  for (uint8_t m = 0; m < count; ++m) {
    SilhouetteMask& mask = m_pSilhouettes[m];
    uint32_t words;
    if (!ReadField32(stream, &words) || !CheckRecordCount(stream, words, 4, kNoCap)) return RESULT_FAILED;
    // An empty mask is valid and keeps its null pointer and zero count.
    if (words == 0) continue;
    mask.words = static_cast<uint32_t*>(MemoryAlloc(uint64_t{words} * 4, __FILE__, __LINE__));
    if (mask.words == nullptr) return RESULT_FAILED;
    mask.wordCount = words;
    for (uint32_t w = 0; w < words; ++w) {
      if (!ReadField32(stream, &mask.words[w])) return RESULT_FAILED;
    }
  }
  return RESULT_OK;
}
