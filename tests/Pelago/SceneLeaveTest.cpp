// Leaving a hidden-object stage from its quiz: the chosen answer's link plays its exit's sound,
// and without a chosen answer no answer is read and nothing plays.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "SceneDescription.h"
#include "support/FakeStreamingSound.h"

namespace {

using test::FakeStreamingSound;

class SceneLeaveTest : public test::LevelFixture {
 protected:
  FakeStreamingSound* Sound(uint16_t index) {
    return static_cast<FakeStreamingSound*>(world.m_pSoundsManager->GetSound(index));
  }
  // One link (element 0 to level 1) with sound 0; the quiz's right answer leads to level 1.
  CScreenLayeredLevelVossik* QuizScene() {
    test::FileScene file;
    file.level.elements = {test::SceneElement(kElementKeyLink, 0), test::SceneElement(1, 100)};
    file.level.links = {{0, 1}};
    file.level.stages[0].linkSounds = {0};
    file.stages[0].question = 12;
    file.stages[0].answers[0] = {20, 1, {21, {}, -1, 1, 0xFFFF}, {}};
    file.stages[0].answers[1] = {22, 0, {}, {23, {}, -1, -1, 0xFFFF}};
    auto* scene = new CScreenLayeredLevelVossik(&Data(), 0);
    EXPECT_EQ(scene->Create(), RESULT_OK);
    world.m_ppLevels = static_cast<CScreenLayeredLevelBase**>(MemoryCalloc(1, sizeof(void*), __FILE__, __LINE__));
    world.m_ppLevels[0] = scene;
    world.m_LevelCount = 1;
    world.m_CurrentLevel = 0;
    EXPECT_EQ(Read(scene, test::SceneDescription(file)), RESULT_OK);
    scene->m_State = kLevelStateQuiz;
    return scene;
  }
};

TEST_F(SceneLeaveTest, TheChosenAnswersLinkPlaysItsExitSoundAndNoAnswerPlaysNothing) {
  CScreenLayeredLevelVossik* scene = QuizScene();
  scene->OnStageStart();  // the link's sound made ready
  const struct {
    const char* name;
    uint8_t selected;
    int plays;
  } cases[] = {
      {"no answer chosen", kNoAnswer, 0},
      {"an answer slot past the four", 7, 0},
      {"the wrong answer, without a link", 1, 0},
      {"the right answer to level 1", 0, 1},
  };
  for (const auto& c : cases) {
    ASSERT_NE(Sound(0), nullptr) << c.name;
    const int before = Sound(0)->plays;
    scene->m_QuizSelected = c.selected;
    scene->LeaveStage();
    EXPECT_EQ(Sound(0)->plays - before, c.plays) << c.name;
  }
}

}  // namespace
