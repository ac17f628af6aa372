// The quiz of a hidden-object stage: its slots and texts, the darkened backdrop fading in, an
// answer chosen by a click and confirmed by the continue button or Enter, and the branch it takes.
#include <gtest/gtest.h>

#include <string>

#include "Pelago/Background.h"
#include "Pelago/GameData.h"
#include "Pelago/ParamActionList.h"
#include "SceneFixture.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DObject.h"
#include "Pelago/QuizSlots.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"

namespace {

constexpr uint32_t kBackground = 11;
// Game strings past the sample's: each shows "MISSING GAME STRING !!!".
constexpr int32_t kQuestion = 9000;
constexpr int32_t kRightText = 9001;
constexpr int32_t kWrongText = 9002;

class SceneQuizTest : public pelago_test::SceneFixture {
 protected:
  // A quiz of two answers in two columns: answer 1 right, linking to this level; answer 3 wrong.
  void MakeQuiz() {
    MakeScene({{kBackground, kElementVisible | kElementActive, 400, 300}}, 0);
    VossikStage* stage = Stage();
    stage->question = kQuestion;
    stage->quizLayout = 0;
    // The description's answers are empty, with no links: each gets what the test needs.
    stage->answers[1].text = 9101;
    stage->answers[1].correct = 1;
    stage->answers[1].branches[kBranchRight].text = kRightText;
    stage->answers[1].branches[kBranchRight].levelLink = 0;
    stage->answers[3].text = 9103;
    stage->answers[3].branches[kBranchWrong].text = kWrongText;
    scene->m_State = kLevelStateQuiz;
    scene->StartQuiz();
  }
  uint8_t SlotOf(uint8_t answer) {
    for (uint8_t slot = 0; slot < kQuizSlots; ++slot) {
      if (scene->m_QuizOrder[slot] == answer) return slot;
    }
    return 255;
  }
  void Send(uint32_t message, platform::WPARAM wParam, int x, int y) {
    const platform::WindowMessage record{Data().window, message, wParam, static_cast<platform::LPARAM>(x | (y << 16))};
    world->OnMessage(&record);
  }
  // One frame of the quiz: the window's messages of the frame are already in the world record.
  TResult Frame() {
    scene->UpdateQuiz();
    const TResult used = scene->DrawQuiz();
    Data().mouseReleased[0] = 0;
    for (uint8_t& key : Data().keyPressed) key = 0;
    return used;
  }
  // A click on the answer's text, where its slot of the two columns puts it.
  TResult ClickAnswer(uint8_t answer) {
    const uint8_t slot = SlotOf(answer);
    const int x = 512 + static_cast<int>(kQuizTwoColumns[slot].quarters * 256.0f);
    const int y = static_cast<int>(kQuizTwoColumns[slot].height * 768.0f + 0.5f * world->m_gameTextStyle.height);
    Send(platform::WM_MOUSEMOVE, 0, x, y);
    Send(platform::WM_LBUTTONDOWN, 1, x, y);
    Send(platform::WM_LBUTTONUP, 0, x, y);
    return Frame();
  }
  uint32_t BackdropAlpha() { return world->m_pBackground->Layers()->GetColor() >> 24; }
};

TEST_F(SceneQuizTest, TheQuestionAndItsAnswersAreWrappedFromTheGameStrings) {
  MakeQuiz();
  EXPECT_EQ(scene->m_QuizSelected, kNoAnswer);
  EXPECT_EQ(scene->m_QuizSpare, 1);
  EXPECT_EQ(std::u16string(Game().QuizQuestion), u"MISSING GAME STRING !!!");
  EXPECT_EQ(std::u16string(Game().QuizAnswers[1]), u"MISSING GAME STRING !!!");
  EXPECT_EQ(Game().QuizAnswers[0][0], 0);
  // Two answers sit in slots 1 and 3, whatever the draw.
  EXPECT_EQ(SlotOf(1) % 2, 1);
  EXPECT_EQ(SlotOf(3) % 2, 1);
}

TEST_F(SceneQuizTest, TheBackdropFadesInOverTenFrameUnitsFromAlphaOne) {
  MakeQuiz();
  Data().timeFactor = 1.0;
  scene->DrawQuiz();
  EXPECT_EQ(BackdropAlpha(), 1u);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(BackdropAlpha(), 127u);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(BackdropAlpha(), 255u);
  Frame();
  EXPECT_EQ(BackdropAlpha(), 255u);
}

TEST_F(SceneQuizTest, AClickChoosesAnAnswerAndASecondClickChangesTheChoice) {
  MakeQuiz();
  EXPECT_EQ(Frame(), RESULT_FAILED);  // no click: nothing used
  EXPECT_EQ(ClickAnswer(3), RESULT_OK);
  EXPECT_EQ(scene->m_QuizSelected, 3);
  EXPECT_EQ(ClickAnswer(1), RESULT_OK);
  EXPECT_EQ(scene->m_QuizSelected, 1);
  EXPECT_EQ(scene->m_State, kLevelStateQuiz);
  EXPECT_EQ(world->m_PendingLevel, -1);  // chosen, not confirmed
}

TEST_F(SceneQuizTest, AWrongAnswerConfirmedStaysInTheQuizWithItsText) {
  MakeQuiz();
  ASSERT_EQ(ClickAnswer(3), RESULT_OK);
  Send(platform::WM_KEYDOWN, platform::VK_RETURN, 0, 0);  // Enter confirms like the continue button
  EXPECT_EQ(Frame(), RESULT_OK);
  EXPECT_EQ(scene->PeekText(), kWrongText);
  EXPECT_EQ(scene->m_QuizSpare, 0);
  EXPECT_EQ(scene->m_State, kLevelStateQuiz);
  EXPECT_EQ(world->m_PendingLevel, -1);
}

TEST_F(SceneQuizTest, ARightAnswerConfirmedFollowsItsLevelLink) {
  MakeQuiz();
  ASSERT_EQ(ClickAnswer(1), RESULT_OK);
  Send(platform::WM_KEYDOWN, platform::VK_RETURN, 0, 0);
  EXPECT_EQ(Frame(), RESULT_OK);
  EXPECT_EQ(scene->PeekText(), kRightText);
  EXPECT_EQ(world->m_PendingLevel, 0);
}

TEST_F(SceneQuizTest, NoAnswerChosenAppliesNothingAndTheQuizLocksTheZoom) {
  MakeQuiz();
  Send(platform::WM_KEYDOWN, platform::VK_RETURN, 0, 0);
  EXPECT_EQ(Frame(), RESULT_FAILED);
  EXPECT_EQ(scene->ApplyAnswer(), RESULT_FAILED);
  EXPECT_EQ(scene->PeekText(), -1);
  EXPECT_TRUE(scene->IsZoomLocked());
  scene->m_State = kStateHiddenObjects;
  EXPECT_FALSE(scene->IsZoomLocked());
}

}  // namespace
