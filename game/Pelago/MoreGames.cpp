/*
 * Shows other games as a grid of thumbnails and, after a click, the description of one of them.
 * m_DetailItem decides which view a frame updates and draws: -1 is the grid, otherwise it is the
 * item described. Loading reads the entries from two parameter stores, creates the description
 * text and then lets the base build the mesh and pages. Items keep their settings position even
 * when hidden, since the description strings are found by that index.
 */
#include "Pelago/MoreGames.h"

#include "Menus/MenusManager.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Strings/StringsManager.h"
#include "Strings/StringsRaw.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/shell/WebAddress.h"

namespace {

constexpr char16_t kSection[] = u"MORE_GAMES";
constexpr char16_t kBlankText[] = u"                  ";  // 18 spaces: the text under a thumbnail only reserves room
constexpr size_t kKeyUnits = 64;
// One unit more than an address may have, so that a longer one is seen and not cut.
constexpr size_t kAddressReadUnits = platform::kMaxWebAddress + 2;
constexpr uint8_t kNoLog = 0;
// The in-game buttons the grid and a described entry offer: the scores page's, the platform's.
constexpr uint32_t kWebScoresButtonMask = 2;
constexpr uint32_t kPlatformButtonMask = 0x10;

// A web address with nothing in it the desktop's handler could take for a second argument.
bool IsWholeWebAddress(const char16_t* address) {
  // The space test is made here, ahead of the platform's own check of the address.
  for (const char16_t* unit = address; *unit != 0; ++unit) {
    if (*unit == u' ') return false;
  }
  return platform::IsWebAddress(address);
}

// Whether the name equals the 8-bit application name unit for unit.
bool SameName(const char16_t* name, const char* appName) {
  for (; *name != 0 && *appName != 0; ++name, ++appName) {
    // The cast keeps bytes above 0x7F positive. Where char is signed, 0xE9 would otherwise compare
    // as -23 and never equal the unit 0xE9.
    if (*name != static_cast<unsigned char>(*appName)) return false;
  }
  // The loop stops at the shorter name, so both must have ended here; a name that only begins like
  // the other does not match.
  return *name == 0 && *appName == 0;
}

}  // namespace

// Release sets the pointer to null, so after it this delete does nothing.
CMoreGames::~CMoreGames() { delete m_pDetailText; }

TResult CMoreGames::Load(int32_t language, float reservedHeight) {
  if (Failed(LoadStrings(language, u".moregames", u"# CMoreGames::Load failed! \"%s\" is missing !!!\n"))) {
    return RESULT_FAILED;
  }
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  const int32_t columns = store->GetInt(kSection, u"MORE_GAMES_ROW_COUNT", 0);
  const int32_t rows = store->GetInt(kSection, u"MORE_GAMES_LINE_COUNT", 0);
  const int32_t count = store->GetInt(kSection, u"MORE_GAMES_COUNT", 0);
  // The signs are tested before the casts, which would turn a negative number into a huge unsigned
  // one.
  if (columns <= 0 || rows <= 0 || count <= 0 || Failed(AllocateItems(static_cast<uint32_t>(count), sizeof(MoreGamesItem)))) {
    return RESULT_FAILED;
  }
  uint32_t shown = 0;
  C3DVector2 largest = {0.0f, 0.0f};
  auto* items = static_cast<MoreGamesItem*>(m_pItems);
  // Entries are numbered from 1 and items from 0. A hidden entry keeps its slot, so only the shown
  // ones are counted for LayoutPages: five entries with two hidden give 3.
  for (uint32_t i = 0; i < m_ItemCount; ++i) shown += ReadEntry(i + 1, &items[i], &largest) ? 1 : 0;

  const GameTextStyles& styles = GetGameData(m_pWorld)->TextStyles;
  m_pDetailText = new CPopupText(m_pWorld);
  if (m_pDetailText == nullptr || Failed(m_pDetailText->Create(styles.moreGamesWidth, styles.moreGamesHeight)) ||
      Failed(CMoreBase::Load(language, reservedHeight))) {
    return RESULT_FAILED;
  }
  char16_t key[kKeyUnits];
  StringPrintf(key, kKeyUnits, u"MORE_GAMES_TEXTURE_FILE_NAME_%s", pelago::names::kPlatformCode);
  if (Failed(LoadAtlas(kSection, key, u"more_games.png"))) return RESULT_FAILED;
  return LayoutPages(shown, static_cast<uint32_t>(columns), static_cast<uint32_t>(rows), largest, reservedHeight,
                     GetGameData(m_pWorld)->GridLayoutGames);
}

// Whether an entry is offered and its address come from the more-games list, while the atlas cell
// and the application name come from the game's own store. An entry that is not enabled returns at
// once and leaves its item zero-filled, which means not shown.
bool CMoreGames::ReadEntry(uint32_t number, MoreGamesItem* item, C3DVector2* largest) {
  const CGameData* game = GetGameData(m_pWorld);
  CUtilsParametersBase* list = game->pMoreGamesParams;
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  char16_t key[kKeyUnits];
  StringPrintf(key, kKeyUnits, u"MORE_GAMES_%d_ENABLE", static_cast<int32_t>(number));
  if (list == nullptr || !list->GetBool(kSection, key, false)) return false;
  StringPrintf(key, kKeyUnits, u"MORE_GAMES_%d_ROW", static_cast<int32_t>(number));
  // The ROW key holds the atlas column and the LINE key the atlas row.
  item->base.atlasColumn = store->GetInt(kSection, key, 0);
  StringPrintf(key, kKeyUnits, u"MORE_GAMES_%d_LINE", static_cast<int32_t>(number));
  item->base.atlasRow = store->GetInt(kSection, key, 0);
  StringPrintf(key, kKeyUnits, u"MORE_GAMES_%d_APP_NAME", static_cast<int32_t>(number));
  store->GetString(kSection, key, u"", item->appName, kMoreGamesNameUnits);

  const auto* world = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  char16_t blank[sizeof kBlankText / sizeof kBlankText[0]];
  // SymbolsToText gets a writable copy, as the constant itself must not be changed.
  StringCopy(blank, sizeof kBlankText / sizeof kBlankText[0], kBlankText);
  if (world != nullptr && world->m_fontKind == kFontKindCharset && world->m_pStringsManager != nullptr) {
    world->m_pStringsManager->SymbolsToText(blank);
  }
  SetItemText(&item->base, blank, false, largest);

  // The address reaches the desktop's handler: anything but a whole web address is dropped.
  char16_t address[kAddressReadUnits] = {};
  StringPrintf(key, kKeyUnits, u"MORE_GAMES_%d_URL", static_cast<int32_t>(number));
  list->GetString(kSection, key, u"", address, kAddressReadUnits);
  if (address[0] != 0 && !IsWholeWebAddress(address)) {
    LogPrint(m_pWorld->logPath, kNoLog, u"# CMoreGames::Load: %s is not a web address, the entry has no page\n", key);
    // Only the address is dropped: the entry stays in the grid, and its description has no visit
    // button.
    address[0] = 0;
  }
  StringCopy(item->webAddress, kGameUrlUnits, address);
  // An entry that carries the running game's own name is disabled here, so one list can serve
  // several games.
  item->base.enabled = SameName(item->appName, game->AppName8) ? 0 : 1;
  return item->base.enabled != 0;
}

TResult CMoreGames::Release() {
  // The base's result is kept until the end, so that the description is freed even when the base
  // fails.
  const TResult base = CMoreBase::Release();
  if (m_pDetailText != nullptr) {
    const TResult detail = m_pDetailText->Release();
    delete m_pDetailText;
    m_pDetailText = nullptr;
    if (Failed(detail)) return RESULT_FAILED;
  }
  m_DetailItem = -1;
  return Failed(base) ? RESULT_FAILED : RESULT_OK;
}

CPelagoWorld* CMoreGames::World() const { return dynamic_cast<CPelagoWorld*>(m_pWorld->world); }

CMenus* CMoreGames::InGameButtons() const {
  const CPelagoWorld* world = World();
  return world != nullptr ? world->m_pMenuDialog : nullptr;
}

int32_t CMoreGames::UpdateInGameButtons(uint32_t mask) {
  CMenus* buttons = InGameButtons();
  if (buttons == nullptr) return kNoInGameButton;
  // Hiding first removes the buttons of the other view, so exactly those of mask remain; a mask of
  // 0 leaves none. The click is read after the update.
  buttons->HideInGameButtons();
  if (mask != 0) buttons->ShowMenuButtons(mask);
  buttons->UpdateInGameButtons();
  return buttons->GetClickedButton();
}

void CMoreGames::VisitPage(const char16_t* address) {
  PlayMenuSound();
  if (CPelagoWorld* world = World()) world->OpenUrl(address);
}

void CMoreGames::Update() {
  if (m_DetailItem != -1) {
    // An open description takes the whole frame. Its button does not go through PressedNavigation,
    // so m_PressedButton keeps the kNavNone set when the thumbnail was picked, and ClosePressed
    // does not react to the description's buttons.
    UpdateDetail(m_pNavigation != nullptr ? m_pNavigation->GetPressedButton(0) : kNavNone);
    return;
  }
  // The click is fetched here but used last, after a picked thumbnail and a page change, so one
  // frame performs one action.
  const int32_t clicked = UpdateInGameButtons(kWebScoresButtonMask);
  ShowGridNavigation();
  m_PressedButton = kNavNone;
  const int32_t picked = PickedItem();
  if (picked >= 0) {
    PlayMenuSound();
    OpenDetail(picked);
    return;
  }
  if (TurnPage(PressedNavigation())) return;
  if (GetGameData(m_pWorld)->WebLinksEnabled != 0 && clicked == kButtonWebScores) {
    VisitPage(GetGameData(m_pWorld)->WebSiteUrl);
  }
}

void CMoreGames::OpenDetail(int32_t item) {
  if (m_pDetailText == nullptr || m_pStrings == nullptr) return;
  m_DetailItem = item;
  // The descriptions are the odd strings of the table: item 0 uses string 1 and item 3 uses string
  // 7.
  m_pDetailText->SetText(-1, m_pStrings->GetString(2 * item + 1));
  m_pDetailText->LayoutPage(true);
  // This sets up the description's buttons in the frame that opens it, before Render draws them.
  // kNavNone keeps the opening click from also turning a page.
  UpdateDetail(kNavNone);
}

void CMoreGames::UpdateDetail(int32_t button) {
  const char16_t* address = GetGamesItem(static_cast<uint32_t>(m_DetailItem))->webAddress;
  // The visit button is offered only when the entry kept an address.
  const int32_t clicked = UpdateInGameButtons(address[0] != 0 ? kPlatformButtonMask : 0);
  if (m_pNavigation != nullptr) {
    m_pNavigation->HideButtons();
    // The first flag shows the previous button, which has no use on the first page.
    m_pNavigation->ShowButtons(m_pDetailText->IsPastFirstPage() ? 1 : 0, 1, 0, 0);
    m_pNavigation->UpdateButtons();
  }
  // The offset is negative: a design height of 768 with the bottom line at 688 gives -80.
  const float textY = -HeightBelowBottomLine(m_pWorld);
  // An answer of kNavNext means the reader went past the last page, so the grid returns. The else
  // keeps a visit from starting in that same frame.
  if (m_pDetailText->UpdateInput(button, textY) == kNavNext) {
    m_DetailItem = -1;
  } else if (clicked == kButtonPlatform && address[0] != 0) {
    VisitPage(address);
  }
}

void CMoreGames::Render() {
  // The layer comes first, since it would cover anything drawn before it.
  RenderBlackLayer();
  if (m_DetailItem == -1) {
    if (m_pRoot != nullptr) m_pRoot->Draw(0);
  } else if (m_pDetailText != nullptr) {
    m_pDetailText->RenderBackdrop(false, false, false);
    m_pDetailText->Render();
  }
  if (m_pNavigation != nullptr) m_pNavigation->RenderButtons();
  if (CMenus* buttons = InGameButtons()) buttons->RenderInGameButtons();
}

void CMoreGames::ReloadDetailText() {
  if (m_pDetailText == nullptr) return;
  // The description came from this screen's own table, which the text cannot read again: the
  // table of the language now loaded takes its place, and an open description is set anew.
  const auto* world = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  if (world == nullptr || world->m_pStringsManager == nullptr) return;
  CStringsRaw* previous = m_pStrings;
  // The old table is put aside and the member cleared, so whatever a failed load leaves in
  // m_pStrings belongs to the new attempt and can be freed before the old table is put back.
  m_pStrings = nullptr;
  if (Failed(LoadStrings(world->m_pStringsManager->m_language, u".moregames", nullptr))) {
    if (m_pStrings != nullptr) {
      m_pStrings->Release();
      delete m_pStrings;
    }
    m_pStrings = previous;
    return;
  }
  if (previous != nullptr) {
    previous->Release();
    delete previous;
  }
  if (m_DetailItem == -1) return;
  m_pDetailText->SetText(-1, m_pStrings->GetString(2 * m_DetailItem + 1));
  m_pDetailText->LayoutPage(true);
}
