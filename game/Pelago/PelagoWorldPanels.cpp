// The world's operations on its tooltip panels.
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "TarnelUtils/UtilsLog.h"

namespace {

// The world's request that the panels settle before the level goes on.
constexpr int32_t kPanelsMoving = 3;

}  // namespace

// Gives null for a missing array, an index past the count or an empty slot, so callers need just
// one test.
CScreenLayeredTooltipBase* CPelagoWorld::Panel(uint32_t index) const {
  if (m_ppTooltips == nullptr || index >= m_TooltipCount) return nullptr;
  return m_ppTooltips[index];
}

void CPelagoWorld::LockTooltip(uint32_t panel) {
  // Only the low byte picks the panel: 0x102 means panel 2.
  CScreenLayeredTooltipBase* screen = Panel(panel & 0xFF);
  if (screen == nullptr) return;
  // A panel already closed has nothing to settle, so it is locked without raising the end code.
  if (screen->m_State != kPanelClosed) {
    m_PanelEndCode = kPanelsMoving;
    screen->m_State = kPanelClosing;
  }
  screen->m_Locked = 1;
}

void CPelagoWorld::UnlockTooltip(uint32_t panel) {
  CScreenLayeredTooltipBase* screen = Panel(panel & 0xFF);
  if (screen == nullptr) return;
  m_PanelEndCode = kPanelsMoving;
  // An open panel keeps its state, though the end code above is set for it as well.
  if (screen->m_State != kPanelOpen) screen->m_State = kPanelOpening;
  screen->m_Locked = 0;
}

void CPelagoWorld::ShowNextPanelText(CPopupText* popup) {
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    CScreenLayeredTooltipBase* panel = Panel(i);
    // PeekText gives -1 when the panel has no text waiting.
    if (panel == nullptr || panel->PeekText() == -1) continue;
    // The text is shown before it is popped, and the return leaves later texts for later calls.
    ShowSavedPopupText(popup, panel->PeekText());
    panel->PopText();
    return;
  }
}

bool CPelagoWorld::HasLevelElement(uint32_t level, uint32_t element) const {
  if (m_ppLevels == nullptr || level >= m_LevelCount || m_ppLevels[level] == nullptr) return false;
  return element < m_ppLevels[level]->m_ElementCount;
}

bool CPelagoWorld::CheckPanelIndices() const {
  for (uint32_t i = 0; i < m_TooltipCount; ++i) {
    const CScreenLayeredTooltipBase* panel = Panel(i);
    // Empty slots pass; the first panel with a bad index ends the check, and the log gives its
    // zero-based number.
    if (panel == nullptr || panel->IndicesExist(*this)) continue;
    LogPrint(m_pWorldData->logPath, 0, u"# CPelagoWorld::OnPrepareGame failed! tooltip %d names what the game lacks !!!\n",
             static_cast<int32_t>(i));
    return false;
  }
  return true;
}
