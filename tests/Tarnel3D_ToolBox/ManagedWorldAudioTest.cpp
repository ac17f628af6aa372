// The managed world's sounds and music loaders and their place in its release.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AudioWorldFixture.h"
#include "MemoryRawSource.h"
#include "Music/MusicManager.h"
#include "Sounds/SoundsManager.h"
#include "TarnelUtils/UtilsMemory.h"
#include "textwrite/TextWriter.h"

namespace {

using Loader = TResult (CManagedWorld::*)();

// Pairs a loader with a check for its manager, so that one loop can put both loaders through the
// same steps. The checks capture nothing, which lets them convert to plain function pointers.
struct LoaderCase {
  const char* name;
  Loader load;
  bool (*made)(const CManagedWorld&);
};

const LoaderCase kLoaders[] = {
    {"sounds", &CManagedWorld::LoadSoundsManager, [](const CManagedWorld& w) { return w.m_pSoundsManager != nullptr; }},
    {"music", &CManagedWorld::LoadMusicManager, [](const CManagedWorld& w) { return w.m_pMusicManager != nullptr; }},
};

using ManagedWorldAudioTest = test::AudioWorldFixture;

// Having no audio module is a normal setup and not an error: the loaders answer RESULT_OK and
// leave the pointer null, so code that uses a manager must test the pointer and not the result.
TEST_F(ManagedWorldAudioTest, WithoutAnAudioModuleNothingIsMade) {
  ASSERT_EQ(LoadAudioWorld(false), RESULT_OK);
  ASSERT_EQ(world.m_pAudioEngine, nullptr);
  for (const LoaderCase& c : kLoaders) {
    EXPECT_EQ((world.*c.load)(), RESULT_OK) << c.name;
    EXPECT_FALSE(c.made(world)) << c.name;
  }
}

TEST_F(ManagedWorldAudioTest, LoadersMakeAndReplaceTheirManagers) {
  ASSERT_EQ(LoadAudioWorld(), RESULT_OK);
  ASSERT_EQ(world.LoadSoundsManager(), RESULT_OK);
  ASSERT_EQ(world.LoadMusicManager(), RESULT_OK);
  ASSERT_NE(world.m_pSoundsManager, nullptr);
  ASSERT_NE(world.m_pMusicManager, nullptr);
  // Both calls come from the music loader, which opens its default track at once; loading the
  // sounds manager asks nothing of the module.
  EXPECT_EQ(test::TakeCalls(), (std::vector<std::string>{"Audio.CreateAudioObject(2,0)",
                                                          "Sound.LoadFromFile(data/music.wav)"}));
  // 0.3 is a mark: a manager that was reused would keep it, while a new one starts at 1.
  world.m_pSoundsManager->m_volume = 0.3f;
  world.m_pMusicManager->m_volume = 0.3f;

  ASSERT_EQ(world.LoadSoundsManager(), RESULT_OK);
  ASSERT_EQ(world.LoadMusicManager(), RESULT_OK);
  EXPECT_EQ(world.m_pSoundsManager->m_volume, 1.0f);
  EXPECT_EQ(world.m_pMusicManager->m_volume, 1.0f);
  // The old music sound went back to the module before the new one was made.
  EXPECT_EQ(test::TakeCalls(), (std::vector<std::string>{"Audio.DeleteAudioObject", "Sound.Release",
                                                          "Audio.CreateAudioObject(2,0)",
                                                          "Sound.LoadFromFile(data/music.wav)"}));
  EXPECT_EQ(static_cast<test::RecordingAudioEngine*>(world.m_pAudioEngine)->sounds.size(), 1u);
}

TEST_F(ManagedWorldAudioTest, MissingDefaultMusicFailsTheLoader) {
  ASSERT_EQ(LoadAudioWorld(), RESULT_OK);
  test::Script().soundMissingFile = "music.wav";
  EXPECT_EQ(world.LoadMusicManager(), RESULT_FAILED);
}

TEST_F(ManagedWorldAudioTest, OutOfMemoryLeavesNoManager) {
  ASSERT_EQ(LoadAudioWorld(), RESULT_OK);
  for (const LoaderCase& c : kLoaders) {
    ASSERT_EQ((world.*c.load)(), RESULT_OK) << c.name;
    Data().lastResult = RESULT_OK;
    // Fails the next allocation, with a manager already in place from the load above. The null
    // pointer expected below shows that the old manager is not kept when its replacement cannot be
    // made. The failure is switched off again before the checks, which may allocate themselves.
    MemoryFailNthAllocation(1);
    const TResult result = (world.*c.load)();
    MemoryFailNthAllocation(0);
    EXPECT_EQ(result, RESULT_OUT_OF_MEMORY) << c.name;
    EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY) << c.name;
    EXPECT_FALSE(c.made(world)) << c.name;
  }
}

TEST_F(ManagedWorldAudioTest, ReleaseTakesTheSoundsThenTheMusicBeforeTheAudioModule) {
  ASSERT_EQ(LoadAudioWorld(), RESULT_OK);
  ASSERT_EQ(world.LoadMusicManager(), RESULT_OK);
  test::MemoryRawSource source;
  std::string list, error;
  ASSERT_TRUE(textwrite::SoundList({u"a.wav"}, &list, &error)) << error;
  source.files[u"strings/_sounds.ascii.ucs2.raw"] = list;
  // Set by hand because the sound list has to come from the memory source. The world takes the
  // manager over, and its Release clears the pointer.
  world.m_pSoundsManager = new CSoundsManager(&Data(), &source);
  ASSERT_EQ(world.m_pSoundsManager->OnRawSounds(u"strings/"), RESULT_OK);
  test::TakeCalls();

  ASSERT_EQ(world.Release(), RESULT_OK);
  EXPECT_EQ(world.m_pSoundsManager, nullptr);
  EXPECT_EQ(world.m_pMusicManager, nullptr);
  const std::vector<std::string> calls = test::TakeCalls();
  // Gives the index of the first such call, or calls.size() if there is none. The last comparison
  // proves that Audio.Release was recorded and, through the chain of smaller indexes, the other
  // two calls as well.
  auto at = [&calls](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  EXPECT_LT(at("Sound.Stop"), at("Audio.DeleteAudioObject"));
  EXPECT_LT(at("Audio.DeleteAudioObject"), at("Audio.Release"));
  EXPECT_LT(at("Audio.Release"), static_cast<ptrdiff_t>(calls.size()));
}

}  // namespace
