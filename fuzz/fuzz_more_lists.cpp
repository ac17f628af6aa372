// The more-games list and the replay screen's index list over arbitrary settings text, read as
// both the game's settings and the more-games list, for a story of a hidden-object scene and
// three mini-games, with an empty strings table. The screens' loads stop at the renderer, after
// their items. Every more-games item's texts end inside their fields and its address is empty or
// a whole web address; every replay item names a mini-game of the story.
#include <cstdlib>

#include "FuzzRawSource.h"
#include "Pelago/MoreBonus.h"
#include "Pelago/MoreGames.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenFactory.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParameters.h"
#include "platform/shell/WebAddress.h"

namespace {

// A strings table of no string: 16-bit units, no text, offsets of one byte, none of them.
constexpr uint8_t kEmptyStrings[] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0};
constexpr uint32_t kStoryTypes[] = {0x4001, 0xC005, 0xC004, 0xC003};
constexpr uint32_t kStoryLevels = sizeof kStoryTypes / sizeof kStoryTypes[0];

class ListsWorld : public CPelagoWorld {
 public:
  ListsWorld() : m_strings(kEmptyStrings, sizeof kEmptyStrings) {}
  CUtilsStream* OpenRawStream(const char16_t* name, int32_t mode) override { return m_strings.OpenRawStream(name, mode); }

 private:
  fuzz::InputSource m_strings;
};

template <size_t N>
bool EndsWithin(const char16_t (&field)[N]) {
  for (size_t unit = 0; unit < N; ++unit) {
    if (field[unit] == 0) return true;
  }
  return false;
}

bool HoldsGames(const CMoreGames& games) {
  for (uint32_t i = 0; i < games.GetItemCount(); ++i) {
    const MoreGamesItem* item = games.GetGamesItem(i);
    if (!EndsWithin(item->base.text) || !EndsWithin(item->appName) || !EndsWithin(item->webAddress)) return false;
    if (item->webAddress[0] != 0 && !platform::IsWebAddress(item->webAddress)) return false;
    for (const char16_t* unit = item->webAddress; *unit != 0; ++unit) {
      if (*unit == u' ') return false;
    }
  }
  return true;
}

bool HoldsBonus(const CMoreBonus& bonus, const CPelagoWorld& world) {
  for (uint32_t i = 0; i < bonus.GetItemCount(); ++i) {
    const int32_t level = bonus.GetBonusItem(i)->level;
    if (level < 0 || static_cast<uint32_t>(level) >= world.m_LevelCount || !IsMiniGameLevel(world.m_ppLevels[level])) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t empty = 0;
  if (size == 0) data = &empty;
  ListsWorld* world = new ListsWorld();
  if (world == nullptr || world->GetWorldData() == nullptr || world->GameData() == nullptr) abort();
  CWorldData* record = world->GetWorldData();
  CUtilsParameters settings(data, static_cast<int32_t>(size));
  record->gameParameters = &settings;
  world->GameData()->pMoreGamesParams = new CUtilsParameters(data, static_cast<int32_t>(size));
  world->m_ppLevels = static_cast<CScreenLayeredLevelBase**>(
      MemoryCalloc(kStoryLevels, sizeof(CScreenLayeredLevelBase*), __FILE__, __LINE__));
  if (world->m_ppLevels == nullptr) abort();
  world->m_LevelCount = kStoryLevels;
  for (uint32_t i = 0; i < kStoryLevels; ++i) {
    world->m_ppLevels[i] = CreateLevel(record, kStoryTypes[i], static_cast<uint16_t>(i));
  }

  CMoreGames* games = new CMoreGames(record, nullptr);
  if (games == nullptr) abort();
  games->Load(0, 0.0f);
  if (!HoldsGames(*games)) abort();
  games->Release();
  delete games;
  CMoreBonus* bonus = new CMoreBonus(record, nullptr);
  if (bonus == nullptr) abort();
  bonus->Load(0, 0.0f);
  if (!HoldsBonus(*bonus, *world)) abort();
  bonus->Release();
  delete bonus;

  world->UnloadWorld();
  record->gameParameters = nullptr;
  delete world;
  return 0;
}
