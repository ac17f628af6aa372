// The developer's shortcuts through the scene: the skip that finds every object of the search mode
// at once and ends the mode, or hands over what the finished stage still waits for; the restart of
// the intro sway; and the code of the level state the overlay names.
#include "Pelago/PelagoWorld.h"
#include "Pelago/SceneCodes.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

constexpr uint32_t kFadeFlags = kElementFadingIn | kElementFadingOut;

bool IsWaiting(const ScreenElement& element) {
  return (element.flags & kElementActive) != 0 && (element.flags & kElementPendingToggle) == 0;
}

// Found at once: pending, its visibility turned over, no fade left to run.
void FlipFound(ScreenElement* element) {
  element->flags = ((element->flags | kElementPendingToggle) ^ kElementVisible) & ~kFadeFlags;
}

}  // namespace

const char* CScreenLayeredLevelVossik::DevStateCode() {
  const char* code = SceneCodeOf(m_State);
  return code != nullptr ? code : "??";
}

void CScreenLayeredLevelVossik::DevRestartSway() {
  if (m_Parallax != 0 && m_SwayTime == 0.0f) m_SwayTime = 1.0f;
}

void CScreenLayeredLevelVossik::DevSkip(bool ctrlHeld) {
  if (IsSearchMode(m_State)) {
    DevSkipMode();
  } else if (m_State == kLevelStateFinished) {
    DevSkipFinished(ctrlHeld);
  }
}

void CScreenLayeredLevelVossik::DevSkipMode() {
  VossikStage* stage = CurrentScene();
  const ModeRecord* mode = ModeOf(stage, m_State);
  CPelagoWorld* world = PelagoWorld();
  if (mode == nullptr || world == nullptr) return;
  // The collection elements the found ones lead to, each shown in the panels once (a byte more,
  // so that a scene without elements has a buffer too).
  auto* collected = static_cast<uint8_t*>(MemoryCalloc(m_ElementCount + 1, 1, __FILE__, __LINE__));
  if (collected == nullptr) return;
  const int32_t state = m_State;
  const auto showInPanels = [&](uint32_t element, bool fade) {
    for (uint32_t p = 0; p < world->m_TooltipCount; ++p) {
      if (CScreenLayeredTooltipBase* panel = world->m_ppTooltips[p]) {
        panel->ShowKey(m_Index, static_cast<uint16_t>(element), fade);
      }
    }
  };
  for (uint32_t i = 0; mode->ghostsFindable != 0 && i < m_ElementCount; ++i) {
    if (m_pElements[i].key == kKindGhost && IsWaiting(m_pElements[i])) FlipFound(&m_pElements[i]);
  }
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    ScreenElement& element = m_pElements[i];
    if (element.key != static_cast<uint32_t>(state) || !IsWaiting(element)) continue;
    FlipFound(&element);
    if (state == kStateCollection) showInPanels(i, false);
    if (element.panel != 0) world->DevGiveToPanel(i);
    const ElementEntry* links = stage->entries != nullptr ? &stage->entries[i] : nullptr;
    for (uint16_t l = 0; links != nullptr && l < links->count; ++l) {
      if (m_pElements[links->values[l]].key == static_cast<uint32_t>(kStateCollection)) collected[links->values[l]] = 1;
    }
    const DependentsRecord* dependents = stage->dependents != nullptr ? &stage->dependents[i] : nullptr;
    for (uint16_t d = 0; dependents != nullptr && d < dependents->count; ++d) {
      const uint32_t e = dependents->elements[d];
      if (stage->dependentsCounters[e] == 0) continue;
      if (--stage->dependentsCounters[e] == 0) {
        m_pElements[e].flags = (m_pElements[e].flags ^ kElementVisible) & ~kFadeFlags;
      }
    }
  }
  for (uint32_t e = 0; e < m_ElementCount; ++e) {
    if (collected[e] != 0) showInPanels(e, true);
  }
  MemoryFree(collected, __FILE__, __LINE__);
  EndMode(false, mode->links);
  if (state == kStateCollection) CheckPanelsComplete();
}

void CScreenLayeredLevelVossik::DevSkipFinished(bool ctrlHeld) {
  const VossikStage* stage = CurrentScene();
  CPelagoWorld* world = PelagoWorld();
  if (stage == nullptr || world == nullptr) return;
  for (uint32_t i = 0; stage->finishedFlag != 0 && i < m_ElementCount; ++i) {
    ScreenElement& element = m_pElements[i];
    if (element.key == kKindGhost && IsWaiting(element)) {
      element.flags = (element.flags | kElementPendingToggle) & ~kElementFadingOut;
    }
  }
  CScreenLayeredTooltipInventory* panel = m_pPanelInUse;
  if (panel != nullptr && panel->m_TypeCode == kScreenTypeTooltipInventory) {
    const int32_t key = panel->m_SelectedKey;
    const uint32_t element = static_cast<uint32_t>(key) & 0xFFFF;
    if (key != kNoItem && static_cast<uint32_t>(key) >> 16 == m_Index && element < m_ElementCount) {
      FlipFound(&m_pElements[element]);
      world->DevGiveToPanel(element);
    }
    panel->m_SelectedKey = kNoItem;
    m_pPanelInUse = nullptr;
  }
  if (!ctrlHeld) return;
  uint32_t arrows = 0;
  uint32_t arrow = 0;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    if (m_pElements[i].key == kKindArrow && IsWaiting(m_pElements[i])) {
      ++arrows;
      arrow = i;
    }
  }
  // An arrow without a link leads nowhere: nothing happens then.
  if (arrows == 1) FollowLink(arrow);
}
