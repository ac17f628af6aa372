// A layered screen's description over arbitrary bytes, then its two saved blocks read from the
// same bytes. Whatever is accepted holds together: the element order names elements, every
// stage's entries point at arrays of their counts, a loaded fade lies in 0..1 and a snapshot
// has one word per element; the fades then run to their ends.
#include <cstdlib>

#include "FuzzGameRecord.h"
#include "Pelago/ScreenLayeredBase.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

class FuzzScreen : public CScreenLayeredBase {
 public:
  using CScreenLayeredBase::CScreenLayeredBase;

  TResult AllocateStages(uint32_t count) override {
    m_pStages = MemoryCalloc(count, sizeof(LayeredStage), __FILE__, __LINE__);
    return m_pStages != nullptr ? RESULT_OK : RESULT_FAILED;
  }
  // Odd stages keep no record, so entries for them must be refused.
  LayeredStage* GetStage(uint32_t i) override {
    if (m_pStages == nullptr || i >= m_StageCount || i % 2 == 1) return nullptr;
    return &static_cast<LayeredStage*>(m_pStages)[i];
  }
};


TResult ReadWith(const uint8_t* data, size_t size, TResult (*read)(FuzzScreen*, CUtilsStream*), FuzzScreen* screen) {
  CUtilsStream_Memory stream(kStreamRead, data, size);
  stream.Open();
  const TResult result = read(screen, &stream);
  stream.Close();
  return result;
}

void Check(FuzzScreen& screen) {
  for (uint32_t i = 0; i < screen.m_ElementCount; ++i) {
    if (screen.m_pElementOrder[i] >= screen.m_ElementCount) abort();
  }
  for (uint32_t stage = 0; stage < screen.m_StageCount; ++stage) {
    const LayeredStage* record = screen.GetStage(stage);
    if (record == nullptr || record->entries == nullptr) continue;
    for (uint32_t i = 0; i < screen.m_ElementCount; ++i) {
      const ElementEntry& entry = record->entries[i];
      if (entry.count != 0 && entry.values == nullptr) abort();
      for (uint16_t v = 0; v < entry.count; ++v) (void)*(volatile uint32_t*)&entry.values[v];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzScreen screen(fuzz::GameRecord(), 0);
  const auto description = [](FuzzScreen* s, CUtilsStream* stream) { return s->ReadReleaseData(stream); };
  if (ReadWith(data, size, description, &screen) != RESULT_OK) {
    if (screen.m_ElementCount != 0 || screen.m_pElements != nullptr || screen.m_StageCount != 0) abort();
    return 0;
  }
  Check(screen);
  const auto state = [](FuzzScreen* s, CUtilsStream* stream) { return s->LoadState(stream, 101); };
  if (ReadWith(data, size, state, &screen) == RESULT_OK) {
    for (uint32_t i = 0; i < screen.m_ElementCount; ++i) {
      if (!(screen.m_pElements[i].fade >= 0.0f && screen.m_pElements[i].fade <= 1.0f)) abort();
    }
  }
  const auto current = [](FuzzScreen* s, CUtilsStream* stream) { return s->LoadCurrentState(stream, 101); };
  if (ReadWith(data, size, current, &screen) == RESULT_OK && screen.m_pFlagsSnapshot != nullptr) {
    for (uint32_t i = 0; i < screen.m_ElementCount; ++i) (void)*(volatile uint32_t*)&screen.m_pFlagsSnapshot[i];
  }
  for (int frame = 0; frame < 25 && screen.StepElementFades(0.05f); ++frame) {
  }
  screen.Release();
  return 0;
}
