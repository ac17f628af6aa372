/*
 * Tests how CMusicManager picks, loads, fades and plays one music track, against a fake streaming
 * sound whose calls are logged. Several tests load the default track first, drop the calls logged
 * by that, then check the log or the fake's fields after a further operation. Script() makes a
 * chosen file fail to load. Data() is the world data shared with the manager, so a test that
 * changes timeFactor or dataPath there changes what the manager does next. The last test builds
 * its own world without audio.
 */
#include "Music/MusicManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioWorldFixture.h"
#include "TarnelUtils/UtilsParameters.h"
#include "support/Text16.h"

namespace {

using test::Fake;
using test::FakeStreamingSound;

class MusicManagerTest : public test::AudioWorldFixture {
 protected:
  void SetUp() override {
    AudioWorldFixture::SetUp();
    ASSERT_EQ(LoadAudioWorld(), RESULT_OK);
  }
  void TearDown() override {
    // The manager lets go of its sound while the audio world still stands, so this comes before
    // the base class tears that world down.
    manager_.Release();
    AudioWorldFixture::TearDown();
  }
  FakeStreamingSound* Sound() { return Fake(manager_.m_pSound); }
  void LoadDefault() {
    ASSERT_EQ(manager_.Load(), RESULT_OK);
    // Drops the calls made by the load, so that a test sees just its own.
    test::TakeCalls();
  }

  // Built before SetUp runs, when the audio world is not loaded yet; the sound comes later, with
  // Load.
  CMusicManager manager_{&Data()};
};

TEST_F(MusicManagerTest, LoadMakesALoopingMusicSoundWithTheDefaultTrackNotPlaying) {
  const std::string settings = "[MUSIC]\nMUSIC_FILE_NAME=tracks/theme.wav\n";
  CUtilsParameters store(reinterpret_cast<const uint8_t*>(settings.data()), static_cast<int32_t>(settings.size()));
  Data().gameParameters = &store;
  // Set before Load, because Load hands the stored volume to the new sound.
  manager_.m_volume = 0.4f;
  ASSERT_EQ(manager_.Load(), RESULT_OK);
  // The store is a local of this test, so the shared data must not point at it once the test
  // returns.
  Data().gameParameters = nullptr;
  EXPECT_EQ(test::TakeCalls(), (std::vector<std::string>{"Audio.CreateAudioObject(2,0)",
                                                          "Sound.LoadFromFile(data/tracks/theme.wav)"}));
  EXPECT_TRUE(Sound()->looping);
  EXPECT_FALSE(Sound()->playing);
  EXPECT_EQ(Sound()->volume, 0.4f);
  EXPECT_EQ(std::u16string(Sound()->GetName()), u"tracks/theme.wav");
  EXPECT_EQ(std::u16string(manager_.m_defaultFileName), u"tracks/theme.wav");
}

TEST_F(MusicManagerTest, LoadFailsForAMissingDefaultTrack) {
  test::Script().soundMissingFile = "music.wav";
  EXPECT_EQ(manager_.Load(), RESULT_FAILED);
  EXPECT_EQ(std::u16string(Data().workName), u"data/music.wav");
}

TEST_F(MusicManagerTest, IsNewMusicAndPlayMusicCompareFileParts) {
  // The part after the last slash or backslash is compared, and its case matters: other\a.wav
  // equals the loaded tracks/a.wav, while tracks/A.wav is new. A null name stands for the default
  // whatever the flag. The row with two empty names and flag 1 shows that the methods can differ:
  // IsNewMusic says new, yet PlayMusic finds the default already loaded and loads nothing.
  const struct {
    const char16_t* loaded;  // empty: the default music.wav
    const char16_t* name;    // null: none given
    uint8_t emptyMeansDefault;
    bool isNew;
    const char* loads;  // the path PlayMusic loads, or nothing
  } cases[] = {
      {u"tracks/a.wav", u"tracks/a.wav", 0, false, ""},
      {u"tracks/a.wav", u"other\\a.wav", 0, false, ""},
      {u"tracks/a.wav", u"a.wav", 1, false, ""},
      {u"tracks/a.wav", u"tracks/A.wav", 0, true, "data/tracks/A.wav"},
      {u"tracks/a.wav", u"b.wav", 0, true, "data/b.wav"},
      {u"tracks/a.wav", u"", 0, false, ""},
      {u"tracks/a.wav", u"", 1, true, "data/music.wav"},
      {u"tracks/a.wav", nullptr, 0, true, "data/music.wav"},
      {u"tracks/a.wav", nullptr, 1, true, "data/music.wav"},
      {u"", nullptr, 0, false, ""},
      {u"", u"", 1, true, ""},
      {u"", u"music.wav", 0, false, ""},
  };
  for (const auto& c : cases) {
    const std::string what = test::ToUtf8(c.loaded) + " / " + (c.name ? test::ToUtf8(c.name) : "none") + " / " +
                             std::to_string(c.emptyMeansDefault);
    test::ResetScript();
    // A new manager for each row, since PlayMusic changes what is loaded.
    CMusicManager manager(&Data());
    ASSERT_EQ(manager.Load(), RESULT_OK) << what;
    if (c.loaded[0] != 0) {
      ASSERT_EQ(manager.PlayMusic(c.loaded, 0), RESULT_OK) << what;
    }
    test::TakeCalls();
    // Asked first, because PlayMusic below may replace the track that the name is compared with.
    EXPECT_EQ(manager.IsNewMusic(c.name, c.emptyMeansDefault), c.isNew) << what;
    EXPECT_EQ(manager.PlayMusic(c.name, c.emptyMeansDefault), RESULT_OK) << what;
    const std::vector<std::string> loads =
        c.loads[0] != 0 ? std::vector<std::string>{std::string("Sound.LoadFromFile(") + c.loads + ")"}
                        : std::vector<std::string>{};
    // The exact match also shows that PlayMusic reuses the sound object, as no
    // Audio.CreateAudioObject appears.
    EXPECT_EQ(test::TakeCalls(), loads) << what;
    manager.Release();
  }
}

TEST_F(MusicManagerTest, NothingLoadedMakesEveryNameNew) {
  test::Script().soundMissingFile = "music.wav";
  ASSERT_EQ(manager_.Load(), RESULT_FAILED);
  test::Script().soundMissingFile.clear();
  // The failed load kept its name, as the module does; a module that keeps none leaves it empty.
  Sound()->Release();
  // With a track loaded, an empty name with flag 0 is not new; with none loaded it is, and
  // PlayMusic then falls back to the default.
  for (const char16_t* name : {u"", u"music.wav", u"x.wav"}) EXPECT_TRUE(manager_.IsNewMusic(name, 0));
  EXPECT_TRUE(manager_.IsNewMusic(nullptr, 0));
  test::TakeCalls();
  EXPECT_EQ(manager_.PlayMusic(u"", 0), RESULT_OK);
  EXPECT_EQ(test::TakeCalls(), std::vector<std::string>{"Sound.LoadFromFile(data/music.wav)"});
}

TEST_F(MusicManagerTest, PlayMusicTakesTheStoredVolumeAndDoesNotStart) {
  LoadDefault();
  manager_.m_volume = 0.6f;
  // Applying this level would give 0.6 x 0.5 = 0.3; the sound gets the plain 0.6, so PlayMusic
  // leaves the fade out.
  manager_.m_fadeLevel = 0.5f;
  ASSERT_EQ(manager_.PlayMusic(u"b.wav", 0), RESULT_OK);
  EXPECT_EQ(Sound()->volume, 0.6f);
  EXPECT_FALSE(Sound()->playing);
  test::Script().soundMissingFile = "c.wav";
  EXPECT_EQ(manager_.PlayMusic(u"c.wav", 0), RESULT_FAILED);
}

TEST_F(MusicManagerTest, SetVolumeStartsAndStopsPlayback) {
  LoadDefault();
  // The rows run in order on one sound. A negative volume keeps the stored one, which is 1 in a
  // new manager, and volume 0 stops playback just when stopWhenSilent is set.
  const struct {
    float volume;
    uint8_t stopWhenSilent;
    float stored;
    bool playing;
  } steps[] = {
      {-1.0f, 0, 1.0f, true},  // the stored volume starts it
      {0.0f, 0, 0.0f, true},   // silent, still playing
      {0.0f, 1, 0.0f, false},  // stopped
      {0.0f, 1, 0.0f, false},
      {0.5f, 0, 0.5f, true},  // restarted
      {-1.0f, 1, 0.5f, true},
  };
  for (const auto& step : steps) {
    manager_.SetVolume(step.volume, step.stopWhenSilent);
    EXPECT_EQ(manager_.m_volume, step.stored) << step.volume << "," << int(step.stopWhenSilent);
    EXPECT_EQ(Sound()->volume, step.stored);
    EXPECT_EQ(Sound()->playing, step.playing) << step.volume << "," << int(step.stopWhenSilent);
  }
  // One start in the first row and one after the stop; a sound that is already playing is not
  // started again.
  EXPECT_EQ(Sound()->plays, 2);
}

TEST_F(MusicManagerTest, UpdateFadeStepsTowardsTheFlag) {
  const struct {
    uint8_t fadeIn;
    float level;
    bool playing;
    float levelAfter;
    float soundVolume;  // -2: the sound was not touched
    bool playingAfter;
  } cases[] = {
      {0, 0.0f, false, 0.0f, -2.0f, false},  // at the target: nothing
      {1, 1.0f, true, 1.0f, -2.0f, true},
      {1, 0.0f, false, 0.25f, 0.125f, true},  // up one step, started
      {1, 0.875f, true, 1.0f, 0.5f, true},    // limited to 1
      {0, 0.5f, true, 0.25f, 0.125f, true},
      {0, 0.125f, true, 0.0f, 0.0f, true},  // faded out: playing at volume 0
      {0, 0.125f, false, 0.0f, 0.0f, false},
  };
  LoadDefault();
  // One fade step is timeFactor times the argument, 0.5 x 0.5 = 0.25, and the sound gets level
  // times stored volume, 0.25 x 0.5 = 0.125. These values are exact in binary, so the checks can
  // compare for equality.
  Data().timeFactor = 0.5;
  manager_.m_volume = 0.5f;
  for (const auto& c : cases) {
    manager_.m_fadeIn = c.fadeIn;
    manager_.m_fadeLevel = c.level;
    Sound()->playing = c.playing;
    Sound()->volume = -2.0f;
    manager_.UpdateFade(0.5f);
    EXPECT_EQ(manager_.m_fadeLevel, c.levelAfter) << int(c.fadeIn) << "," << c.level;
    EXPECT_EQ(Sound()->volume, c.soundVolume) << int(c.fadeIn) << "," << c.level;
    EXPECT_EQ(Sound()->playing, c.playingAfter) << int(c.fadeIn) << "," << c.level;
  }
}

TEST_F(MusicManagerTest, TooLongPathLoadsNothing) {
  LoadDefault();
  // The folder has 5 + 245 + 1 = 251 characters; with the 12 of tracks/b.wav the path reaches 263.
  // PlayMusic fails before it calls the sound, so the old track stays loaded.
  const std::u16string folder = u"data/" + std::u16string(245, u'd') + u"/";
  std::copy(folder.begin(), folder.end() + 1, Data().dataPath);
  EXPECT_EQ(manager_.PlayMusic(u"tracks/b.wav", 0), RESULT_FAILED);
  EXPECT_TRUE(test::TakeCalls().empty());
  EXPECT_EQ(std::u16string(Sound()->GetName()), u"music.wav");
}

TEST_F(MusicManagerTest, NamesReachingOutsideTheDataFolderAreNotLoaded) {
  LoadDefault();
  // A step to the parent folder, an absolute path and a drive letter are each refused before the
  // sound is called.
  for (const char16_t* name : {u"../x.wav", u"/tmp/x.wav", u"c:x.wav"}) {
    EXPECT_EQ(manager_.PlayMusic(name, 0), RESULT_FAILED) << test::ToUtf8(name);
  }
  EXPECT_TRUE(test::TakeCalls().empty());
}

TEST(MusicManagerWithoutAudio, OnlyTheStoredValuesChange) {
  // Value-initialised, so Load finds no audio to make a sound with. The fade level still moves,
  // here to 0 + 1.0 x 0.5 = 0.5.
  CWorldData world{};
  world.timeFactor = 1.0;
  CMusicManager manager(&world);
  EXPECT_EQ(manager.Load(), RESULT_FAILED);
  EXPECT_EQ(manager.m_pSound, nullptr);
  manager.SetVolume(0.3f, 1);
  EXPECT_EQ(manager.m_volume, 0.3f);
  manager.m_fadeIn = 1;
  manager.UpdateFade(0.5f);
  EXPECT_EQ(manager.m_fadeLevel, 0.5f);
  EXPECT_EQ(manager.PlayMusic(u"a.wav", 0), RESULT_FAILED);
  EXPECT_EQ(manager.Release(), RESULT_OK);
}

}  // namespace
