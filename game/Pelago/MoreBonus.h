#pragma once
// The replay screen: one thumbnail and text per mini-game of the story, in pages; a click on a
// thumbnail replays that mini-game on its own.
#include <cstdint>

#include "Pelago/MoreBase.h"

class CScreenLayeredLevelBase;

struct MoreBonusItem {
  MoreItem base;
  int32_t level;  // the level index the item replays
};

// Type codes 0xC002 to 0xC008 are the mini-games.
bool IsMiniGameLevel(const CScreenLayeredLevelBase* level);

class CMoreBonus : public CMoreBase {
 public:
  using CMoreBase::CMoreBase;
  ~CMoreBonus() override = default;

  using CMoreBase::Load;
  // The strings, the items of the story's mini-games with the index list's levels, the base's
  // load, the atlas and the pages.
  TResult Load(int32_t language, float reservedHeight) override;
  // The navigation buttons, then a click on a thumbnail (its mini-game replayed) or a page
  // change; a close button is kept for ClosePressed.
  void Update() override;
  void Render() override;
  MoreItem* GetItem(uint32_t i) override { return &static_cast<MoreBonusItem*>(m_pItems)[i].base; }
  const MoreBonusItem* GetBonusItem(uint32_t i) const { return &static_cast<const MoreBonusItem*>(m_pItems)[i]; }

  // The index list of the settings, numbers from 1 separated by single spaces, puts its level
  // indices into levels (count entries, the mini-games' defaults) from the first on. A token
  // that names no level or no mini-game, or one beyond count, fails with a log line; list is
  // cut into tokens in place.
  TResult ReadParam_ItemIndex(char16_t* list, int32_t* levels, uint32_t count);
};
