/*
 * Turns a type code into a new screen by walking a constant table that pairs each code with a
 * creation function. Both public functions share one search and differ only in the table they
 * pass, so a level's code given to the tooltip function finds nothing. Nothing here keeps the
 * returned pointer.
 */
#include "Pelago/ScreenFactory.h"

#include <cstddef>

#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/ScreenLayeredTooltipSimple.h"

namespace {

template <typename Screen, typename Family>
Family* Make(CWorldData* world, uint16_t index) {
  return new Screen(world, index);
}

// The rows by type code, one per kind of level or panel. The last row of each table has no
// creation function and ends it.
constexpr ScreenFactoryRow<CScreenLayeredLevelBase> kLevelRows[] = {
    {kScreenTypeHiddenObject, Make<CScreenLayeredLevelVossik, CScreenLayeredLevelBase>},
    {0, nullptr},
};
constexpr ScreenFactoryRow<CScreenLayeredTooltipBase> kTooltipRows[] = {
    {kScreenTypeTooltipSimple, Make<CScreenLayeredTooltipSimple, CScreenLayeredTooltipBase>},
    {kScreenTypeTooltipInventory, Make<CScreenLayeredTooltipInventory, CScreenLayeredTooltipBase>},
    {0, nullptr},
};

template <typename Screen, size_t N>
Screen* CreateFrom(const ScreenFactoryRow<Screen> (&rows)[N], CWorldData* world, uint32_t typeCode, uint16_t index) {
  for (const ScreenFactoryRow<Screen>& row : rows) {
    // The end row carries code 0, which is also the root screen's code; testing the function first
    // keeps a request for 0 from calling through null.
    if (row.create != nullptr && row.typeCode == typeCode) return row.create(world, index);
  }
  return nullptr;
}

}  // namespace

CScreenLayeredLevelBase* CreateLevel(CWorldData* world, uint32_t typeCode, uint16_t index) {
  return CreateFrom(kLevelRows, world, typeCode, index);
}

CScreenLayeredTooltipBase* CreateTooltipPanel(CWorldData* world, uint32_t typeCode, uint16_t index) {
  return CreateFrom(kTooltipRows, world, typeCode, index);
}
