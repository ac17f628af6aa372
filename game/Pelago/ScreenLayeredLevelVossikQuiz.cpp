// The quiz that may end a stage of the hidden-object scene: a question and up to four answers in
// shuffled slots over the darkened scene; the chosen answer, once confirmed, takes its branch.
#include <initializer_list>

#include "Font/Font.h"
#include "Menus/MenuItem.h"
#include "Menus/MenusManager.h"
#include "Pelago/Background.h"
#include "Pelago/GameData.h"
#include "Pelago/GameString.h"
#include "Pelago/ParamActionList.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/QuizSlots.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "Pelago/WrapWidth.h"
#include "Strings/StringsManager.h"
#include "TarnelUtils/UtilsString.h"

// The slot helpers and the stage records size their arrays by different constants. StartQuiz fills
// present, sized by kQuizSlots, with an index that runs to kAnswerCount, so the two must agree.
static_assert(kQuizAnswers == kAnswerCount && kQuizSlots == kAnswerCount);

namespace {

constexpr uint32_t kQuestionFormat = 4;  // centred
constexpr uint32_t kAnswerFormat = 0x204;  // centred, with a hover test
constexpr uint32_t kCorrectOverlayColor = 0xFF00FF00;
constexpr uint32_t kWrongOverlayColor = 0xFFFF0000;
// Progress per unit of time factor: at a factor of 1 the fade takes about ten updates.
constexpr float kFadeStep = 0.1f;
constexpr float kQuestionHeight = 0.0625f;
// The branches' action lists in their stored order.
enum AnswerList : size_t { kAddinTooltips, kShowObjects, kHideObjects, kLockObjects, kUnlockObjects, kUnlockParams };

// Replaces the top byte and keeps the other three: 0xFF102030 with alpha 0x80 gives 0x80102030.
// The cast comes before the shift so that the alpha is not moved into the sign bit of an int.
uint32_t WithAlpha(uint32_t color, uint8_t alpha) { return (color & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24; }

void Execute(CParamActionList* list, int32_t argument) {
  if (list != nullptr) list->Execute(argument);
}

}  // namespace

// Turns the string's line break symbol into a newline, then wraps to the given width. The buffer
// out must hold kQuizTextUnits characters. Without a font, world or string table the text is
// copied over unwrapped.
void CScreenLayeredLevelVossik::WrapQuizText(int32_t index, int32_t width, char16_t* out) {
  CManagedWorld* managed = ManagedWorld();
  const CPelagoWorld* world = PelagoWorld();
  const CStringsManager* strings = managed != nullptr ? managed->m_pStringsManager : nullptr;
  // A copy: the string table itself is never written.
  char16_t text[kQuizTextUnits];
  StringCopy(text, kQuizTextUnits, GameString(strings, index));
  const char16_t lineBreak = world != nullptr ? world->TextSymbol(u'|') : u'|';
  for (char16_t* c = text; *c != 0; ++c) {
    if (*c == lineBreak) *c = u'\n';
  }
  CTarnelFont* font = managed != nullptr ? managed->m_pMainFont : nullptr;
  if (font == nullptr || world == nullptr || strings == nullptr) {
    StringCopy(out, kQuizTextUnits, text);
    return;
  }
  const TextStyle& style = managed->m_gameTextStyle;
  font->WrapText(style.width, style.height, text, out, kQuizTextUnits, WrapWidth(width),
                 world->WrapBreakCharacter(strings->m_language), strings->m_noBreakAfter, strings->m_noBreakBefore,
                 false);
}

// Resets the selection and fade even when there is no stage to show. The wrapped texts go into the
// shared game data, from which DrawQuiz prints them each frame, so the wrapping is done once per
// quiz.
void CScreenLayeredLevelVossik::StartQuiz() {
  m_QuizSelected = kNoAnswer;
  m_QuizSpare = 1;
  m_AppearProgress = 0.0f;
  CGameData* game = GetGameData(m_pWorld);
  const VossikStage* stage = CurrentScene();
  if (game == nullptr || stage == nullptr) return;
  const int32_t width = m_pWorld->virtualWidth;
  WrapQuizText(stage->question, width - game->QuizQuestionBorder, game->QuizQuestion);
  bool present[kQuizSlots];
  for (size_t a = 0; a < kAnswerCount; ++a) {
    present[a] = stage->answers[a].text != -1;
    // An absent answer, with text -1, leaves an empty string here, so no text of an earlier quiz
    // stays behind.
    game->QuizAnswers[a][0] = 0;
    if (!present[a]) continue;
    // Layout 1 gives each answer the whole width, any other layout half of it. At a width of 1024
    // and a border of 40 the text wraps at 984 or 472.
    const int32_t column = stage->quizLayout == 1 ? width : width / 2;
    WrapQuizText(stage->answers[a].text, column - game->QuizAnswersBorder, game->QuizAnswers[a]);
  }
  // The order maps a slot to an answer index. It is shuffled first and then arranged by which
  // answers exist, so the second call must see the finished shuffle.
  ShuffleQuizOrder(m_QuizOrder, &m_pWorld->random);
  ArrangeQuizSlots(m_QuizOrder, present);
}

int32_t CScreenLayeredLevelVossik::UpdateQuiz() {
  const float fade = m_AppearProgress + static_cast<float>(m_pWorld->timeFactor) * kFadeStep;
  m_AppearProgress = fade < 1.0f ? fade : 1.0f;
  UpdateFades();
  return 0;
}

// Draws the quiz and also handles its input. RESULT_OK means that a click was used in this frame,
// either to choose an answer or to confirm it. RESULT_FAILED is also the normal result of a frame
// without one.
TResult CScreenLayeredLevelVossik::DrawQuiz() {
  CPelagoWorld* world = PelagoWorld();
  const CGameData* game = GetGameData(m_pWorld);
  CManagedWorld* managed = ManagedWorld();
  const VossikStage* stage = CurrentScene();
  if (world == nullptr || game == nullptr || stage == nullptr) return RESULT_FAILED;
  // The backdrop never quite vanishes: alpha 0 would mean no layer at all.
  const int32_t fade = static_cast<int32_t>(m_AppearProgress * 255.0f);
  const uint8_t alpha = static_cast<uint8_t>(fade < 1 ? 1 : fade > 255 ? 255 : fade);
  if (world->m_pBackground != nullptr) world->m_pBackground->RenderBlackFade(alpha);
  int32_t hovered = -1;
  CTarnelFont* font = managed != nullptr ? managed->m_pMainFont : nullptr;
  if (font != nullptr) {
    const TextStyle& style = managed->m_gameTextStyle;
    const uint32_t textColor = WithAlpha(static_cast<uint32_t>(style.color), alpha);
    const uint32_t chosenColor = WithAlpha(static_cast<uint32_t>(managed->m_menuTextStyle.color), alpha);
    const float height = static_cast<float>(m_pWorld->virtualHeight);
    const float quarter = static_cast<float>(m_pWorld->virtualWidth >> 2);
    font->PrintText(game->QuizQuestion, 0.0f, height * kQuestionHeight, 0.0f, kQuestionFormat, textColor, style.width,
                    style.height, nullptr, nullptr, 0);
    const C3DVector2 pointer{m_pWorld->mouseX, m_pWorld->mouseY};
    const QuizSlotPlace* places = stage->quizLayout == 1 ? kQuizOneColumn : kQuizTwoColumns;
    const bool overlay = game->DeveloperMode != 0 && game->DeveloperOverlay != 0;
    for (size_t slot = 0; slot < kQuizSlots; ++slot) {
      const uint8_t answer = m_QuizOrder[slot];
      // The index is tested before it is used on the answers array; a slot whose answer has no
      // text is left out and cannot be hovered.
      if (answer >= kAnswerCount || stage->answers[answer].text == -1) continue;
      const bool chosen = answer == m_QuizSelected;
      uint32_t color = chosen ? chosenColor : textColor;
      if (overlay && !chosen) color = stage->answers[answer].correct != 0 ? kCorrectOverlayColor : kWrongOverlayColor;
      const C3DVector3 drawn =
          font->PrintText(game->QuizAnswers[answer], places[slot].quarters * quarter, places[slot].height * height, 0.0f,
                          kAnswerFormat, color, style.width, style.height, &pointer, nullptr, 0);
      // If texts overlap, the first slot under the pointer wins. What is kept is the answer's
      // index, not the slot's, so the shuffle does not matter afterwards.
      if (drawn.z != 0.0f && hovered == -1) hovered = answer;
    }
  }
  CMenusManager* navigation = world->MenuNavigation();
  // The button is offered only once an answer is selected. A press returns before the answer click
  // is looked at, so one click cannot both confirm and change the selection. Until then another
  // answer may still be picked.
  if (m_QuizSelected != kNoAnswer && navigation != nullptr) {
    navigation->HideButtons();
    navigation->ShowButtons(0, 1, 0, 0);
    navigation->UpdateButtons();
    navigation->RenderButtons();
    if (navigation->GetPressedButton(0) != kMenuNoButton) {
      navigation->PlayMenuSound();
      ApplyAnswer();
      return RESULT_OK;
    }
  }
  if (m_pWorld->mouseReleased[0] == 0 || hovered == -1) return RESULT_FAILED;
  m_QuizSelected = static_cast<uint8_t>(hovered);
  if (navigation != nullptr) navigation->PlayMenuSound();
  return RESULT_OK;
}

// Takes the right or the wrong branch of the selected answer by its correct flag. Text and object
// lists come first, then the link, then the last list and the panels.
TResult CScreenLayeredLevelVossik::ApplyAnswer() {
  const VossikStage* stage = CurrentScene();
  if (m_QuizSelected >= kAnswerCount || stage == nullptr) return RESULT_FAILED;
  m_QuizSpare = 0;
  const AnswerRecord& answer = stage->answers[m_QuizSelected];
  const AnswerBranch& branch = answer.branches[answer.correct != 0 ? kBranchRight : kBranchWrong];
  if (branch.text != -1) PushText(branch.text);
  Execute(branch.lists[kAddinTooltips], m_Index);
  for (size_t list : {kShowObjects, kHideObjects, kLockObjects, kUnlockObjects}) Execute(branch.lists[list], -1);
  CPelagoWorld* world = PelagoWorld();
  // A level link takes precedence over a stage link. If the level cannot be requested, the scene
  // is left through ExitLevel; a stage link is considered only when there is no level link.
  if (branch.levelLink != -1) {
    if (world == nullptr || Failed(world->RequestLevel(branch.levelLink))) ExitLevel();
  } else if (branch.stageLink != -1 && world != nullptr) {
    world->RequestStage(branch.stageLink);
  }
  Execute(branch.lists[kUnlockParams], -1);
  // Runs after all the branch's lists, so that panels not yet done are checked against the state
  // those lists leave.
  for (uint32_t i = 0; world != nullptr && i < world->m_TooltipCount; ++i) {
    CScreenLayeredTooltipBase* panel = world->m_ppTooltips[i];
    if (panel != nullptr && panel->m_Done == 0) panel->CheckComplete();
  }
  PlaySound(branch.sound);
  return RESULT_OK;
}

bool CScreenLayeredLevelVossik::IsZoomLocked() { return m_State == kLevelStateQuiz; }
