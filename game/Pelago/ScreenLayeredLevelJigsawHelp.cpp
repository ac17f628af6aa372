// The tile puzzle's help pages 15 to 24: which apply to the stage's moves, their texts with the
// stage's numbers, and one mini-game button shown beside each tool's page.
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/GameData.h"
#include "Pelago/GameString.h"
#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "TarnelUtils/UtilsFormat.h"

namespace {

constexpr int32_t kHintsPage = 15;
constexpr int32_t kStarsPage = 16;
constexpr int32_t kSwapPage = 17;
constexpr int32_t kSlidePage = 18;
constexpr int32_t kShiftPage = 19;
constexpr int32_t kTurnPage = 20;
constexpr int32_t kFlipPage = 21;
constexpr int32_t kSolveChargePage = 23;
constexpr int32_t kSkipChargePage = 24;
// The tutorial entry of page p.
constexpr int32_t kTutorialEntryOffset = 3;

// The help picture button of pages 17 to 24.
int32_t PageButton(int32_t page) {
  // Indexed by the page minus 17, so page 22 reads entry 5 and gets button 14. The slide and shift
  // pages share button 17. A page added to the range needs an entry here, or the later pages
  // shift.
  constexpr int32_t kButtons[] = {18, 17, 17, 19, 20, 14, 15, 16};
  return page >= kSwapPage && page <= kSkipChargePage ? kButtons[page - kSwapPage] : kNoInGameButton;
}

}  // namespace

// Judges a page by the stage's move flags. Without a stage the flags count as 0, so the tool pages
// are all skipped. Pages without a case of their own are kept.
bool CScreenLayeredLevelJigsaw::IsHelpPageSkipped(int32_t page) {
  const JigsawStage* stage = CurrentJigsawStage();
  const uint16_t flags = stage != nullptr ? stage->flags : 0;
  switch (page) {
    case kStarsPage:
      return StarsDisabled();
    case kSwapPage:
      return (flags & kJigsawSwap) == 0;
    case kSlidePage:
      // Shift takes the place of slide: a stage with both flags shows page 19 and leaves out page
      // 18.
      return (flags & kJigsawSlide) == 0 || (flags & kJigsawShift) != 0;
    case kShiftPage:
      return (flags & kJigsawShift) == 0;
    case kTurnPage:
      return (flags & kJigsawTurn) == 0;
    case kFlipPage:
      return (flags & kJigsawFlip) == 0;
    default:
      return false;
  }
}

// Fills the tutorial popup with the text of the current help page. It fails before touching the
// popup if the world, the popup, the game data or the stage is missing.
TResult CScreenLayeredLevelJigsaw::ShowHelpPage() {
  CPelagoWorld* world = PelagoWorld();
  CGameData* game = GetGameData(m_pWorld);
  CManagedWorld* managed = ManagedWorld();
  const JigsawStage* stage = CurrentJigsawStage();
  if (world == nullptr || world->m_pPopupTuto == nullptr || game == nullptr || stage == nullptr) return RESULT_FAILED;
  const int32_t page = game->HelpPage;
  const int32_t entry = page + kTutorialEntryOffset;
  // The page number is checked against the table before it is used, and a page outside it gives
  // -1. Page 15 reads entry 18.
  const int32_t index = entry >= 0 && entry < static_cast<int32_t>(kTutorialEntries) ? game->TutorialTable[entry] : -1;
  const char16_t* text = TableString(managed != nullptr ? managed->m_pStringsManager : nullptr, index);
  CPopupText* popup = world->m_pPopupTuto;
  if (page == kHintsPage) {
    // Without a hint object the text names a maximum of 0.
    const int32_t maximum = world->m_pHint != nullptr ? world->m_pHint->GetMaxCount() : 0;
    // The order of the arguments is part of the text's format: first the hints won with this
    // stage, then the maximum.
    const FormatArg args[] = {FormatArg(static_cast<int32_t>(stage->hintsOnWin)), FormatArg(maximum)};
    popup->SetTextFormat(-1, text, args, 2);
  } else if (page == kSolveChargePage || page == kSkipChargePage) {
    // Both charge pages share this branch and differ in the charge they read, which is turned into
    // minutes for the text.
    const float charge = page == kSolveChargePage ? game->SolveCharge : game->SkipCharge;
    const FormatArg args[] = {FormatArg(ChargeMinutes(charge))};
    popup->SetTextFormat(-1, text, args, 1);
  } else {
    popup->SetText(index, text);
  }
  // The layout comes last, once one of the branches has set the text.
  popup->LayoutPage(true);
  return RESULT_OK;
}

// Draws the picture beside the text set by ShowHelpPage. Both read the page from the game data, so
// text and picture stay in step.
void CScreenLayeredLevelJigsaw::RenderHelp() {
  CGameData* game = GetGameData(m_pWorld);
  const JigsawStage* stage = CurrentJigsawStage();
  if (game == nullptr || stage == nullptr || m_pModel == nullptr) return;
  m_pModel->UseOwnMatrix();
  m_pModel->SetColor(0xFFFFFFFF);
  m_pModel->SetMatrix(&game->SceneMatrix);
  const int32_t page = game->HelpPage;
  // Pages 15 and 16 lie below PageButton's range and have pictures of their own, so they are
  // handled before the button lookup. Page 15 uses the same hint number as its text.
  if (page == kHintsPage) {
    DrawMiniGameHelpText(*this, stage->hintsOnWin);
  } else if (page == kStarsPage) {
    DrawStarHelp();
  } else if (PageButton(page) != kNoInGameButton) {
    RenderMiniGameHelpButton(*this, PageButton(page));
  }
}
