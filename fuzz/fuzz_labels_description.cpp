// The labels screen's description over arbitrary bytes. Whatever is accepted names only what is
// there: every label's element and every stage-0 link is an element, every side has its matrix,
// and the anchor lookups answer for the labels and for nothing past them.
#include <cstdlib>

#include "FuzzGameRecord.h"
#include "Pelago/ScreenLayeredLabels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CScreenLayeredLabels labels(fuzz::GameRecord(), 0);
  const TResult read = fuzz::ReadFromBytes(data, size, [&labels](CUtilsStream* s) { return labels.ReadReleaseData(s); });
  if (read != RESULT_OK) {
    if (labels.m_pLabels != nullptr || labels.m_LabelCount != 0) abort();
    labels.Release();
    return 0;
  }
  for (uint32_t i = 0; i < labels.m_LabelCount; ++i) {
    const LabelRecord* label = labels.Label(static_cast<int32_t>(i));
    if (label == nullptr || label->element >= labels.m_ElementCount || label->side >= kLabelSideCount) abort();
    C3DVector3 anchor;
    if (!labels.GetLabelPosition(static_cast<int32_t>(i), &anchor)) abort();
  }
  C3DVector3 none;
  if (labels.GetLabelPosition(static_cast<int32_t>(labels.m_LabelCount), &none) || labels.Label(-1) != nullptr) abort();
  const LayeredStage* links = labels.GetStage(0);
  if (links != nullptr && links->entries != nullptr) {
    for (uint32_t e = 0; e < labels.m_ElementCount; ++e) {
      for (uint16_t v = 0; v < links->entries[e].count; ++v) {
        if (links->entries[e].values[v] >= labels.m_ElementCount) abort();
      }
    }
  }
  labels.Release();
  return 0;
}
