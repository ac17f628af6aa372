#include "Pelago/ScreenLayeredTooltipBase.h"

int32_t CScreenLayeredTooltipBase::IsKeyHandled(uint16_t key, uint16_t key2) {
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    const TooltipKeyRecord* record = GetKeyRecord(i);
    if (record != nullptr && record->element != kNoPanelElement && record->key == key && record->key2 == key2) {
      return record->element;
    }
  }
  return -1;
}

int32_t CScreenLayeredTooltipBase::ShowKey(uint16_t key, uint16_t key2, bool fade) {
  const int32_t found = IsKeyHandled(key, key2);
  // Records name elements of the panel once read; one that does not is skipped here too.
  if (found < 0 || static_cast<uint32_t>(found) >= m_ElementCount) return -1;
  ScreenElement& element = m_pElements[found];
  const bool visible = (element.flags & kElementVisible) != 0;
  if (fade) {
    element.flags |= visible ? kElementFadingOut : kElementFadingIn;
    element.fade = visible ? 1.0f : 0.0f;
  } else {
    element.flags = (element.flags ^ kElementVisible) & ~(kElementFadingIn | kElementFadingOut);
  }
  element.flags |= kElementPendingToggle;
  if (m_Locked == 0 && !IsOpen()) m_State = kPanelOpening;
  return found;
}
