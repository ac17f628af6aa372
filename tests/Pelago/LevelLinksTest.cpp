// A finished level's links followed by a press and release on one of them, the end of the game
// with and without audio, and the level's texts handed to the world's popups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Pelago/PopupText.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "pakbuild/PakWriter.h"
#include "support/FakeStreamingSound.h"

namespace {

using test::FakeStreamingSound;
using test::FileLevel;
using test::SquaresModel;
using test::TestLevel;

class LevelLinksTest : public test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    Game().SceneMatrix = kIdentityMatrix;
    Game().PlayMode = kPlayNone;
  }
  FakeStreamingSound* Sound(uint16_t index) {
    return static_cast<FakeStreamingSound*>(world.m_pSoundsManager->GetSound(index));
  }
  // Elements: 0 plain at (100, 100); links 1 (to level 1) at (300, 300), 2 pending at
  // (500, 500), 3 (to level 2, past the levels) at (700, 300), 4 without a link at (700, 600).
  TestLevel* LinkedLevel() {
    FileLevel file;
    file.elements = {{0, kElementVisible | kElementActive, 100, 100},
                     {kElementKeyLink, kElementVisible | kElementActive, 300, 300},
                     {kElementKeyLink, kElementVisible | kElementActive | kElementPendingToggle, 500, 500},
                     {kElementKeyLink, kElementVisible | kElementActive, 700, 300},
                     {kElementKeyLink, kElementVisible | kElementActive, 700, 600}};
    file.links = {{1, 1}, {2, 1}, {3, 2}};
    file.stages[0].linkSounds = {0, 0xFFFF, 1};
    file.stages[0].ambient[0] = {1, 1, 1, 1};
    TestLevel* level = Level(file, 0);
    Level(FileLevel{}, 1);
    pak::PakWriter archive(kBuildScrambleKey);
    EXPECT_TRUE(archive.AddEntry("level.obj.3dx", SquaresModel(5)));
    EXPECT_TRUE(archive.AddEntry("level.col.3dx", SquaresModel(5)));
    EXPECT_TRUE(archive.WriteFile(folder.File("main.pak")));
    EXPECT_EQ(PackerOpenArchive(&Data().mainArchive, test::ToUtf16(folder.File("main.pak")).c_str(), 0), RESULT_OK);
    Data().archiveLookup = FindPackerEntry;
    world.m_sourceSelector = 0x2022;
    EXPECT_EQ(level->LoadModelFile(level->m_pModel, u"level.obj.3dx"), RESULT_OK);
    EXPECT_EQ(level->LoadModelFile(level->m_pCollision, u"level.col.3dx"), RESULT_OK);
    world.m_CurrentLevel = 0;
    return level;
  }
  TResult Click(TestLevel* level, float pressX, float pressY, float x, float y) {
    world.m_PointerPress[0] = pressX;
    world.m_PointerPress[1] = pressY;
    return level->ClickLink(x, y);
  }
};

TEST_F(LevelLinksTest, APressAndReleaseOnOneActiveLinkOfTheFinishedLevelFollowsIt) {
  TestLevel* level = LinkedLevel();
  EXPECT_EQ(Click(level, 300, 300, 300, 300), RESULT_FAILED);  // not finished yet
  level->m_State = kLevelStateFinished;
  EXPECT_EQ(Click(level, 300, 300, 100, 100), RESULT_FAILED);  // released on another element
  EXPECT_EQ(Click(level, 500, 500, 500, 500), RESULT_FAILED);  // pending
  EXPECT_EQ(Click(level, 700, 600, 700, 600), RESULT_FAILED);  // a link element without a link
  EXPECT_EQ(world.m_PendingLevel, -1);
  EXPECT_EQ(Sound(0)->plays, 0);

  EXPECT_EQ(Click(level, 290, 310, 310, 290), RESULT_OK);
  EXPECT_EQ(world.m_PendingLevel, 1);
  EXPECT_EQ(Sound(0)->plays, 1);
  EXPECT_NE(world.m_PendingScreenState, kStateEndLoading);
}

TEST_F(LevelLinksTest, ALinkPastTheLevelsPlaysItsSoundAndEndsTheGame) {
  TestLevel* level = LinkedLevel();
  level->m_State = kLevelStateFinished;
  level->OnStageStart();
  Sound(1)->Play();
  ASSERT_EQ(Click(level, 700, 300, 700, 300), RESULT_OK);
  // The link's sound, then the ambient sound of the same item stopped by the end of the level.
  EXPECT_EQ(Sound(1)->plays, 2);
  EXPECT_FALSE(Sound(1)->playing);
  EXPECT_EQ(world.m_PendingLevel, -1);
  EXPECT_EQ(world.m_PendingScreenState, kStateEndLoading);
}

TEST_F(LevelLinksTest, EndingTheLevelWithoutAudioStillEndsTheGame) {
  TestLevel* level = Level(FileLevel{}, 0);
  CAudioEngine* audio = world.m_pAudioEngine;
  world.m_pAudioEngine = nullptr;
  level->ExitLevel();
  world.m_pAudioEngine = audio;
  EXPECT_EQ(world.m_PendingScreenState, kStateEndLoading);
}

TEST_F(LevelLinksTest, TheLevelsTextsGoToTheWorldsPopupsOneByOne) {
  FileLevel file;
  file.stages[0].intro = {4, 0, 0, 0};
  file.stages[0].introSound = 1;
  TestLevel* level = Level(file, 0);
  world.m_pPopupInGame = new CPopupText(&Data());
  world.m_pPopupWaiting = new CPopupText(&Data());
  ASSERT_EQ(world.m_pPopupInGame->Create(10, 20), RESULT_OK);
  ASSERT_EQ(world.m_pPopupWaiting->Create(10, 20), RESULT_OK);

  EXPECT_EQ(world.ShowNextGameText(kStateInGamePopup), RESULT_FAILED);  // no current level
  world.m_CurrentLevel = 0;
  EXPECT_EQ(world.ShowNextGameText(kStateInGamePopup), RESULT_FAILED);  // nothing queued
  level->PushText(3);
  level->PushText(5);
  ASSERT_EQ(world.ShowNextGameText(kStateInGamePopup), RESULT_OK);
  EXPECT_EQ(world.m_pPopupInGame->GetStringIndex(), 3);
  EXPECT_EQ(level->PeekText(), 5);
  // The popup still shows the first: the second waits in the queue.
  ASSERT_EQ(world.ShowNextGameText(kStateInGamePopup), RESULT_OK);
  EXPECT_EQ(level->PeekText(), 5);

  world.m_PendingLevel = 0;
  world.m_PendingStage = -1;
  ASSERT_EQ(world.PrepareLevelText(), RESULT_OK);
  EXPECT_EQ(world.m_pPopupWaiting->GetStringIndex(), 4);
  EXPECT_EQ(level->m_PendingIntroText, -1);
  EXPECT_EQ(Sound(1)->plays, 1);
  // Shown once: the next start has no text.
  world.m_pPopupWaiting->Clear();
  EXPECT_EQ(world.PrepareLevelText(), RESULT_FAILED);
  EXPECT_EQ(Sound(1)->plays, 1);
}

}  // namespace
