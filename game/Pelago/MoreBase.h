#pragma once
// The common base of the game's two full-screen lists (the mini-game replay screen and the other
// games): thumbnails cut from one atlas, each with a text under it, in pages of columns and rows
// centred on the design screen, one page shown at a time. The subclasses load the items, the
// atlas and the texts; the base builds the thumbnail mesh, the page containers and their layout,
// shows a page and turns the navigation buttons' previous and next into page changes.
//
// Containers: a page has the id (page + 1) x item count, an item its index, so that a picked
// container names its item.
#include <cstddef>
#include <cstdint>

#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoComponent.h"
#include "Tarnel3D/3DTypes.h"

class C3DContainer;
class C3DObject;
class CMenusManager;
class CStringsRaw;
struct CWorldData;

// Units of an item's text, terminator included.
constexpr size_t kMoreItemTextUnits = 260;
// More items than this are refused at load: page and item ids must stay distinct 24-bit ids.
constexpr uint32_t kMaxMoreItems = 256;

// The beginning every item record shares.
struct MoreItem {
  char16_t text[kMoreItemTextUnits];
  int32_t atlasColumn;
  int32_t atlasRow;
  uint8_t enabled;  // 0: not shown
};

class CMoreBase : public CPelagoComponent {
 public:
  // navigation: the menu dialog whose navigation buttons and sound the screen uses; may be null
  // (no buttons, no sound), not owned.
  CMoreBase(CWorldData* world, CMenusManager* navigation) : m_pWorld(world), m_pNavigation(navigation) {}
  // Frees the items and the strings table; the renderer's parts go in Release.
  ~CMoreBase() override;

  using CPelagoComponent::Load;
  // The thumbnail mesh of one quad per item and the root container. The subclasses load their
  // items first and then call it.
  virtual TResult Load(int32_t language, float reservedHeight);
  TResult Release() override;
  // Item i, i below the item count.
  virtual MoreItem* GetItem(uint32_t i) = 0;

  // The mesh groups and the pages for count enabled items. textSize is the largest item text,
  // atlasPixels the atlas's size in pixels; atlas columns and rows must not be 0.
  TResult LayoutPages(uint32_t count, uint32_t atlasColumns, uint32_t atlasRows, C3DVector2 textSize,
                      float reservedHeight, const int32_t atlasPixels[2]);
  // That page's container shown and every other hidden; a page that does not exist shows none.
  void ShowPage(uint32_t page);

  uint32_t GetItemCount() const { return m_ItemCount; }
  uint32_t GetCurrentPage() const { return m_CurrentPage; }
  uint32_t GetPageCount() const { return m_PageCount; }
  uint32_t GetColumns() const { return m_Columns; }
  uint32_t GetRows() const { return m_Rows; }
  C3DContainer* GetRoot() const { return m_pRoot; }
  // Whether this frame's update saw a close button (998 or 999) it did not use.
  bool ClosePressed() const;

 protected:
  // The navigation buttons shown for the current page: previous unless on the first, next while
  // a later page exists, and the close button; then their matrices and the root's.
  void ShowGridNavigation();
  // The item whose container lies under both the press and the release of this frame's left
  // click, or -1.
  int32_t PickedItem() const;
  // 995 turns to the previous page and 996 or 997 to the next, each with the menu sound, where
  // such a page exists; true when the button was one of them.
  bool TurnPage(int32_t button);
  // This frame's navigation button, kept for ClosePressed.
  int32_t PressedNavigation();
  void PlayMenuSound();
  // The black layer over the whole screen, which every view of the lists starts from.
  void RenderBlackLayer() const;
  // The strings table of the language and part (".morebonus") into m_pStrings; the path is
  // built in the world record's name buffer. A missing file issues missingLine (with the path
  // for its %s) when it is not null.
  TResult LoadStrings(int32_t language, const char16_t* part, const char16_t* missingLine);
  // The item's text: bars made line feeds, cut to the field with room for the line feed that
  // lineFeed appends to a text that is not empty; the largest measured size kept in *largest.
  void SetItemText(MoreItem* item, const char16_t* text, bool lineFeed, C3DVector2* largest) const;
  // Items of size bytes each, zero-filled, count of them; RESULT_FAILED when count is 0 or above
  // kMaxMoreItems or out of memory.
  TResult AllocateItems(uint32_t count, size_t size);
  // The atlas named by key of section (defaultName without one) put on the thumbnail mesh.
  TResult LoadAtlas(const char16_t* section, const char16_t* key, const char16_t* defaultName);

  CWorldData* m_pWorld;
  CMenusManager* m_pNavigation;
  C3DObject* m_pThumbnails = nullptr;
  void* m_pItems = nullptr;
  uint32_t m_ItemCount = 0;
  uint32_t m_CurrentPage = 0;
  uint32_t m_PageCount = 0;
  uint32_t m_Columns = 0;
  uint32_t m_Rows = 0;
  int32_t m_PressedButton = kNavNone;
  C3DContainer* m_pRoot = nullptr;
  CStringsRaw* m_pStrings = nullptr;

 private:
  // Item index's container at (x, y) with its hit box, its shadow, thumbnail and text, added to
  // page; false when any part cannot be made.
  bool AddItemContainer(C3DContainer* page, uint32_t index, float x, float y, float hitX, float hitY,
                        C3DVector2 halfSize);
};
