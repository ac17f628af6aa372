/*
 * Lists the story's mini-games as thumbnails that replay their level when clicked. Loading gathers
 * the world's mini-game levels into items, lets the settings' index list replace their level
 * indices, and then hands over to the base class. The order counts: the strings and items must
 * exist before the base's load, the atlas goes on the mesh that load builds, and the pages are
 * laid out last. Each frame Update takes at most one action, a replay or a page change, and Render
 * draws the result.
 */
#include "Pelago/MoreBonus.h"

#include "Menus/MenusManager.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Strings/StringsRaw.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsNumber.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

constexpr char16_t kSection[] = u"MORE_BONUS";
constexpr size_t kIndexListUnits = 4096;
constexpr uint32_t kFirstMiniGameType = 0xC002;
constexpr uint32_t kLastMiniGameType = 0xC008;
constexpr uint8_t kNoLog = 0;

}  // namespace

bool IsMiniGameLevel(const CScreenLayeredLevelBase* level) {
  // Both ends of the range count as mini-games, and an empty level slot does not.
  return level != nullptr && level->m_TypeCode >= kFirstMiniGameType && level->m_TypeCode <= kLastMiniGameType;
}

TResult CMoreBonus::Load(int32_t language, float reservedHeight) {
  auto* world = dynamic_cast<CPelagoWorld*>(m_pWorld->world);
  if (world == nullptr || Failed(LoadStrings(language, u".morebonus", nullptr))) return RESULT_FAILED;
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  // The ROW_COUNT key holds the thumbnails per row, so it gives the columns, and LINE_COUNT gives
  // the rows.
  const int32_t columns = store->GetInt(kSection, u"MORE_BONUS_ROW_COUNT", 0);
  const int32_t rows = store->GetInt(kSection, u"MORE_BONUS_LINE_COUNT", 0);
  if (columns <= 0 || rows <= 0) return RESULT_FAILED;

  uint32_t count = 0;
  // This pass only counts, to size the arrays. Without a mini-game the count is 0, which
  // AllocateItems refuses, so the load fails.
  for (uint32_t i = 0; i < world->m_LevelCount; ++i) count += IsMiniGameLevel(world->m_ppLevels[i]) ? 1 : 0;
  if (Failed(AllocateItems(count, sizeof(MoreBonusItem)))) return RESULT_FAILED;
  auto* items = static_cast<MoreBonusItem*>(m_pItems);
  int32_t* levels = static_cast<int32_t*>(MemoryCalloc(count, sizeof(int32_t), __FILE__, __LINE__));
  if (levels == nullptr) return RESULT_FAILED;
  // The same test as in the count keeps item below count.
  for (uint32_t i = 0, item = 0; i < world->m_LevelCount; ++i) {
    if (IsMiniGameLevel(world->m_ppLevels[i])) levels[item++] = static_cast<int32_t>(i);
  }
  char16_t list[kIndexListUnits] = {};
  store->GetString(kSection, u"MORE_BONUS_INDEX_LIST", u"", list, kIndexListUnits);
  // The list overwrites the defaults from the front and leaves the rest. With mini-games at levels
  // 4, 9 and 15, the list "10" gives 9, 9, 15.
  const TResult listRead = ReadParam_ItemIndex(list, levels, count);
  // Copying and freeing come before the result is tested, so the temporary array is released on
  // failure too.
  for (uint32_t i = 0; i < count; ++i) items[i].level = levels[i];
  MemoryFree(levels, __FILE__, __LINE__);
  if (Failed(listRead)) return RESULT_FAILED;

  C3DVector2 largest = {0.0f, 0.0f};
  for (uint32_t i = 0; i < count; ++i) {
    MoreItem& item = items[i].base;
    // Atlas cells are filled row by row: with 3 columns, item 7 takes column 1 of row 2.
    item.atlasColumn = static_cast<int32_t>(i % static_cast<uint32_t>(columns));
    item.atlasRow = static_cast<int32_t>(i / static_cast<uint32_t>(columns));
    item.enabled = 1;
    // Text and atlas cell follow the item's position, not its level, so a changed index list must
    // keep the order of the strings and the atlas.
    SetItemText(&item, m_pStrings->GetString(static_cast<int32_t>(i)), true, &largest);
  }
  if (Failed(CMoreBase::Load(language, reservedHeight))) return RESULT_FAILED;
  char16_t key[64];
  StringPrintf(key, 64, u"MORE_BONUS_TEXTURE_FILE_NAME_%s", pelago::names::kPlatformCode);
  if (Failed(LoadAtlas(kSection, key, u"more_bonus.png"))) return RESULT_FAILED;
  return LayoutPages(count, static_cast<uint32_t>(columns), static_cast<uint32_t>(rows), largest, reservedHeight,
                     GetGameData(m_pWorld)->GridLayoutBonus);
}

TResult CMoreBonus::ReadParam_ItemIndex(char16_t* list, int32_t* levels, uint32_t count) {
  const auto* world = dynamic_cast<const CPelagoWorld*>(m_pWorld->world);
  if (world == nullptr) return RESULT_FAILED;
  uint32_t entry = 0;
  for (char16_t* token = list; *token != 0;) {
    char16_t* end = token;
    while (*end != 0 && *end != u' ') ++end;
    // At the last token next stays on the terminator, which ends the loop. A second space in a row
    // makes an empty token and is not skipped.
    char16_t* next = *end != 0 ? end + 1 : end;
    *end = 0;
    // Saturated, so that no number wraps around to a level; taken unsigned, so that 0 and the
    // negative numbers name none either.
    const uint32_t level = static_cast<uint32_t>(StringToLong(token)) - 1;
    // Both bounds are tested before level is used as an index and entry is written to. "12" gives
    // level 11, and "0" wraps to the largest unsigned value and fails.
    if (entry >= count || level >= world->m_LevelCount) {
      LogPrint(m_pWorld->logPath, kNoLog,
               u"# CMoreBonus::ReadParam_ItemIndex error: invalid index (\"%s\") in \"MORE_BONUS_INDEX_LIST\"!!!\n",
               token);
      return RESULT_FAILED;
    }
    if (!IsMiniGameLevel(world->m_ppLevels[level])) {
      LogPrint(m_pWorld->logPath, kNoLog,
               u"# CMoreBonus::ReadParam_ItemIndex error: invalid index (\"%s\") in \"MORE_BONUS_INDEX_LIST\" this "
               u"referenced index level is not a mini game!!!\n",
               token);
      return RESULT_FAILED;
    }
    levels[entry++] = static_cast<int32_t>(level);
    token = next;
  }
  return RESULT_OK;
}

void CMoreBonus::Update() {
  ShowGridNavigation();
  // Cleared first, because a picked thumbnail returns before the buttons are read and an old close
  // press would otherwise still be reported.
  m_PressedButton = kNavNone;
  const int32_t picked = PickedItem();
  if (picked >= 0) {
    PlayMenuSound();
    if (auto* world = dynamic_cast<CPelagoWorld*>(m_pWorld->world)) world->ReplayLevel(GetBonusItem(picked)->level);
    return;
  }
  TurnPage(PressedNavigation());
}

void CMoreBonus::Render() {
  RenderBlackLayer();
  if (m_pRoot != nullptr) m_pRoot->Draw(0);
  if (m_pNavigation != nullptr) m_pNavigation->RenderButtons();
}
