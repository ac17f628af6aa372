// The construction file over arbitrary bytes, every data file it leads to (level and panel
// descriptions, labels, timer, tutorial table) opened from the same bytes. A prepared game holds
// exactly the counted screens, each made; whatever was made, prepared or not, is released by the
// world's unload and its deletion without a leak.
#include <cstdlib>

#include "FuzzInputWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTooltipBase.h"

namespace {

template <typename Screen>
bool AllMade(Screen* const* screens, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (screens[i] == nullptr) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputWorld* world = new fuzz::InputWorld(data, size);
  if (world == nullptr || world->GetWorldData() == nullptr || world->GameData() == nullptr) abort();
  if (Succeeded(world->OnPrepareGame(0))) {
    if ((world->m_LevelCount != 0 && !AllMade(world->m_ppLevels, world->m_LevelCount)) ||
        (world->m_TooltipCount != 0 && !AllMade(world->m_ppTooltips, world->m_TooltipCount))) {
      abort();
    }
  }
  world->UnloadWorld();
  delete world;
  return 0;
}
