/*
 * Resolves a packed element reference against the world's tables, writing the result only once the
 * index and the element have both passed.
 */
#include "Pelago/ElementRef.h"

#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTooltipBase.h"

bool DecodeElementRef(const CPelagoWorld& world, uint16_t ref, ElementTarget* out) {
  // 0x8305 means element 5 of panel 3, and 0x0305 element 5 of level 3.
  const bool panel = (ref & kElementRefPanelBit) != 0;
  const uint32_t index = (ref >> 8) & 0x7F;
  const uint32_t element = ref & 0xFF;
  CScreenLayeredBase* screen = nullptr;
  if (panel && world.m_ppTooltips != nullptr && index < world.m_TooltipCount) screen = world.m_ppTooltips[index];
  if (!panel && world.m_ppLevels != nullptr && index < world.m_LevelCount) screen = world.m_ppLevels[index];
  if (screen == nullptr || element >= screen->m_ElementCount) return false;
  *out = ElementTarget{screen, element, panel};
  return true;
}
