// A tooltip panel's description over arbitrary bytes, the first byte choosing the simple or the
// inventory panel, then its profile block over what follows. Whatever is accepted names only what
// is there: every key record's element is an element or none, every combination's record is a
// key record; a refused description leaves no records, and no block, taken or refused, leaves a
// state, slide or queue the panel cannot have.
#include <cstdlib>

#include "FuzzGameRecord.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/ScreenLayeredTooltipSimple.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

void Check(CScreenLayeredTooltipBase* panel, const uint8_t* data, size_t size) {
  CUtilsStream_Memory stream(kStreamRead, data, size);
  stream.Open();
  if (panel->ReadReleaseData(&stream) != RESULT_OK) {
    if (panel->m_KeyRecordCount != 0) abort();
    return;
  }
  for (uint32_t i = 0; i < panel->m_KeyRecordCount; ++i) {
    const TooltipKeyRecord* record = panel->GetKeyRecord(i);
    if (record == nullptr || (record->element != kNoPanelElement && record->element >= panel->m_ElementCount)) abort();
  }
  if (auto* inventory = dynamic_cast<CScreenLayeredTooltipInventory*>(panel)) {
    for (uint32_t c = 0; c < inventory->m_CombinationCount; ++c) {
      const InventoryCombination& combination = inventory->m_pCombinations[c];
      for (uint16_t r = 0; r < combination.recordCount; ++r) {
        if (combination.records[r] >= panel->m_KeyRecordCount) abort();
      }
    }
  }
  panel->LoadState(&stream, 0);
  if (panel->m_State < kPanelOpen || panel->m_State > kPanelClosing || !(panel->m_AppearProgress >= 0.0f) ||
      panel->m_AppearProgress > 1.0f || panel->m_TextQueue.Count() > CTextQueue::kMost) {
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    CScreenLayeredTooltipSimple panel(fuzz::GameRecord(), 0);
    Check(&panel, data + 1, size - 1);
    panel.Release();
  } else {
    CScreenLayeredTooltipInventory panel(fuzz::GameRecord(), 0);
    Check(&panel, data + 1, size - 1);
    panel.Release();
  }
  return 0;
}
