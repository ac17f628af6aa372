/*
 * Exercises the sound list: reading it from a raw source, and the life of the sounds its entries
 * stand for. A list file has a ten-byte header, the names as 16-bit text and an offset per name;
 * OnRawSounds turns it into one unloaded audio object per entry, and replaces the previous list
 * only when everything has worked. AddSound loads an entry and marks it in use, while
 * ReleaseIdleSounds moves loaded entries one step down, from in use to idle to not loaded. Module
 * calls go into one log that TakeCalls empties, so a count covers what ran since then.
 */
#include "Sounds/SoundsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AudioWorldFixture.h"
#include "MemoryRawSource.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/TempFolder.h"
#include "support/Text16.h"
#include "textwrite/TextWriter.h"

namespace {

using test::Fake;
using test::FakeStreamingSound;

constexpr char16_t kListEntry[] = u"strings/_sounds.ascii.ucs2.raw";

std::string SoundList(const std::vector<std::u16string>& names) {
  std::string bytes, error;
  EXPECT_TRUE(textwrite::SoundList(names, &bytes, &error)) << error;
  return bytes;
}

// Writes the low byte first over four bytes that must already be there. In a list file byte 0 is
// the unit size, 1 to 4 the text length in units, 5 the offset width and 6 to 9 the count.
void Put32(std::string* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

class SoundsManagerTest : public test::AudioWorldFixture {
 protected:
  void SetUp() override {
    AudioWorldFixture::SetUp();
    ASSERT_EQ(LoadAudioWorld(), RESULT_OK);
    manager_ = new CSoundsManager(&Data(), &source_);
  }
  void TearDown() override {
    // The manager's sounds go back to the audio module, so this comes before the world is torn
    // down. After a test that has released the manager itself this is a second Release, which has
    // to work too.
    manager_->Release();
    delete manager_;
    AudioWorldFixture::TearDown();
  }

  // Serves the list and reads it.
  TResult ReadList(const std::string& bytes) {
    source_.files[kListEntry] = bytes;
    return manager_->OnRawSounds(u"strings/");
  }
  void ReadSounds() {
    ASSERT_EQ(ReadList(SoundList({u"sfx/a.wav", u"sfx/b.wav", u"sfx/c.wav"})), RESULT_OK);
    test::TakeCalls();
  }
  FakeStreamingSound* Sound(uint16_t index) { return Fake(manager_->m_pEntries[index].sound); }
  test::RecordingAudioEngine& Audio() { return *static_cast<test::RecordingAudioEngine*>(world.m_pAudioEngine); }
  int32_t State(uint16_t index) const { return manager_->m_pEntries[index].state; }

  test::MemoryRawSource source_;
  CSoundsManager* manager_ = nullptr;
};

TEST_F(SoundsManagerTest, ReadsTheListAndMakesOneEmptySoundPerEntry) {
  ASSERT_EQ(ReadList(SoundList({u"sfx/a.wav", u"sfx/b.wav", u"sfx/c.wav"})), RESULT_OK);
  ASSERT_EQ(manager_->m_count, 3);
  EXPECT_EQ(source_.opened, std::vector<std::u16string>{kListEntry});
  EXPECT_EQ(source_.modes, std::vector<int32_t>{kRawOpenAny});
  EXPECT_EQ(test::CountCalls("Audio.CreateAudioObject(1,0)"), 3u);
  for (uint16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(State(i), kSoundNotLoaded);
    EXPECT_FALSE(Sound(i)->loaded);
  }
  // Each name takes 9 units and a NUL, so the third starts at unit 20.
  EXPECT_EQ(std::u16string(manager_->m_pNames + manager_->m_pNameOffsets[2]), u"sfx/c.wav");
}

TEST_F(SoundsManagerTest, ListNameFollowsTheRawSource) {
  // Loose files are looked for under the data folder; embedded and archived data by folder only.
  const struct {
    int32_t kind;
    std::u16string name;
  } cases[] = {{kSourceAddress, kListEntry}, {kSourcePacker, kListEntry},
               {kSourceFile, u"data/strings/_sounds.ascii.ucs2.raw"}, {0, u"data/strings/_sounds.ascii.ucs2.raw"}};
  for (const auto& c : cases) {
    source_.kind = c.kind;
    source_.opened.clear();
    // No file is served, so the load fails; what counts is the name that was asked for.
    EXPECT_EQ(manager_->OnRawSounds(u"strings/"), RESULT_FAILED);
    EXPECT_EQ(source_.opened, std::vector<std::u16string>{c.name}) << c.kind;
  }
}

TEST_F(SoundsManagerTest, EmptyListLoadsWithNoEntries) {
  ASSERT_EQ(ReadList(SoundList({})), RESULT_OK);
  EXPECT_EQ(manager_->m_count, 0);
  EXPECT_EQ(manager_->GetSound(0), nullptr);
  EXPECT_EQ(manager_->AddSound(0, 0), RESULT_FAILED);
}

TEST_F(SoundsManagerTest, RefusedListsLeaveThePreviousListWhole) {
  const std::string good = SoundList({u"sfx/a.wav", u"sfx/b.wav"});  // 20 units, offsets 0 and 10
  // The header takes 10 bytes and the 20 units of text 40, so the offsets start at byte 50. Byte
  // 52 is the low byte of the second offset: 20 there is the first value outside the text, and a 1
  // in byte 53 makes it 10 + 256 = 266.
  const size_t offsets = 10 + 2 * 20;
  const struct {
    const char* what;
    std::function<void(std::string*)> spoil;
  } cases[] = {
      {"unit size 1", [](std::string* b) { (*b)[0] = 1; }},
      {"offset width 1", [](std::string* b) { (*b)[5] = 1; }},
      {"offset width 4", [](std::string* b) { (*b)[5] = 4; }},
      {"offset at the text length", [&](std::string* b) { (*b)[offsets + 2] = 20; }},
      {"offset past the text", [&](std::string* b) { (*b)[offsets + 3] = 1; }},
      {"last name without a NUL", [&](std::string* b) { (*b)[offsets - 2] = 'x'; }},
      {"text longer than the file", [](std::string* b) { Put32(b, 1, 1000); }},
      {"more offsets than the file", [](std::string* b) { Put32(b, 6, 3); }},
      {"negative count", [](std::string* b) { Put32(b, 6, 0xFFFFFFFFu); }},
      {"negative length", [](std::string* b) { Put32(b, 1, 0x80000000u); }},
      {"cut in the offsets", [](std::string* b) { b->pop_back(); }},
      {"cut in the header", [](std::string* b) { b->resize(9); }},
  };
  ASSERT_EQ(ReadList(SoundList({u"sfx/z.wav"})), RESULT_OK);
  CAudioObject* kept = manager_->GetSound(0);
  for (const auto& c : cases) {
    std::string bytes = good;
    c.spoil(&bytes);
    EXPECT_EQ(ReadList(bytes), RESULT_FAILED) << c.what;
    ASSERT_EQ(manager_->m_count, 1) << c.what;
    EXPECT_EQ(manager_->GetSound(0), kept) << c.what;
    EXPECT_EQ(std::u16string(manager_->m_pNames + manager_->m_pNameOffsets[0]), u"sfx/z.wav") << c.what;
  }
  // One object in all, for the first list: a refused list is found out before a sound is made for
  // it.
  EXPECT_EQ(test::CountCalls("Audio.CreateAudioObject(1,0)"), 1u);
}

TEST_F(SoundsManagerTest, OnlyTheLowSixteenBitsOfTheCountMakeEntries) {
  // 65537 offsets, all read (every one naming the first name); one entry.
  std::string list = SoundList({u"sfx/a.wav"});
  // 65537 is 0x10001, whose low sixteen bits are 1. The file has one offset already, so 65536
  // more, of two bytes each, are added to match the count; without them the list would be refused
  // as too short.
  Put32(&list, 6, 65537);
  list.append(2 * 65536, '\0');
  ASSERT_EQ(ReadList(list), RESULT_OK);
  EXPECT_EQ(manager_->m_count, 1);
}

TEST_F(SoundsManagerTest, FailureWhileMakingSoundsLeavesThePreviousList) {
  ASSERT_EQ(ReadList(SoundList({u"sfx/z.wav"})), RESULT_OK);
  CAudioObject* kept = manager_->GetSound(0);
  source_.files[kListEntry] = SoundList({u"sfx/a.wav", u"sfx/b.wav", u"sfx/c.wav"});
  bool succeeded = false;
  // Fails the first allocation, then the second, and so on until a load needs fewer than n, so
  // that each allocation of the load gets its turn. The limit of 50 keeps the loop from running on
  // if no load ever succeeds.
  for (uint64_t n = 1; !succeeded && n < 50; ++n) {
    MemoryFailNthAllocation(n);
    const TResult result = manager_->OnRawSounds(u"strings/");
    MemoryFailNthAllocation(0);
    succeeded = result == RESULT_OK;
    if (!succeeded) {
      ASSERT_EQ(result, RESULT_FAILED) << n;
      ASSERT_EQ(manager_->m_count, 1) << n;
      EXPECT_EQ(manager_->GetSound(0), kept) << n;
    }
  }
  ASSERT_TRUE(succeeded);
  EXPECT_EQ(manager_->m_count, 3);
  // The objects made for the failed lists went back to the module, and the old one with the
  // success: only the three new ones are left.
  EXPECT_EQ(Audio().sounds.size(), 3u);
}

TEST_F(SoundsManagerTest, SoundLoadsOnceSurvivesOneSweepAndIsUnloadedByTheSecond) {
  ReadSounds();
  ASSERT_EQ(manager_->AddSound(1, 0), RESULT_OK);
  ASSERT_EQ(manager_->AddSound(1, 0), RESULT_OK);
  // The second call finds the sound loaded, so one file load is recorded for the two.
  EXPECT_EQ(test::TakeCalls(), std::vector<std::string>{"Sound.LoadFromFile(data/sfx/b.wav)"});
  EXPECT_EQ(State(1), kSoundInUse);
  EXPECT_TRUE(Sound(1)->loaded);
  EXPECT_EQ(std::u16string(Sound(1)->GetName()), u"sfx/b.wav");
  EXPECT_FALSE(Sound(1)->playing) << "list sounds are played by the caller";

  manager_->ReleaseIdleSounds();
  EXPECT_EQ(State(1), kSoundIdle);
  EXPECT_TRUE(Sound(1)->loaded);
  EXPECT_TRUE(test::TakeCalls().empty());

  manager_->ReleaseIdleSounds();
  EXPECT_EQ(State(1), kSoundNotLoaded);
  EXPECT_FALSE(Sound(1)->loaded);
  EXPECT_EQ(test::TakeCalls(), (std::vector<std::string>{"Sound.Stop", "Sound.Release"}));
  EXPECT_EQ(State(0), kSoundNotLoaded);
  EXPECT_EQ(State(2), kSoundNotLoaded);

  // Loaded again on the next call.
  ASSERT_EQ(manager_->AddSound(1, 0), RESULT_OK);
  EXPECT_EQ(test::CountCalls("Sound.LoadFromFile(data/sfx/b.wav)"), 1u);
}

TEST_F(SoundsManagerTest, SoundAskedForBetweenSweepsStaysLoaded) {
  ReadSounds();
  ASSERT_EQ(manager_->AddSound(0, 0), RESULT_OK);
  // Each sweep takes the sound to idle and the AddSound after it back to in use, so no sweep finds
  // it idle.
  for (int sweep = 0; sweep < 3; ++sweep) {
    manager_->ReleaseIdleSounds();
    ASSERT_EQ(manager_->AddSound(0, 0), RESULT_OK);
  }
  EXPECT_EQ(State(0), kSoundInUse);
  EXPECT_EQ(test::CountCalls("Sound.LoadFromFile(data/sfx/a.wav)"), 1u);
  EXPECT_EQ(test::CountCalls("Sound.Release"), 0u);
}

TEST_F(SoundsManagerTest, LoopFollowsEachCallWithoutReloading) {
  ReadSounds();
  // The flag is set on the loaded object at each AddSound, for both values, so a sound can change
  // between looping and not looping without a new file load.
  ASSERT_EQ(manager_->AddSound(0, 1), RESULT_OK);
  EXPECT_TRUE(Sound(0)->looping);
  manager_->ReleaseIdleSounds();
  ASSERT_EQ(manager_->AddSound(0, 0), RESULT_OK);
  EXPECT_FALSE(Sound(0)->looping);
  manager_->ReleaseIdleSounds();
  ASSERT_EQ(manager_->AddSound(0, 1), RESULT_OK);
  EXPECT_TRUE(Sound(0)->looping);
  EXPECT_EQ(test::CountCalls("Sound.LoadFromFile(data/sfx/a.wav)"), 1u);
}

TEST_F(SoundsManagerTest, MissingWaveLogsStaysUnloadedAndIsTriedAgain) {
  test::TempFolder folder;
  const std::u16string log = test::ToUtf16(folder.File("log.txt"));
  std::copy(log.begin(), log.end(), Data().logPath);
  ReadSounds();
  test::Script().soundMissingFile = "b.wav";
  EXPECT_EQ(manager_->AddSound(1, 0), RESULT_FAILED);
  EXPECT_EQ(State(1), kSoundNotLoaded);
  EXPECT_FALSE(Sound(1)->loaded);
  // A failed load is followed by Stop and Release, which leave the object empty for the next try.
  EXPECT_EQ(test::TakeCalls(), (std::vector<std::string>{"Sound.LoadFromFile(data/sfx/b.wav)", "Sound.Stop",
                                                          "Sound.Release"}));
  EXPECT_EQ(manager_->AddSound(3, 0), RESULT_FAILED);
  EXPECT_EQ(test::ReadFileBytes(folder.File("log.txt")),
            "# CSoundsManager::AddSound failed! \"data/sfx/b.wav\" is missing !!!\n"
            "# CSoundsManager::AddSound failed! invalid index !!!\n");

  test::Script().soundMissingFile.clear();
  EXPECT_EQ(manager_->AddSound(1, 0), RESULT_OK);
  EXPECT_EQ(State(1), kSoundInUse);
}

TEST_F(SoundsManagerTest, VolumesReachTheSoundsTheyAreMeantFor) {
  ReadSounds();
  ASSERT_EQ(manager_->AddSound(0, 0), RESULT_OK);
  ASSERT_EQ(manager_->AddSound(1, 0), RESULT_OK);
  manager_->ReleaseIdleSounds();
  ASSERT_EQ(manager_->AddSound(0, 0), RESULT_OK);  // 0 in use, 1 idle, 2 not loaded
  // A mark that none of the calls below sets, so a sound still at 0.9 was not touched.
  for (uint16_t i = 0; i < 3; ++i) Sound(i)->volume = 0.9f;

  manager_->SetVolume(0.25f);
  EXPECT_EQ(manager_->m_volume, 0.25f);
  EXPECT_EQ(Sound(0)->volume, 0.9f) << "in use: at its next AddSound";
  EXPECT_EQ(Sound(1)->volume, 0.25f);
  EXPECT_EQ(Sound(2)->volume, 0.9f);

  // ApplyVolume reaches the idle sound but leaves m_volume alone, which is why the negative
  // SetVolume below can bring back 0.25: it stores nothing and applies the stored value.
  manager_->ApplyVolume(0.1f);
  EXPECT_EQ(manager_->m_volume, 0.25f);
  EXPECT_EQ(Sound(1)->volume, 0.1f);

  manager_->SetVolume(-1.0f);
  EXPECT_EQ(manager_->m_volume, 0.25f);
  EXPECT_EQ(Sound(1)->volume, 0.25f);

  // In use and newly loaded sounds take the stored volume at AddSound.
  ASSERT_EQ(manager_->AddSound(0, 0), RESULT_OK);
  ASSERT_EQ(manager_->AddSound(2, 0), RESULT_OK);
  EXPECT_EQ(Sound(0)->volume, 0.25f);
  EXPECT_EQ(Sound(2)->volume, 0.25f);
}

TEST_F(SoundsManagerTest, StreamedSoundsAreLeftToTheirOwnersVolumeAndStartOnLoad) {
  ReadSounds();
  const struct {
    float volume;
    bool plays;
  } cases[] = {{1.0f, true}, {0.0f, false}};
  for (const auto& c : cases) {
    // Two sweeps unload the sound whatever its state, so that AddSound has to load it again and
    // the start on load is seen.
    manager_->ReleaseIdleSounds();
    manager_->ReleaseIdleSounds();
    Sound(0)->SetCreation(kSoundKindStreamed, 0);
    Sound(0)->plays = 0;
    manager_->m_volume = c.volume;
    ASSERT_EQ(manager_->AddSound(0, 0), RESULT_OK);
    EXPECT_EQ(Sound(0)->plays, c.plays ? 1 : 0) << c.volume;
  }
  // Makes the sound idle, the state in which a list sound would take the volume.
  manager_->ReleaseIdleSounds();
  Sound(0)->volume = 0.9f;
  manager_->SetVolume(0.5f);
  manager_->ApplyVolume(0.5f);
  EXPECT_EQ(Sound(0)->volume, 0.9f);
}

TEST_F(SoundsManagerTest, GetSoundBeyondTheCountGivesEntryZero) {
  EXPECT_EQ(manager_->GetSound(0), nullptr) << "no list";
  ReadSounds();
  // An index at or past the count, kNoSound included, gives entry 0 instead of null, so a null
  // comes back here only when the manager has no entries.
  const struct {
    uint16_t index;
    uint16_t entry;
  } cases[] = {{0, 0}, {2, 2}, {3, 0}, {kNoSound, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(manager_->GetSound(c.index), manager_->m_pEntries[c.entry].sound) << c.index;
  }
  manager_->Release();
  EXPECT_EQ(manager_->m_count, 0);
  EXPECT_EQ(manager_->GetSound(0), nullptr);
}

TEST_F(SoundsManagerTest, ReleaseStopsEverySoundAndHandsItBack) {
  ReadSounds();
  ASSERT_EQ(manager_->AddSound(2, 1), RESULT_OK);
  Sound(2)->Play();
  test::TakeCalls();
  EXPECT_EQ(manager_->Release(), RESULT_OK);
  // Three, though only one was loaded: Stop goes to each entry's object whatever its state.
  EXPECT_EQ(test::CountCalls("Sound.Stop"), 3u);
  EXPECT_EQ(test::CountCalls("Audio.DeleteAudioObject"), 3u);
  EXPECT_TRUE(Audio().sounds.empty()) << "sounds left in the module's list";
}

// A list read again gives the old list's objects back: reloading never piles them up.
TEST_F(SoundsManagerTest, ReadingTheListAgainKeepsOnlyTheNewListsSounds) {
  ReadSounds();
  ASSERT_EQ(ReadList(SoundList({u"sfx/d.wav", u"sfx/e.wav"})), RESULT_OK);
  ASSERT_EQ(manager_->m_count, 2);
  // Five objects were made in all; the first three have left the module's list.
  EXPECT_EQ(Audio().sounds, (std::vector<CAudioObject*>{manager_->GetSound(0), manager_->GetSound(1)}));
}

TEST_F(SoundsManagerTest, TooLongPathsLoadNothing) {
  // 250 units of data folder: the list's loose-file name and every sound's path pass 259 units.
  const std::u16string folder = u"data/" + std::u16string(245, u'd') + u"/";
  ReadSounds();
  std::copy(folder.begin(), folder.end() + 1, Data().dataPath);
  // The folder has 5 + 245 + 1 = 251 units, and the 9 of sfx/a.wav bring the path to 260.
  EXPECT_EQ(manager_->AddSound(0, 0), RESULT_FAILED);
  EXPECT_EQ(State(0), kSoundNotLoaded);
  EXPECT_EQ(test::TakeCalls(), (std::vector<std::string>{"Sound.Stop", "Sound.Release"})) << "nothing loaded";

  // The data folder goes in front of the list's name for loose files, so the kind has to change
  // for that name to become too long as well.
  source_.kind = kSourceFile;
  source_.opened.clear();
  EXPECT_EQ(manager_->OnRawSounds(u"strings/"), RESULT_FAILED);
  EXPECT_TRUE(source_.opened.empty());
  EXPECT_EQ(manager_->m_count, 3);
}

TEST_F(SoundsManagerTest, NamesReachingOutsideTheDataFolderAreNotLoaded) {
  // Each name leads out of the folder in its own way or names no file: a parent step at the start
  // or in the middle, a leading slash or backslash, a drive letter, and nothing at all. The list
  // itself is accepted with all six; the refusal comes at AddSound.
  const std::u16string names[] = {u"../x.wav", u"sfx/../../x.wav", u"/tmp/x.wav", u"\\x.wav", u"c:x.wav", u""};
  ASSERT_EQ(ReadList(SoundList(std::vector<std::u16string>(std::begin(names), std::end(names)))), RESULT_OK);
  test::TakeCalls();
  for (uint16_t i = 0; i < manager_->m_count; ++i) {
    EXPECT_EQ(manager_->AddSound(i, 0), RESULT_FAILED) << test::ToUtf8(names[i]);
    EXPECT_EQ(State(i), kSoundNotLoaded);
  }
  EXPECT_EQ(test::CountCalls("Sound.Stop"), 6u);
  for (const std::string& call : test::TakeCalls()) EXPECT_EQ(call.rfind("Sound.LoadFromFile", 0), std::string::npos);
}

TEST(SoundsManagerWithoutAudio, EveryOperationIsQuiet) {
  // A zeroed world has no audio engine, so no sound can be made: a list with a name in it fails,
  // while an empty one still loads.
  CWorldData world{};
  test::MemoryRawSource source;
  source.files[kListEntry] = SoundList({u"sfx/a.wav"});
  CSoundsManager manager(&world, &source);
  EXPECT_EQ(manager.OnRawSounds(u"strings/"), RESULT_FAILED);
  EXPECT_EQ(manager.m_count, 0);
  EXPECT_EQ(manager.AddSound(0, 0), RESULT_FAILED);
  manager.ReleaseIdleSounds();
  manager.SetVolume(0.5f);
  EXPECT_EQ(manager.m_volume, 0.5f);
  source.files[kListEntry] = SoundList({});
  EXPECT_EQ(manager.OnRawSounds(u"strings/"), RESULT_OK);
  EXPECT_EQ(manager.Release(), RESULT_OK);
}

}  // namespace
