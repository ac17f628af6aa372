// The world's operations on its tooltip panels.
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredTooltipBase.h"

namespace {

// The world's request that the panels settle before the level goes on.
constexpr int32_t kPanelsMoving = 3;

}  // namespace

CScreenLayeredTooltipBase* CPelagoWorld::Panel(uint32_t index) const {
  if (m_ppTooltips == nullptr || index >= m_TooltipCount) return nullptr;
  return m_ppTooltips[index];
}

void CPelagoWorld::LockTooltip(uint32_t panel) {
  CScreenLayeredTooltipBase* screen = Panel(panel & 0xFF);
  if (screen == nullptr) return;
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
  if (screen->m_State != kPanelOpen) screen->m_State = kPanelOpening;
  screen->m_Locked = 0;
}
