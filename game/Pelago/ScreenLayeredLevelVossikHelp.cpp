// The help pages of the hidden-object scene: which pages apply to it, their texts and the live
// pictures of the interface parts they explain.
#include "Font/Font.h"
#include "Pelago/Background.h"
#include "Pelago/Flashlight.h"
#include "Pelago/GameData.h"
#include "Pelago/GameString.h"
#include "Pelago/Hint.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/ScreenLayeredTooltipSimple.h"
#include "Pelago/Toolbar.h"

namespace {

// Sizes the entry table below and is the highest page ShowHelpPage accepts, so a new page needs an
// entry there too.
constexpr int32_t kPageCount = 14;
// The tutorial table's entry of each page's text, pages 1 to 14.
constexpr int32_t kPageEntries[kPageCount] = {2, 4, 5, 0, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17};
// Page 3 on the touch hosts, and the toolbar's string of page 2.
constexpr int32_t kTouchPageEntry = 6;
constexpr int32_t kToolbarStringEntry = 3;
// The help ids with pages of their own, and the page whose skip hides each.
constexpr int32_t kLookHelp = 1;
constexpr int32_t kLightHelp = 3;
constexpr int32_t kInventoryHelp = 4;
constexpr int32_t kButtonCells = 5;
constexpr uint32_t kCentred = 4;
constexpr int32_t kTimerSeconds = 99;

bool IsTouchPlatform(int32_t platform) { return platform == 3 || platform == 4 || platform == 6; }

}  // namespace

// Byte 0 switches the help off as a whole, while the bytes from 1 up belong to single help ids.
// Without a world or a byte the help counts as on.
bool CScreenLayeredLevelVossik::HelpIsOff() const {
  const CPelagoWorld* world = PelagoWorld();
  const uint8_t* help = world != nullptr ? world->HelpSeenByte(0) : nullptr;
  return help != nullptr && *help != 0;
}

// Returns the first help that is unseen and whose page applies right now, in the order look,
// light, inventory, or 0 for none. A help whose page is skipped is not used up: it can still come
// up later, once the scene meets its condition.
int32_t CScreenLayeredLevelVossik::GetHelpId() {
  const CPelagoWorld* world = PelagoWorld();
  if (world == nullptr || HelpIsOff()) return 0;
  auto unseen = [&](int32_t id, int32_t page) {
    // A missing byte counts as seen, so no help is offered that could not be recorded.
    const uint8_t* seen = world->HelpSeenByte(id);
    return seen != nullptr && *seen == 0 && !IsHelpPageSkipped(page);
  };
  if (unseen(kLookHelp, 3)) return kLookHelp;
  if (unseen(kLightHelp, 5)) return kLightHelp;
  if (unseen(kInventoryHelp, 8)) return kInventoryHelp;
  return 0;
}

// Forms a range with GetLastHelpPage, and the two switches must be changed together. Id 1 covers
// pages 3 to 4, id 2 only page 4, ids 3 and 4 one page each, and any other id the whole run from 1
// to 14.
int32_t CScreenLayeredLevelVossik::GetFirstHelpPage() {
  switch (m_HelpPagerId) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    case 4: return 8;
    default: return 1;
  }
}

int32_t CScreenLayeredLevelVossik::GetLastHelpPage() {
  switch (m_HelpPagerId) {
    case 1:
    case 2: return 4;
    case 3: return 5;
    case 4: return 8;
    default: return kPageCount;
  }
}

// Decides both which pages the pager leaves out and, through GetHelpId, whether a help comes up by
// itself. Pages without a case are shown.
bool CScreenLayeredLevelVossik::IsHelpPageSkipped(int32_t page) {
  const CGameData* game = GetGameData(m_pWorld);
  switch (page) {
    case 3:
    case 4:  // the world keeps no byte that turns the parallax effects off
      return HelpIsOff() || m_Parallax == 0;
    case 5:
      // The light is explained only while the current mode uses it.
      return HelpIsOff() || !InFlashlightMode();
    case 7:
      return game == nullptr || game->ToolbarFeature7 == 0;
    case 8:
      // The inventory page needs a search mode with a panel item in use, so its help can come up
      // only while m_pPanelInUse is set.
      return HelpIsOff() || game == nullptr || game->ToolbarFeature8 == 0 || !IsSearchMode(m_State) ||
             m_pPanelInUse == nullptr;
    case 9:
      return true;
    case 13:
      return m_State == kLevelStateFinished;
    default:
      return false;
  }
}

// Puts the current page's text into the tutorial popup; the drawing is left to RenderHelp. A page
// outside 1 to 14 fails before it can index the table.
TResult CScreenLayeredLevelVossik::ShowHelpPage() {
  CPelagoWorld* world = PelagoWorld();
  const CGameData* game = GetGameData(m_pWorld);
  CManagedWorld* managed = ManagedWorld();
  if (world == nullptr || game == nullptr || managed == nullptr || world->m_pPopupTuto == nullptr) return RESULT_FAILED;
  const int32_t page = game->HelpPage;
  if (page < 1 || page > kPageCount) return RESULT_FAILED;
  const bool touch = page == 3 && IsTouchPlatform(managed->m_platformIndex);
  // Pages count from 1 and the table from 0. Page 3 reads kPageEntries[2], which is 5, or entry 6
  // on a touch platform. The tutorial table then turns the entry into the index of the string.
  const int32_t index = game->TutorialTable[touch ? kTouchPageEntry : kPageEntries[page - 1]];
  world->m_pPopupTuto->SetText(index, TableString(managed->m_pStringsManager, index));
  // The layout follows SetText so that it is made for the new text.
  world->m_pPopupTuto->LayoutPage(false);
  return RESULT_OK;
}

// Draws the items of each panel of one type. It relies on RenderHelp having checked the world.
void CScreenLayeredLevelVossik::RenderPanelItems(uint32_t type, bool open) {
  const CPelagoWorld* world = PelagoWorld();
  for (uint32_t i = 0; i < world->m_TooltipCount; ++i) {
    CScreenLayeredTooltipBase* panel = world->m_ppTooltips[i];
    if (panel != nullptr && panel->m_TypeCode == type) panel->RenderItems(open);
  }
}

// Draws the switch twice, each time with its half of the page's text below it. At a height of 600
// the switches are at 90 and 300 and the texts at 150 and 360.
void CScreenLayeredLevelVossik::RenderSwitchPage() {
  CPelagoWorld* world = PelagoWorld();
  CManagedWorld* managed = ManagedWorld();
  const float height = static_cast<float>(m_pWorld->virtualHeight);
  char16_t text[kPopupTextUnits];
  const char16_t* after = nullptr;
  SplitTutorialPage(text, &after);
  const TextStyle& style = managed->m_gameTextStyle;
  auto print = [&](const char16_t* part, float y) {
    if (managed->m_pMainFont == nullptr) return;
    managed->m_pMainFont->PrintText(part, 0.0f, y, 0.0f, kCentred, static_cast<uint32_t>(style.color), style.width,
                                    style.height, nullptr, nullptr, 0);
  };
  if (world->m_pToolbar != nullptr) world->m_pToolbar->RenderSwitch(height * 0.15f, true);
  print(text, height * 0.25f);
  if (world->m_pToolbar != nullptr) world->m_pToolbar->RenderSwitch(height * 0.5f, false);
  // The second text is left out when the split finds no second part.
  if (after != nullptr) print(after, height * 0.6f);
}

// Draws the real toolbar buttons and the hint gauge, then a column of five button cells with one
// line of the popup's text beside each. The text must hold its lines in the order of the cells.
void CScreenLayeredLevelVossik::RenderButtonsPage() {
  CPelagoWorld* world = PelagoWorld();
  CManagedWorld* managed = ManagedWorld();
  const float width = static_cast<float>(m_pWorld->virtualWidth);
  const float height = static_cast<float>(m_pWorld->virtualHeight);
  if (world->m_pToolbar != nullptr) world->m_pToolbar->RenderButtons();
  if (world->m_pHint != nullptr) world->m_pHint->RenderGauge(0.0f);
  const char16_t* page = world->m_pPopupTuto != nullptr ? world->m_pPopupTuto->GetPage() : nullptr;
  const TextStyle& style = managed->m_gameTextStyle;
  for (int32_t k = 1; k <= kButtonCells; ++k) {
    // The rows are 0.16 of the height apart, and k starts at 1 to leave a row's space at the top:
    // at a height of 1000 they run from 160 to 800.
    const float y = height * 0.16f * static_cast<float>(k);
    if (world->m_pToolbar != nullptr) world->m_pToolbar->DrawButtonCell(static_cast<uint32_t>(k - 1), width * 0.25f, y);
    // When the text runs out, the remaining cells are still drawn, just without a line.
    if (page == nullptr || *page == 0) continue;
    // Line k of the page, beside its cell: half a cell's step to the right of the cell's centre.
    char16_t line[kPopupTextUnits];
    size_t length = 0;
    while (*page != 0 && *page != u'\n' && length + 1 < kPopupTextUnits) line[length++] = *page++;
    // A line too long for the buffer is cut here. The loop after this skips its rest, so that the
    // next cell starts with its own line and not with the tail of this one.
    line[length] = 0;
    while (*page != 0 && *page != u'\n') ++page;
    // Steps over a line break but not over the terminator, so the pointer stays within the text.
    if (*page == u'\n') ++page;
    if (managed->m_pMainFont != nullptr) {
      managed->m_pMainFont->PrintText(line, width * 0.25f + height * 0.08f, y, 0.0f, 0,
                                      static_cast<uint32_t>(style.color), style.width, style.height, nullptr, nullptr,
                                      0);
    }
  }
}

void CScreenLayeredLevelVossik::RenderHelp() {
  CPelagoWorld* world = PelagoWorld();
  const CGameData* game = GetGameData(m_pWorld);
  if (world == nullptr || game == nullptr || ManagedWorld() == nullptr) return;
  CToolbar* toolbar = world->m_pToolbar;
  CHint* hint = world->m_pHint;
  const float width = static_cast<float>(m_pWorld->virtualWidth);
  const float height = static_cast<float>(m_pWorld->virtualHeight);
  // Pages 4, 6 and 13 clear this because they place their own texts; with the popup as well, the
  // text would appear twice or cover the picture.
  bool withPopup = true;
  switch (game->HelpPage) {
    case 2:
      if (toolbar != nullptr) {
        toolbar->RenderBackground();
        toolbar->DrawStringCentered(game->TutorialTable[kToolbarStringEntry]);
        toolbar->RenderFrame();
      }
      break;
    case 4:
      withPopup = false;
      RenderSwitchPage();
      break;
    case 5:
      // The scene is drawn first so that the light has something to shine on. The light gets a
      // fixed place, halfway across and a quarter of the height, whatever its position in play.
      DrawElements();
      if (world->m_pFlashlight != nullptr) world->m_pFlashlight->RenderAt({width * 0.5f, height * 0.25f, 0.0f});
      break;
    case 6:
      withPopup = false;
      RenderButtonsPage();
      break;
    case 7:
      RenderPanelItems(kScreenTypeTooltipSimple, false);
      break;
    case 8:
      RenderPanelItems(kScreenTypeTooltipInventory, true);
      break;
    case 9:
      // A fixed sample value at full alpha, not the time of a running timer.
      if (world->m_pTimer != nullptr) world->m_pTimer->DrawTimer(kTimerSeconds, 255);
      break;
    case 10:
      DrawElements();
      if (world->m_pBackground != nullptr) world->m_pBackground->RenderAbuseOverlay();
      break;
    case 11:
      if (hint != nullptr) {
        hint->RenderGaugeSteps(height * 0.2f);
        hint->RenderGauge(0.0f);
      }
      break;
    case 12:
      if (hint != nullptr) hint->RenderGauge(height * 0.2f);
      break;
    case 13:
      withPopup = false;
      DrawStarHelp();
      break;
    default:
      break;
  }
  // The popup is drawn last, after the live pictures. Pages without a case above consist of the
  // popup alone.
  if (withPopup && world->m_pPopupTuto != nullptr) world->m_pPopupTuto->Render();
}
