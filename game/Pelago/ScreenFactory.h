#pragma once
// The levels and tooltip panels of the construction file, made by their type codes. Each kind of
// level and panel adds its row to the tables in ScreenFactory.cpp; a code without a row makes
// nothing.
#include <cstdint>

class CScreenLayeredLevelBase;
class CScreenLayeredTooltipBase;
struct CWorldData;

template <typename Screen>
struct ScreenFactoryRow {
  uint32_t typeCode;
  Screen* (*create)(CWorldData* world, uint16_t index);
};

// A new screen of the type code with its index among its family; null for a code without a row
// or when out of memory.
CScreenLayeredLevelBase* CreateLevel(CWorldData* world, uint32_t typeCode, uint16_t index);
CScreenLayeredTooltipBase* CreateTooltipPanel(CWorldData* world, uint32_t typeCode, uint16_t index);
