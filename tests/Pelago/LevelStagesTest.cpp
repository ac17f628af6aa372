// Entering and leaving a level's stage on the recording audio module: texts, lists, music,
// element flags and the ambient channels.
#include <gtest/gtest.h>

#include <string>

#include "LevelFixture.h"
#include "Music/MusicManager.h"
#include "support/FakeStreamingSound.h"

namespace {

using test::FakeStreamingSound;
using test::FileLevel;
using test::TestLevel;

class LevelStagesTest : public test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    // With a factor of 1 an ambient update counts as one unit of the stored delays, so 9 updates
    // fall short of a delay of 10.
    Data().timeFactor = 1.0;
  }
  FakeStreamingSound* Sound(uint16_t index) {
    // The cast is unchecked: it relies on the recording audio module making its sounds of this
    // type.
    return static_cast<FakeStreamingSound*>(world.m_pSoundsManager->GetSound(index));
  }
  // Read from the manager on each call, so a test sees the sound it holds now.
  FakeStreamingSound* Music() { return static_cast<FakeStreamingSound*>(world.m_pMusicManager->m_pSound); }
  std::string MusicName() { return test::ToUtf8(Music()->GetName()); }
  void Frames(TestLevel* level, int count) {
    for (int i = 0; i < count; ++i) level->UpdateAmbientSounds();
  }
};

TEST_F(LevelStagesTest, AnEntryTextWithRepeatIsQueuedOnEveryEntryWithoutOnlyOnTheFirst) {
  for (uint8_t repeat : {1, 0}) {
    FileLevel file;
    file.stages[0].entry = {5, repeat, 0, 0};
    // A new level for each repeat value, so the text count and the shown mark start over.
    TestLevel* level = Level(file);
    for (int entry = 0; entry < 2; ++entry) {
      level->EnterStage(kLevelStatePlaying);
      level->LeaveStage();
    }
    // Nothing takes texts out here, so the count is the number of entries that queued one: 2 with
    // repeat, 1 without.
    EXPECT_EQ(level->m_TextCount, repeat != 0 ? 2u : 1u) << int{repeat};
    EXPECT_EQ(level->PeekText(), 5);
    // Only the play mode queues it.
    level->EnterStage(kLevelStateFinished);
    // The count stays as it was even with repeat set, so it is the finished state that holds the
    // text back.
    EXPECT_EQ(level->m_TextCount, repeat != 0 ? 2u : 1u) << int{repeat};
  }
}

TEST_F(LevelStagesTest, ListsRunInTheirOrderOnEntryAndOnLeavingUnlessTheStageFailed) {
  test::TestPanel* panel = AddPanel(0);
  FileLevel file;
  // Locked, then unlocked: the panel ends unlocked both ways.
  file.stages[0].entryLists[kEntryLockTooltips] = {0};
  file.stages[0].entryLists[kEntryUnlockTooltips] = {0};
  // The order of these assignments has no effect, since each fills its own list. The panel ending
  // unlocked shows that the lock list runs before the unlock list.
  file.stages[0].exitLists[kExitUnlockTooltips] = {0};
  file.stages[0].exitLists[kExitLockTooltips] = {0};
  file.elements.resize(1);
  // Starts hidden, so only the show list can make it visible on entry.
  file.elements[0].flags = kElementActive;
  file.stages[0].entryLists[kEntryShow] = {0x0000};
  file.stages[0].exitLists[kExitHide] = {0x0000};
  TestLevel* level = Level(file);
  panel->m_Locked = 1;
  ASSERT_EQ(level->EnterStage(kLevelStatePlaying), RESULT_OK);
  EXPECT_EQ(panel->m_Locked, 0);
  EXPECT_NE(level->m_pElements[0].flags & kElementVisible, 0u);

  panel->m_Locked = 1;
  // A failed stage skips its exit lists: the panel stays locked and the element visible. The same
  // stage is then left again with the mark cleared, and both change.
  level->m_StageFailed = 1;
  level->LeaveStage();
  EXPECT_EQ(panel->m_Locked, 1);
  EXPECT_NE(level->m_pElements[0].flags & kElementVisible, 0u);

  level->m_StageFailed = 0;
  level->LeaveStage();
  EXPECT_EQ(panel->m_Locked, 0);
  EXPECT_EQ(level->m_pElements[0].flags & kElementVisible, 0u);
}

TEST_F(LevelStagesTest, AReplayQueuesNoTextRunsNoListAndForcesTheMusic) {
  test::TestPanel* panel = AddPanel(0);
  FileLevel file;
  file.stages[0].entry = {5, 1, 0, 0};
  file.stages[0].intro = {6, 0, 0, 0};
  file.stages[0].music = "music/harbour.wav";
  file.stages[0].entryLists[kEntryUnlockTooltips] = {0};
  TestLevel* story = Level(file, 0);
  panel->m_Locked = 1;
  story->EnterStage(kLevelStatePlaying);
  EXPECT_EQ(MusicName(), "music/harbour.wav");
  EXPECT_TRUE(Music()->playing);
  // The stage has an entry text and an intro, but entering queues only the entry text.
  EXPECT_EQ(story->m_TextCount, 1u);
  EXPECT_EQ(panel->m_Locked, 0);

  // A stage without music keeps what plays in the story; the replay forces the default track.
  FileLevel silent;
  silent.stages[0] = file.stages[0];
  silent.stages[0].music.clear();
  TestLevel* quiet = Level(silent, 1);
  quiet->EnterStage(kLevelStatePlaying);
  EXPECT_EQ(MusicName(), "music/harbour.wav");

  Game().PlayMode = kPlayReplay;
  panel->m_Locked = 1;
  // The story entry just made may have queued the repeating text, so the queue is emptied to show
  // that the replay adds none. The panel is locked again for the same reason.
  quiet->m_TextCount = 0;
  quiet->EnterStage(kLevelStatePlaying);
  EXPECT_EQ(MusicName(), "music.wav");
  EXPECT_EQ(quiet->m_TextCount, 0u);
  EXPECT_EQ(panel->m_Locked, 1);
  // The stage has intro text 6, yet a replay answers -1, no text.
  EXPECT_EQ(quiet->GetStageIntroText(-1), -1);
}

TEST_F(LevelStagesTest, LeavingSettlesFadesAppliesLeaveTogglesAndClearsTheListFlags) {
  FileLevel file;
  file.elements.resize(4);
  file.elements[0] = {kElementKeyLeaveStage, kElementVisible | kElementPendingToggle | kElementNegative};
  file.elements[1] = {kElementKeyLeaveStage, kElementPendingToggle | kElementFadingIn | kElementInterface};
  file.elements[2] = {0, kElementVisible | kElementActive | kElementPendingToggle | kElementFadingOut};
  file.elements[3] = {0, kElementVisible | kElementActive | kElementNegative | kElementInterface};
  TestLevel* level = Level(file);
  // Both fades stand halfway, so the flags checked below come from leaving the stage and not from
  // a fade that had ended.
  level->m_pElements[1].fade = 0.5f;
  level->m_pElements[2].fade = 0.5f;
  level->m_CurrentStar = 0;
  level->LeaveStage();
  // Key 1: shown or hidden at once, active, no longer pending.
  EXPECT_EQ(level->m_pElements[0].flags, kElementActive);
  // Its fade in settled first: visible, then toggled off.
  EXPECT_EQ(level->m_pElements[1].flags, kElementActive);
  // Other keys keep their pending toggle; their fade settles.
  EXPECT_EQ(level->m_pElements[2].flags, kElementActive | kElementPendingToggle);
  EXPECT_EQ(level->m_pElements[3].flags, kElementVisible | kElementActive);
  EXPECT_EQ(level->m_CurrentStar, kNoStar);
}

TEST_F(LevelStagesTest, AmbientChannelsOfEqualDelaysPlayOncePerEntryAndALoopStartsOnce) {
  FileLevel file;
  // Each channel is minimum delay, maximum delay, sound, loop: sound 0 after exactly 10, sound 1
  // looping after 5 to 20.
  file.stages[0].ambient = {test::FileAmbient{10, 10, 0, 0}, test::FileAmbient{5, 20, 1, 1}};
  TestLevel* level = Level(file);
  level->OnStageStart();
  EXPECT_EQ(world.m_pSoundsManager->m_pEntries[0].state, kSoundInUse);
  EXPECT_TRUE(Sound(1)->looping);
  for (int entry = 1; entry <= 2; ++entry) {
    level->EnterStage(kLevelStatePlaying);
    // One frame short of the delay of 10, so the count still stands at the previous entry's. The
    // 60 frames after it add a single play.
    Frames(level, 9);
    EXPECT_EQ(Sound(0)->plays, entry - 1);
    Frames(level, 60);
    EXPECT_EQ(Sound(0)->plays, entry) << entry;
    // The loop started within the first entry and is still playing at the second, which must not
    // start it again.
    EXPECT_EQ(Sound(1)->plays, 1) << entry;
    // The short sound ends; the loop goes on.
    Sound(0)->Stop();
  }
  // A profile load restarts the loop at once.
  Sound(1)->Stop();
  level->ResetAmbientSounds();
  // One frame is enough although the channel's minimum delay is 5: the reset leaves the loop
  // nothing to wait for.
  Frames(level, 1);
  EXPECT_EQ(Sound(1)->plays, 2);
  EXPECT_EQ(Sound(0)->plays, 2);

  // Nothing plays in a replay, nor at volume 0.
  Sound(1)->Stop();
  Game().PlayMode = kPlayReplay;
  level->EnterStage(kLevelStatePlaying);
  Frames(level, 60);
  // Back in the story, so that the volume alone holds the sounds back in the second half.
  Game().PlayMode = kPlayStory;
  world.m_pSoundsManager->m_volume = 0.0f;
  level->EnterStage(kLevelStatePlaying);
  Frames(level, 60);
  // Both counts are those from before the replay, after 120 more frames.
  EXPECT_EQ(Sound(0)->plays, 2);
  EXPECT_EQ(Sound(1)->plays, 2);
}

}  // namespace
