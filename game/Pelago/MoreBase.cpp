/*
 * Lays out a list of items as pages of thumbnails with text, and handles turning pages and picking
 * an item. The calls build on each other: AllocateItems sets the item count, Load sizes the
 * thumbnail object by it and creates the root container, SetItemText gathers the largest text
 * size, and LayoutPages uses such a size to build one container per page under the root. Container
 * ids tie it together: an item's id is its index, and page ids start at the item count, which is
 * how ShowPage finds pages and PickedItem tells items from pages. Release undoes this and allows a
 * new start.
 */
#include "Pelago/MoreBase.h"

#include "Font/Font.h"
#include "Menus/MenusManager.h"
#include "Pelago/Background.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Strings/StringsManager.h"
#include "Strings/StringsRaw.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

namespace {

constexpr uint32_t kNoId = static_cast<uint32_t>(-1);
constexpr uint32_t kThumbnailKindFlags = 0x28010;
constexpr uint32_t kThumbnailRenderFlags = 0x20C29;
constexpr uint32_t kAtlasCacheFlags = 1;
constexpr uint32_t kAtlasCacheKey = 0x52;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kShadowColor = 0x7F000000;
// A fraction of the thumbnail's half size: with a half width of 64 the shadow moves by 9.6.
constexpr float kShadowShift = 0.15f;
constexpr uint16_t kItemTextFormat = 260;
constexpr float kColumnSpacing = 1.25f;
constexpr float kRowSpacing = 1.1f;
constexpr uint8_t kNoLog = 0;
constexpr uint8_t kOpaque = 255;

// How many pitches fit in length: at least 1, at most most (also for a pitch of 0 or less, and
// for no length at all).
uint32_t FittingCount(float length, float pitch, uint32_t most) {
  const float fit = pitch > 0.0f ? length / pitch : 0.0f;
  if (!(fit >= 1.0f)) return 1;
  // The limit is compared as a float before the cast, so a huge fit cannot overflow. A length of
  // 800 and a pitch of 250 give 3.2, so 3.
  return fit >= static_cast<float>(most) ? most : static_cast<uint32_t>(fit);
}

}  // namespace

// The thumbnails and containers go back to the engine in Release, not here.
CMoreBase::~CMoreBase() {
  MemoryFree(m_pItems, __FILE__, __LINE__);
  if (m_pStrings != nullptr) {
    m_pStrings->Release();
    delete m_pStrings;
  }
}

TResult CMoreBase::Load(int32_t language, float reservedHeight) {
  (void)language;
  (void)reservedHeight;
  C3DEngine* renderer = RendererOf(m_pWorld);
  // A second Load is refused until Release has cleared the thumbnails.
  if (renderer == nullptr || m_pThumbnails != nullptr) return RESULT_FAILED;
  m_pThumbnails = renderer->CreateObject(kThumbnailKindFlags, kThumbnailRenderFlags);
  // Each item gets four vertices, so AllocateItems has to come first. What was created before a
  // failure stays in the members for Release to delete.
  if (m_pThumbnails == nullptr || Failed(m_pThumbnails->Create(m_ItemCount, 4 * m_ItemCount, 4 * m_ItemCount))) {
    return RESULT_FAILED;
  }
  m_pRoot = renderer->CreateContainer(kNoId, 0);
  return m_pRoot != nullptr ? RESULT_OK : RESULT_FAILED;
}

TResult CMoreBase::Release() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer != nullptr) {
    if (m_pThumbnails != nullptr) renderer->DeleteObject(m_pThumbnails);
    if (m_pRoot != nullptr) renderer->DeleteContainer(m_pRoot);
  }
  // Clearing the pointers and counts lets AllocateItems and Load run again, and keeps the
  // destructor from freeing the same memory twice.
  m_pThumbnails = nullptr;
  m_pRoot = nullptr;
  if (m_pStrings != nullptr) {
    m_pStrings->Release();
    delete m_pStrings;
    m_pStrings = nullptr;
  }
  MemoryFree(m_pItems, __FILE__, __LINE__);
  m_pItems = nullptr;
  m_ItemCount = 0;
  m_PageCount = 0;
  m_CurrentPage = 0;
  return RESULT_OK;
}

TResult CMoreBase::AllocateItems(uint32_t count, size_t size) {
  // The size is the bytes per item. An array already held is refused, since replacing it would
  // lose the old one.
  if (count == 0 || count > kMaxMoreItems || m_pItems != nullptr) return RESULT_FAILED;
  // Zeroed memory leaves enabled at 0, so items not filled in are skipped by the layout.
  m_pItems = MemoryCalloc(count, size, __FILE__, __LINE__);
  if (m_pItems == nullptr) return RESULT_FAILED;
  m_ItemCount = count;
  return RESULT_OK;
}

TResult CMoreBase::LoadStrings(int32_t language, const char16_t* part, const char16_t* missingLine) {
  auto* world = dynamic_cast<CPelagoWorld*>(m_pWorld->world);
  char16_t* path = m_pWorld->workName;
  if (world == nullptr || !world->TextFilePath(language, part, path, kWorldTextUnits)) return RESULT_FAILED;
  CUtilsStream* stream = world->OpenRawStream(path, 1);
  if (stream == nullptr) {
    if (missingLine != nullptr) LogPrint(m_pWorld->logPath, kNoLog, missingLine, path);
    return RESULT_FAILED;
  }
  m_pStrings = new CStringsRaw(m_pWorld);
  // The stream is closed and deleted whether or not loading worked; after a failed load m_pStrings
  // stays set until Release.
  const TResult loaded = m_pStrings != nullptr ? m_pStrings->Load(stream) : RESULT_FAILED;
  stream->Close();
  delete stream;
  return loaded;
}

// The largest size never shrinks here, so passing one variable along for each item gives the text
// size LayoutPages needs for its pitch.
void CMoreBase::SetItemText(MoreItem* item, const char16_t* text, bool lineFeed, C3DVector2* largest) const {
  // One unit stays free for the line feed below.
  StringCopy(item->text, kMoreItemTextUnits - 1, text);
  const auto* world = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  char16_t bar = u'|';
  if (world != nullptr && world->m_pStringsManager != nullptr) {
    // The unit to look for is what the strings manager turns a bar into, or a plain bar without a
    // manager.
    char16_t symbol[2] = {bar, 0};
    world->m_pStringsManager->SymbolsToText(symbol);
    bar = symbol[0];
  }
  for (char16_t* unit = item->text; *unit != 0; ++unit) {
    if (*unit == bar) *unit = u'\n';
  }
  const GameTextStyles& styles = GetGameData(m_pWorld)->TextStyles;
  if (world != nullptr && world->m_pMainFont != nullptr) {
    const C3DVector3 size = world->m_pMainFont->MeasureText(item->text, styles.moreGamesWidth, styles.moreGamesHeight);
    if (size.x > largest->x) largest->x = size.x;
    if (size.y > largest->y) largest->y = size.y;
  }
  // Added after measuring, so the extra line does not enlarge the pitch.
  if (lineFeed && item->text[0] != 0) StringAppend(item->text, kMoreItemTextUnits, u"\n");
}

TResult CMoreBase::LoadAtlas(const char16_t* section, const char16_t* key, const char16_t* defaultName) {
  const auto* world = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  const uint8_t kind = world != nullptr ? static_cast<uint8_t>(world->m_sourceSelector & 0xF) : 0;
  return AutoLoad3DObjectTextureFromParam(kind, m_pThumbnails, kAtlasCacheFlags, kAtlasCacheKey, 0, section, key,
                                          defaultName, m_pWorld->gameParameters, m_pWorld);
}

TResult CMoreBase::LayoutPages(uint32_t count, uint32_t atlasColumns, uint32_t atlasRows, C3DVector2 textSize,
                               float reservedHeight, const int32_t atlasPixels[2]) {
  if (m_ItemCount == 0) return RESULT_OK;
  if (atlasColumns == 0 || atlasRows == 0 || m_pThumbnails == nullptr || m_pRoot == nullptr) return RESULT_FAILED;
  const CGameData* game = GetGameData(m_pWorld);
  const float du = 1.0f / static_cast<float>(atlasColumns);
  const float dv = 1.0f / static_cast<float>(atlasRows);
  const float scale = game->LayoutFactor[2];
  // Half the size of one atlas cell on the screen: 512 pixels in 4 columns at a scale of 1 give
  // 128 / 2 = 64.
  const float hw = scale * (static_cast<float>(atlasPixels[0]) / static_cast<float>(atlasColumns)) / 2.0f;
  const float hh = scale * (static_cast<float>(atlasPixels[1]) / static_cast<float>(atlasRows)) / 2.0f;

  m_pThumbnails->Lock();
  for (uint32_t i = 0; i < m_ItemCount; ++i) {
    const MoreItem* item = GetItem(i);
    if (item->enabled != 0) {
      const float u0 = static_cast<float>(item->atlasColumn) * du;
      const float v0 = static_cast<float>(item->atlasRow) * dv;
      const uint32_t v = 4 * i;
      // The quad is centred on the origin, so the container's position is the thumbnail's centre
      // and one group serves both shadow and picture.
      m_pThumbnails->SetVertex(v, -hw, -hh, 0.0f, kWhite, u0, v0, 0.0f, 0.0f, 0.0f, 0);
      m_pThumbnails->SetVertex(v + 1, hw, -hh, 0.0f, kWhite, u0 + du, v0, 0.0f, 0.0f, 0.0f, 0);
      m_pThumbnails->SetVertex(v + 2, -hw, hh, 0.0f, kWhite, u0, v0 + dv, 0.0f, 0.0f, 0.0f, 0);
      m_pThumbnails->SetVertex(v + 3, hw, hh, 0.0f, kWhite, u0 + du, v0 + dv, 0.0f, 0.0f, 0.0f, 0);
    }
    // Disabled items get a group as well, which keeps group numbers equal to item indexes.
    SetQuadGroup(m_pThumbnails, i);
  }
  m_pThumbnails->Unlock(1);

  // The pages are laid out on the screen, whatever the game's default size.
  const float width = static_cast<float>(m_pWorld->virtualWidth);
  const float height = static_cast<float>(m_pWorld->virtualHeight);
  const float textHeight = game->TextStyles.moreGamesHeight;
  const float pitchX = (2.0f * hw > textSize.x ? 2.0f * hw : textSize.x) * kColumnSpacing;
  const float pitchY = (textHeight * 0.5f + 2.0f * hh + textSize.y) * kRowSpacing;
  // A pitch of 0 (no atlas size, no text) still lays out one item a page.
  m_Columns = FittingCount(width, pitchX, m_ItemCount);
  m_Rows = FittingCount(height - reservedHeight, pitchY, m_ItemCount);
  const uint64_t perPage = static_cast<uint64_t>(m_Columns) * m_Rows;
  // Rounded up: 7 items at 6 a page give (7 + 5) / 6 = 2 pages, and a count of 0 gives none.
  m_PageCount = static_cast<uint32_t>((count + perPage - 1) / perPage);

  C3DEngine* renderer = RendererOf(m_pWorld);
  uint32_t next = 0;  // the next item the walk looks at
  uint32_t left = count;
  const C3DVector2 halfSize = {hw, hh};
  for (uint32_t p = 0; p < m_PageCount; ++p) {
    // With 10 items the pages get ids 10, 20 and so on, above the item ids 0 to 9.
    C3DContainer* page = renderer->CreateContainer((p + 1) * m_ItemCount, 0);
    if (page == nullptr) return RESULT_FAILED;
    if (Failed(m_pRoot->AddChild(page, 1))) {
      renderer->DeleteContainer(page);
      return RESULT_FAILED;
    }
    const uint32_t n = left < perPage ? left : static_cast<uint32_t>(perPage);
    left -= n;
    uint32_t k = 0;
    uint32_t l = 0;
    for (uint32_t placed = 0; placed < n; ++placed) {
      while (next < m_ItemCount && GetItem(next)->enabled == 0) ++next;
      // Fewer items enabled than counted: the page ends with the array.
      if (next == m_ItemCount) break;
      const float x = static_cast<float>(k) * pitchX;
      const float y = static_cast<float>(l) * pitchY - textHeight / 2.0f;
      // The half extents stop half a text height short of the half pitch, which leaves a gap of
      // one text height between neighbouring boxes.
      if (!AddItemContainer(page, next, x, y, pitchX / 2.0f - textHeight / 2.0f, pitchY / 2.0f - textHeight / 2.0f,
                            halfSize)) {
        return RESULT_FAILED;
      }
      ++next;
      // Both k and l are back at 0 when the page is full, and the centring below reads that as no
      // shift.
      if (++k == m_Columns) {
        k = 0;
        if (++l == m_Rows) l = 0;
      }
    }
    float x = (width - static_cast<float>(m_Columns - 1) * pitchX) / 2.0f;
    // The grid is centred in the height that remains after reservedHeight, so the reserved band
    // lies at the high y end.
    float y = (height - static_cast<float>(m_Rows - 1) * pitchY) / 2.0f - reservedHeight / 2.0f;
    // In a grid of 3 columns and 2 rows, two items leave k at 2 and l at 0: 2 columns and 1 row
    // are used, and the page shifts by half a pitch both ways. Four items reach the second row, so
    // no shift is made.
    const uint32_t usedColumns = l != 0 ? m_Columns : k;
    const uint32_t usedRows = l + (k != 0 ? 1 : 0);
    if (usedColumns != 0) x += static_cast<float>(m_Columns - usedColumns) * pitchX / 2.0f;
    if (usedRows != 0) y += static_cast<float>(m_Rows - usedRows) * pitchY / 2.0f;
    page->SetPosition({x, y, 0.0f});
  }
  ShowPage(m_CurrentPage);
  return RESULT_OK;
}

// Builds one item: a container with the item's index as id, holding shadow, thumbnail and text.
// False means a step failed; what was attached by then stays under the page.
bool CMoreBase::AddItemContainer(C3DContainer* page, uint32_t index, float x, float y, float hitX, float hitY,
                                 C3DVector2 halfSize) {
  C3DEngine* renderer = RendererOf(m_pWorld);
  const auto attach = [renderer](C3DContainer* parent, C3DContainer* child) -> C3DContainer* {
    if (child == nullptr) return nullptr;
    if (Succeeded(parent->AddChild(child, 1))) return child;
    renderer->DeleteContainer(child);
    return nullptr;
  };
  C3DContainer* item = attach(page, renderer->CreateContainer(index, 0));
  if (item == nullptr) return false;
  item->SetPosition({x, y, 0.0f});
  const ContainerExtents box = {hitX, hitY, hitX, hitY};
  item->SetExtents(&box);
  auto* shadow = static_cast<C3DContainerObject*>(attach(item, renderer->CreateContainerObject(kNoId, 0)));
  if (shadow == nullptr) return false;
  shadow->SetObject(m_pThumbnails);
  shadow->SetGroup(static_cast<int32_t>(index));
  shadow->SetColor(kShadowColor, 0, 0);
  shadow->SetPosition({halfSize.x * kShadowShift, halfSize.y * kShadowShift, 0.0f});
  auto* thumbnail = static_cast<C3DContainerObject*>(attach(item, renderer->CreateContainerObject(kNoId, 0)));
  if (thumbnail == nullptr) return false;
  thumbnail->SetObject(m_pThumbnails);
  thumbnail->SetGroup(static_cast<int32_t>(index));
  auto* text = static_cast<C3DContainerText*>(attach(item, renderer->CreateContainerText(kNoId, 0)));
  if (text == nullptr) return false;
  const CGameData* game = GetGameData(m_pWorld);
  text->SetDrawCallback(PopupTextDrawCallback);
  text->SetUserData(m_pWorld->world);
  text->SetSize(game->TextStyles.moreGamesWidth, game->TextStyles.moreGamesHeight);
  text->SetFormat(kItemTextFormat);
  text->SetText(GetItem(index)->text);
  const float left = -static_cast<float>(m_pWorld->virtualWidth) / 2.0f;
  text->SetPosition({left, halfSize.y + game->TextStyles.moreGamesHeight / 2.0f, 0.0f});
  return true;
}

void CMoreBase::ShowPage(uint32_t page) {
  if (m_pRoot == nullptr) return;
  for (uint32_t p = 0; p < m_PageCount; ++p) {
    // The id is formed as in LayoutPages, so the two have to change together. A page number past
    // the last hides them all.
    if (C3DContainer* container = m_pRoot->FindById((p + 1) * m_ItemCount)) container->SetVisible(p == page ? 1 : 0);
  }
}

void CMoreBase::ShowGridNavigation() {
  if (m_pNavigation != nullptr) {
    m_pNavigation->HideButtons();
    const bool later = m_CurrentPage + 1 < m_PageCount;
    m_pNavigation->ShowButtons(m_CurrentPage != 0 ? 1 : 0, later ? 1 : 0, 1, 1);
    m_pNavigation->UpdateButtons();
  }
  if (m_pRoot != nullptr) m_pRoot->UpdateMatrix();
}

int32_t CMoreBase::PickedItem() const {
  const CWorldData* world = m_pWorld;
  if (m_pRoot == nullptr || world->mouseReleased[kMouseLeft] == 0) return -1;
  C3DContainer* atPress = m_pRoot->Pick({world->pressX, world->pressY});
  C3DContainer* atRelease = m_pRoot->Pick({world->mouseX, world->mouseY});
  // Press and release have to hit the same container, so dragging off an item picks nothing.
  if (atPress == nullptr || atPress != atRelease) return -1;
  // Only an item's own container names an item; a page's id lies beyond them.
  const uint32_t id = atPress->GetId() & kContainerIdMask;
  return id < m_ItemCount ? static_cast<int32_t>(id) : -1;
}

// True tells that the button was a page button, even when the first or last page stays; the sound
// plays then too.
bool CMoreBase::TurnPage(int32_t button) {
  if (button == kNavPrevious) {
    PlayMenuSound();
    if (m_CurrentPage != 0) --m_CurrentPage;
  } else if (button == kNavNextEx || button == kNavNext) {
    PlayMenuSound();
    // Compared without subtracting, so that no page at all stays on page 0.
    if (m_CurrentPage + 1 < m_PageCount) ++m_CurrentPage;
  } else {
    return false;
  }
  ShowPage(m_CurrentPage);
  if (m_pRoot != nullptr) m_pRoot->UpdateMatrix();
  return true;
}

int32_t CMoreBase::PressedNavigation() {
  // The button is stored because ClosePressed reads it, so this has to run before it in a frame.
  m_PressedButton = m_pNavigation != nullptr ? m_pNavigation->GetPressedButton(0) : kNavNone;
  return m_PressedButton;
}

bool CMoreBase::ClosePressed() const { return m_PressedButton == kNavCloseEx || m_PressedButton == kNavClose; }

void CMoreBase::RenderBlackLayer() const {
  const auto* world = dynamic_cast<const CPelagoWorld*>(m_pWorld->world);
  if (world != nullptr && world->m_pBackground != nullptr) world->m_pBackground->RenderBlackFade(kOpaque);
}

void CMoreBase::PlayMenuSound() {
  if (m_pNavigation != nullptr) m_pNavigation->PlayMenuSound();
}
