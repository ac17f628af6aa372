// The gallery's help pages: the fixed pages 25 to 30, then one page per target kind that has a
// help text, then the closing page.
#include "ManagedWorld/ManagedWorld.h"
#include "Font/Font.h"
#include "Pelago/GameData.h"
#include "Pelago/GameString.h"
#include "Pelago/Hint.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLevelShoot.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"

namespace {

constexpr int32_t kPageIntro = 25;
constexpr int32_t kPageGauge = 26;
constexpr int32_t kPageStar = 27;
constexpr int32_t kPageReset = 28;
constexpr int32_t kPageSolve = 29;
constexpr int32_t kPageSkip = 30;
// The help pictures of the reset, solve and skip buttons.
constexpr int32_t kResetHelpButton = 14;
// A page's text index is this entry past its number in the tutorial table.
constexpr int32_t kTutorialPageOffset = 3;
constexpr int32_t kClosingTutorialEntry = 1;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Gives -1 instead of reading outside the table. The entry is 64 bits wide so that a caller's page
// plus offset can't overflow before the range test.
int32_t TutorialEntry(const CGameData& game, int64_t entry) {
  return entry >= 0 && entry < static_cast<int64_t>(kTutorialEntries) ? game.TutorialTable[entry] : -1;
}

// Widened before the sign changes, because the lowest 32-bit value, -2147483648, has no positive
// counterpart in 32 bits.
int64_t Magnitude(int32_t points) { return points < 0 ? -int64_t{points} : int64_t{points}; }

// The kinds of the current stage that have a help page.
uint32_t HelpKindCount(const ShootStage* stage) {
  uint32_t count = 0;
  for (uint32_t i = 0; stage != nullptr && i < stage->kindCount; ++i) count += stage->kinds[i].helpText != -1 ? 1 : 0;
  return count;
}

}  // namespace

// The gauge page is always skipped, the star page only while stars are disabled; the other pages,
// those of the kinds included, never are.
bool CScreenLayeredLevelShoot::IsHelpPageSkipped(int32_t page) {
  return page == kPageGauge || (page == kPageStar && StarsDisabled());
}

// Each kind with a help text pushes the closing page back by one. With two such kinds the last
// page is 31 + 2 = 33: pages 31 and 32 show the kinds and 33 closes. With none, page 31 itself is
// the closing page.
bool CScreenLayeredLevelShoot::HasNextHelpPage() {
  const CGameData* game = GetGameData(m_pWorld);
  return game != nullptr &&
         WalkUp(game->HelpPage + 1) <= GetLastHelpPage() + static_cast<int32_t>(HelpKindCount(CurrentShootStage()));
}

TResult CScreenLayeredLevelShoot::NextHelpPage() {
  CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr) return RESULT_FAILED;
  const int32_t page = WalkUp(game->HelpPage + 1);
  if (page > GetLastHelpPage() + static_cast<int32_t>(HelpKindCount(CurrentShootStage()))) return RESULT_FAILED;
  // Stored before the call below, which takes the page to show from the game data.
  game->HelpPage = page;
  return Failed(ShowHelpPage()) ? RESULT_FAILED : RESULT_OK;
}

TResult CScreenLayeredLevelShoot::ShowHelpPage() {
  CPelagoWorld* world = PelagoWorld();
  CManagedWorld* managed = ManagedWorld();
  const CGameData* game = GetGameData(m_pWorld);
  const ShootStage* stage = CurrentShootStage();
  // Cleared ahead of the checks, so a call that fails can't leave RenderHelp with the kind of an
  // earlier page.
  m_HelpKind = -1;
  if (world == nullptr || managed == nullptr || game == nullptr || stage == nullptr || world->m_pPopupTuto == nullptr) {
    return RESULT_FAILED;
  }
  CPopupText* popup = world->m_pPopupTuto;
  const CStringsManager* strings = managed->m_pStringsManager;
  const int32_t page = game->HelpPage;
  // Page 25 takes its text from entry 28. The kind and closing pages don't use this index; the
  // default case finds their texts itself.
  const int32_t index = TutorialEntry(*game, int64_t{page} + kTutorialPageOffset);
  const char16_t* text = TableString(strings, index);
  const int32_t hintMax = world->m_pHint != nullptr ? world->m_pHint->GetMaxCount() : 0;
  switch (page) {
    case kPageIntro: {
      const FormatArg args[] = {stage->hintsOnWin, hintMax};
      popup->SetTextFormat(-1, text, args, 2);
      break;
    }
    case kPageGauge: {
      const FormatArg args[] = {stage->solvePoints};
      popup->SetTextFormat(-1, text, args, 1);
      break;
    }
    case kPageStar:
    case kPageReset:
      popup->SetText(index, text);
      break;
    case kPageSolve: {
      const FormatArg args[] = {stage->solvePoints, ChargeMinutes(game->SolveCharge)};
      popup->SetTextFormat(-1, text, args, 2);
      break;
    }
    case kPageSkip: {
      const FormatArg args[] = {ChargeMinutes(game->SkipCharge)};
      popup->SetTextFormat(-1, text, args, 1);
      break;
    }
    default: {
      // Counts down over the kinds that have a help text. If kind 0 has none and kinds 1 and 2 do,
      // page 32 starts with 1: kind 0 is passed over, kind 1 lowers it to 0 and kind 2 is chosen.
      // On page 33 it starts with 2, no kind is reached and the closing text is used.
      int64_t wanted = int64_t{page} - GetLastHelpPage();
      for (uint32_t i = 0; i < stage->kindCount && m_HelpKind == -1; ++i) {
        if (stage->kinds[i].helpText == -1) continue;
        if (wanted == 0) m_HelpKind = static_cast<int32_t>(i);
        --wanted;
      }
      if (m_HelpKind != -1) {
        const ShootKind& kind = stage->kinds[m_HelpKind];
        // Both values go in without their sign, so an escape worth -5 points appears as 5.
        const FormatArg args[] = {Magnitude(kind.hitPoints), Magnitude(kind.escapePoints)};
        popup->SetTextFormat(-1, TableString(strings, kind.helpText), args, 2);
      } else {
        const int32_t closing = game->TutorialTable[kClosingTutorialEntry];
        popup->SetText(closing, TableString(strings, closing));
      }
      break;
    }
  }
  // Runs after the switch because the layout needs the text of the page just set.
  popup->LayoutPage(true);
  return RESULT_OK;
}

// Draws what ShowHelpPage prepared: the popup's text and the chosen kind must already match the
// current page.
void CScreenLayeredLevelShoot::RenderHelp() {
  CPelagoWorld* world = PelagoWorld();
  CManagedWorld* managed = ManagedWorld();
  const CGameData* game = GetGameData(m_pWorld);
  const ShootStage* stage = CurrentShootStage();
  if (world == nullptr || managed == nullptr || game == nullptr || stage == nullptr || world->m_pPopupTuto == nullptr) {
    return;
  }
  switch (game->HelpPage) {
    case kPageIntro:
      DrawMiniGameHelpText(*this, stage->hintsOnWin);
      return;
    case kPageGauge:
      if (world->m_pHint != nullptr) world->m_pHint->RenderGauge(0.0f);
      world->m_pPopupTuto->Render();
      return;
    case kPageStar:
      DrawStarHelp();
      return;
    case kPageReset:
    case kPageSolve:
    case kPageSkip:
      // Pages 28, 29 and 30 give pictures 14, 15 and 16, so the page numbers and the pictures must
      // keep the same order.
      RenderMiniGameHelpButton(*this, kResetHelpButton + game->HelpPage - kPageReset);
      return;
    default:
      // The index is tested again against the stage current at drawing time. A value of -1 means
      // the closing page, which is text alone.
      if (m_HelpKind >= 0 && m_HelpKind < stage->kindCount) {
        RenderKindHelp(stage->kinds[m_HelpKind]);
      } else {
        RenderPopupText();
      }
      return;
  }
}

// Uses the world, the game data and the popup without testing them; RenderHelp has already done so
// and is the caller to go through.
void CScreenLayeredLevelShoot::RenderKindHelp(const ShootKind& kind) {
  const CGameData* game = GetGameData(m_pWorld);
  CManagedWorld* managed = ManagedWorld();
  CPelagoWorld* world = PelagoWorld();
  const float width = static_cast<float>(m_pWorld->virtualWidth);
  const float height = static_cast<float>(m_pWorld->virtualHeight);
  if (m_pModel != nullptr && kind.helpSlot < m_SlotCount) {
    const uint32_t group = static_cast<uint32_t>(m_pSlots[kind.helpSlot].element);
    // Works on a copy, so the scene's own matrix stays as it is for other drawing. The copy's
    // translation becomes half the width and a quarter of the height, less the scene's own offset:
    // with a width of 1000 and an x offset of 100, x is 400.
    C3DMatrix matrix = game->SceneMatrix;
    C3DVector3 translation;
    m_pWorld->math->GetTranslation(&translation, &game->SceneMatrix);
    m_pWorld->math->SetTranslationXYZ(&matrix, width * 0.5f - translation.x, height * 0.25f - translation.y,
                                      -translation.z);
    m_pModel->UseOwnMatrix();
    m_pModel->SetMatrix(&matrix);
    m_pModel->SetColor(kWhite);
    if (group < m_pModel->GetGroupCount()) m_pModel->RenderGroup(group);
  }
  const char16_t* page = world->m_pPopupTuto->GetPage();
  if (page == nullptr) return;
  // The buffer belongs to the world and is shared, so the text is only good for the printing that
  // follows directly.
  char16_t* text = m_pWorld->sharedText;
  const char16_t separator = SeparatorSymbol(managed->m_pStringsManager);
  const char16_t* after = nullptr;
  size_t length = 0;
  // Stops one unit short of the buffer's size to keep room for the ending zero; a longer page is
  // cut off.
  for (; length + 1 < kWorldSharedTextUnits && page[length] != 0; ++length) {
    text[length] = page[length];
    if (page[length] == separator && after == nullptr) {
      // The first separator ends the first part in the buffer, while the second part is read from
      // the page itself. With | as the separator, "Hit 10|Miss 5" prints "Hit 10" from the buffer
      // and leaves "Miss 5" for the second call. Later separators are copied as they are.
      text[length] = 0;
      after = &page[length + 1];
    }
  }
  text[length] = 0;
  const TextStyle& style = managed->m_gameTextStyle;
  const uint32_t color = static_cast<uint32_t>(style.color);
  // A single text sits at 0.15 of the height; two sit the same distance above and below that. At a
  // height of 800 this means 120 alone, or 60 and 180.
  const float y = kind.escapePoints == 0 ? 0.15f : 0.075f;
  PrintBufferText(text, 0.0f, height * y, 0.0f, game->TextFormat, color, style.width, style.height);
  // A kind that costs nothing when it escapes shows the first part only, and a text without a
  // separator has no second part to print.
  if (kind.escapePoints != 0 && after != nullptr) {
    PrintBufferText(after, 0.0f, height * 0.225f, 0.0f, game->TextFormat, color, style.width, style.height);
  }
}
