#pragma once
// The screen of the maker's other games: thumbnails in pages; a click on one opens its
// description, in pages of its own, and the grid comes back after the description's last page.
#include <cstdint>

#include "Pelago/GameData.h"
#include "Pelago/MoreBase.h"

class CMenus;
class CPelagoWorld;
class CPopupText;

// Units of an entry's application name, terminator included.
constexpr size_t kMoreGamesNameUnits = 32;

struct MoreGamesItem {
  MoreItem base;
  char16_t appName[kMoreGamesNameUnits];
  char16_t webAddress[kGameUrlUnits];  // empty: no visit button
};

class CMoreGames : public CMoreBase {
 public:
  using CMoreBase::CMoreBase;
  // Deletes the description.
  ~CMoreGames() override;

  using CMoreBase::Load;
  // The strings, the entries of the settings and the more-games list (the game itself is never
  // shown), the description, the base's load, the atlas and the pages.
  TResult Load(int32_t language, float reservedHeight) override;
  TResult Release() override;
  void Update() override;
  void Render() override;
  MoreItem* GetItem(uint32_t i) override { return &static_cast<MoreGamesItem*>(m_pItems)[i].base; }
  const MoreGamesItem* GetGamesItem(uint32_t i) const { return &static_cast<const MoreGamesItem*>(m_pItems)[i]; }
  // The strings of the language now loaded, and an open description from them; the old ones
  // stay when the new cannot be read.
  void ReloadDetailText();

  // The item whose description is shown, -1 in the grid.
  int32_t GetDetailItem() const { return m_DetailItem; }
  const CPopupText* GetDetailText() const { return m_pDetailText; }

 private:
  // One entry (number from 1) into item number - 1; false when it is not shown.
  bool ReadEntry(uint32_t number, MoreGamesItem* item, C3DVector2* largest);
  void OpenDetail(int32_t item);
  void UpdateDetail(int32_t button);
  // The world, the menu dialog holding the in-game buttons, or null without them.
  CPelagoWorld* World() const;
  CMenus* InGameButtons() const;
  // The in-game buttons of mask shown and updated; answers the one clicked, kNoInGameButton
  // without the menu dialog.
  int32_t UpdateInGameButtons(uint32_t mask);
  // The menu sound and the page asked for, with its leave-the-game question.
  void VisitPage(const char16_t* address);

  int32_t m_DetailItem = -1;
  CPopupText* m_pDetailText = nullptr;
};
