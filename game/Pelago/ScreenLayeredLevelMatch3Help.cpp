// The match-3 level's help pages: which pages its stage shows, their texts with their numbers,
// and what each page draws.
#include "Pelago/GameData.h"
#include "Pelago/GameString.h"
#include "Pelago/Hint.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsFormat.h"

namespace {

// Three methods keyed to one page number decide whether a help page applies to the stage, put its
// text in the tutorial popup and draw its picture. IsHelpPageSkipped works from the page passed to
// it, while ShowHelpPage and RenderHelp both read HelpPage from the game data, so text and picture
// stay in step only while that field is unchanged between them. A new page needs a case in each
// switch where the default does not suit it.
enum HelpPage : int32_t {
  kPageGoal = 39,
  kPageHelpNumber = 40,
  kPageStars = 41,
  kPageSwap = 42,
  kPageShift = 43,
  kPageOneCellShift = 44,
  kPageReset = 45,
  kPageSolve = 46,
  kPageSkip = 47,
};

// The world's help pictures of the mini-game buttons.
constexpr int32_t kHelpButtonReset = 14;
constexpr int32_t kHelpButtonSolve = 15;
constexpr int32_t kHelpButtonSkip = 16;
constexpr int32_t kHelpButtonShift = 17;
constexpr int32_t kHelpButtonSwap = 18;


}  // namespace

bool CScreenLayeredLevelMatch3::IsHelpPageSkipped(int32_t page) {
  const bool swap = AllowsMove(kMoveSwap);
  const bool shift = AllowsMove(kMoveShift);
  const bool oneCell = AllowsMove(kMoveOneCell);
  switch (page) {
    case kPageHelpNumber:
      return true;
    case kPageStars:
      return StarsDisabled();
    case kPageSwap:
      return !swap;
    case kPageShift:
      // The two shift pages exclude each other. A stage with both the shift and the one-cell flag
      // skips this page and shows kPageOneCellShift, and one with shift alone does the opposite.
      return !(shift && !oneCell);
    case kPageOneCellShift:
      return !oneCell;
    default:
      return false;
  }
}

TResult CScreenLayeredLevelMatch3::ShowHelpPage() {
  CPelagoWorld* world = PelagoWorld();
  const Match3StageRecord* stage = CurrentMatch3Stage();
  const CGameData* game = GetGameData(m_pWorld);
  CPopupText* popup = world != nullptr ? world->m_pPopupTuto : nullptr;
  if (popup == nullptr || stage == nullptr) return RESULT_FAILED;
  const int32_t page = game->HelpPage;
  // The text of a page sits one entry after its number, so page 39 reads entry 40. An entry
  // outside the table gives index -1 instead of a read past its end.
  const int32_t entry = page + 1;
  const int32_t index = entry >= 0 && entry < static_cast<int32_t>(kTutorialEntries) ? game->TutorialTable[entry] : -1;
  const char16_t* text = TableString(world->m_pStringsManager, index);
  switch (page) {
    case kPageGoal: {
      const int32_t maxHints = world->m_pHint != nullptr ? world->m_pHint->GetMaxCount() : 0;
      const FormatArg args[] = {static_cast<int32_t>(stage->hintAward), maxHints};
      // The last argument must match the length of args, and the text takes the award first and
      // the maximum second.
      popup->SetTextFormat(-1, text, args, 2);
      break;
    }
    case kPageHelpNumber: {
      const FormatArg args[] = {stage->helpNumber};
      popup->SetTextFormat(-1, text, args, 1);
      break;
    }
    case kPageSolve:
    case kPageSkip: {
      const FormatArg args[] = {ChargeMinutes(page == kPageSolve ? game->SolveCharge : game->SkipCharge)};
      popup->SetTextFormat(-1, text, args, 1);
      break;
    }
    default:
      popup->SetText(index, text);
      break;
  }
  popup->LayoutPage(true);
  return RESULT_OK;
}

void CScreenLayeredLevelMatch3::RenderHelp() {
  const Match3StageRecord* stage = CurrentMatch3Stage();
  if (stage == nullptr || m_pModel == nullptr) return;
  // Matrix and colour are set before the switch, so no page starts from what an earlier draw left
  // in the model.
  m_pModel->UseOwnMatrix();
  m_pModel->SetColor(0xFFFFFFFF);
  m_pModel->SetMatrixPointer(&GetGameData(m_pWorld)->SceneMatrix);
  switch (GetGameData(m_pWorld)->HelpPage) {
    case kPageGoal:
      DrawMiniGameHelpText(*this, stage->hintAward);
      break;
    case kPageStars:
      DrawStarHelp();
      break;
    case kPageSwap:
      RenderMiniGameHelpButton(*this, kHelpButtonSwap);
      break;
    case kPageShift:
    case kPageOneCellShift:
      RenderMiniGameHelpButton(*this, kHelpButtonShift);
      break;
    case kPageReset:
      RenderMiniGameHelpButton(*this, kHelpButtonReset);
      break;
    case kPageSolve:
      RenderMiniGameHelpButton(*this, kHelpButtonSolve);
      break;
    case kPageSkip:
      RenderMiniGameHelpButton(*this, kHelpButtonSkip);
      break;
    // A page without a picture, such as kPageHelpNumber, draws nothing.
    default:
      break;
  }
}
