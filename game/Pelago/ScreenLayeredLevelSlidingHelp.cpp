// The sliding-block level's help pages 32 to 36: the hint award, the star page (passed over, the
// level has no stars), and one page for each of the reset, solve and skip buttons.
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/GameData.h"
#include "Pelago/GameString.h"
#include "Pelago/Hint.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsFormat.h"

namespace {

constexpr int32_t kHintPage = 32;
constexpr int32_t kStarPage = 33;
constexpr int32_t kResetPage = 34;
constexpr int32_t kSolvePage = 35;
constexpr int32_t kSkipPage = 36;
// Page p shows tutorial entry p + 3.
constexpr int32_t kTutorialEntryOffset = 3;
// The button pictures the help pages show: reset, solve and skip, for pages 34 to 36.
constexpr int32_t kHelpButtons[] = {14, 15, 16};

}  // namespace

// Only the star page can be skipped, and only while stars are disabled; the other pages are shown
// regardless.
bool CScreenLayeredLevelSliding::IsHelpPageSkipped(int32_t page) { return page == kStarPage && StarsDisabled(); }

// Fills the tutorial popup for the page in game->HelpPage. Everything is checked before the popup
// is touched, so a failure leaves its former text in place.
TResult CScreenLayeredLevelSliding::ShowHelpPage() {
  CPelagoWorld* world = PelagoWorld();
  const CGameData* game = GetGameData(m_pWorld);
  CManagedWorld* managed = ManagedWorld();
  const SlidingStage* stage = CurrentSlidingStage();
  if (world == nullptr || game == nullptr || managed == nullptr || stage == nullptr || world->m_pPopupTuto == nullptr) {
    return RESULT_FAILED;
  }
  const int32_t page = game->HelpPage;
  // Page 34 gives entry 37. The table is read only after both the page range and the entry have
  // been tested, so a page outside 32 to 36 never reaches it.
  const size_t entry = static_cast<size_t>(page + kTutorialEntryOffset);
  if (page < kHintPage || page > kSkipPage || entry >= kTutorialEntries) return RESULT_FAILED;
  const int32_t index = game->TutorialTable[entry];
  const char16_t* text = TableString(managed->m_pStringsManager, index);
  CPopupText* popup = world->m_pPopupTuto;
  if (page == kHintPage) {
    // The text takes two values, the stage's award and the most hints that can be held, with 0
    // standing in when there is no hint object.
    const FormatArg args[] = {FormatArg(stage->hintAward),
                              FormatArg(world->m_pHint != nullptr ? world->m_pHint->GetMaxCount() : 0)};
    popup->SetTextFormat(-1, text, args, 2);
  } else if (page == kSolvePage || page == kSkipPage) {
    // Both pages share one format; only the charge differs, and it is shown in minutes.
    const float charge = page == kSolvePage ? game->SolveCharge : game->SkipCharge;
    const FormatArg args[] = {FormatArg(ChargeMinutes(charge))};
    popup->SetTextFormat(-1, text, args, 1);
  } else {
    // The reset and star pages have no values to fill in, so the text goes in as it stands.
    popup->SetText(index, text);
  }
  // Comes after the text is set, since the layout depends on it.
  popup->LayoutPage(true);
  return RESULT_OK;
}

// Draws the picture that belongs to the page, while ShowHelpPage supplies the words. Without a
// stage the hint page draws nothing, as the award comes from it.
void CScreenLayeredLevelSliding::RenderHelp() {
  CPelagoWorld* world = PelagoWorld();
  CGameData* game = GetGameData(m_pWorld);
  if (world == nullptr || game == nullptr || m_pModel == nullptr) return;
  m_pModel->UseOwnMatrix();
  m_pModel->SetColor(0xFFFFFFFF);
  m_pModel->SetMatrixPointer(&game->SceneMatrix);
  const SlidingStage* stage = CurrentSlidingStage();
  const int32_t page = game->HelpPage;
  if (page == kHintPage && stage != nullptr) {
    DrawMiniGameHelpText(*this, stage->hintAward);
  } else if (page == kStarPage) {
    DrawStarHelp();
  } else if (page >= kResetPage && page <= kSkipPage) {
    // Page 35 picks index 1, the solve button's picture 15. The range test above keeps the index
    // within the three entries.
    RenderMiniGameHelpButton(*this, kHelpButtons[page - kResetPage]);
  }
}
