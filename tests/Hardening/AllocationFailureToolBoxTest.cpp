// The toolbox's overlays and managers with each allocation failing in turn, over the test
// managed world on the recording renderer and audio module: each fails as promised, leaks nothing
// (the sanitizer build's leak checker), and works on a second call once memory is back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Cursor/CursorCorner.h"
#include "FaultRun.h"
#include "Menus/DialogFrame.h"
#include "Music/MusicManager.h"
#include "Screenshot/Screenshot.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D_ToolBox/AudioWorldFixture.h"
#include "Tarnel3D_ToolBox/MemoryRawSource.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/TestParticules.h"
#include "textwrite/TextWriter.h"

namespace {

using test::Case;
using test::FaultRun;
using test::RunCases;

// Drives overlays, the sound and music managers and the managed world's loaders through runs with
// a failing allocation, then shows that the same call works afterwards. The fixture loads an audio
// world and puts a two-entry sound list into an in-memory source before a case arms a failure.
// Objects made on the stack mostly go through ExpectStartsAgain, which judges the result, retries
// after a Release and releases again. The last test works on managers owned by the world itself
// and ends by releasing that world and checking for leaks.
constexpr char16_t kListEntry[] = u"strings/_sounds.ascii.ucs2.raw";
constexpr int32_t kLooseFiles = 0x4004;

class ToolBoxAllocationFailure : public test::AudioWorldFixture {
 protected:
  void SetUp() override {
    AudioWorldFixture::SetUp();
    // The base SetUp has to come first, and the world has to load in full memory; the cases rely
    // on its renderer and audio module.
    ASSERT_EQ(LoadAudioWorld(), RESULT_OK);
    std::string error;
    ASSERT_TRUE(textwrite::SoundList({u"sfx/a.wav", u"sfx/b.wav"}, &soundList, &error)) << error;
    // Filed under the folder that the sound cases pass to OnRawSounds, so the manager finds its
    // list in the source.
    source.files[kListEntry] = soundList;
  }
  void TearDown() override {
    // Comes before the base TearDown, so that no allocation made during the shutdown is failed.
    MemoryFailNthAllocation(0);
    AudioWorldFixture::TearDown();
  }

  std::string soundList;
  test::MemoryRawSource source;
};

// An object whose Create or Load met the failure: either it failed, and after its Release the same
// call succeeds, or it absorbed the failure.
template <typename Object>
void ExpectStartsAgain(const FaultRun& run, TResult result, Object& object,
                       const std::function<TResult(Object&)>& start) {
  // Judged before anything else touches the object, while result still describes the armed call.
  run.ExpectLoad(result);
  if (Failed(result)) {
    object.Release();
    EXPECT_EQ(start(object), RESULT_OK);
  }
  // Ends both paths: it releases the object from the first start or from the retry.
  object.Release();
}

TEST_F(ToolBoxAllocationFailure, OverlaysCreate) {
  // The frame is created from a full-length array of null textures, so its parts need no pictures.
  C3DTexture* const noTextures[kDialogFrameParts] = {};
  RunCases({
      {"screenshot",
       [&](FaultRun& run) {
         CScreenshot screenshot(&Data());
         // Held in a std::function of the exact type because ExpectStartsAgain could not deduce
         // its template parameter from a bare lambda. Building it before Arm also keeps it out of
         // the failing span.
         const std::function<TResult(CScreenshot&)> start = [](CScreenshot& s) { return s.Create(kSourceSelectorNone); };
         Data().lastResult = RESULT_OK;
         run.Arm();
         const TResult result = start(screenshot);
         run.Disarm();
         // Only this exact code has to be mirrored in the world's last result; other failures are
         // left to ExpectLoad.
         if (result == RESULT_OUT_OF_MEMORY) {
          EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY);
        }
         ExpectStartsAgain(run, result, screenshot, start);
       }},
      {"dialog frame",
       [&](FaultRun& run) {
         CDialogFrame frame(&Data());
         const std::function<TResult(CDialogFrame&)> start = [&](CDialogFrame& f) { return f.Create(noTextures); };
         run.Arm();
         const TResult result = start(frame);
         run.Disarm();
         if (Succeeded(result)) {
           DialogFrameRect rect;
           frame.Layout(&rect, 100.0f, 60.0f, 10.0f, 0xFFFFFFFFu, 0);
           // Half of the width of 100, so the frame is laid out around zero rather than from it.
           EXPECT_EQ(rect.right, 50.0f);
           frame.Render();
         }
         ExpectStartsAgain(run, result, frame, start);
       }},
      {"particle system",
       [&](FaultRun& run) {
         world.m_sourceSelector = kLooseFiles;  // the textures load from their file names
         // Takes the managed world rather than its data, since the source selector set above is a
         // member of that world.
         test::TestParticules particles(&world);
         const std::function<TResult(test::TestParticules&)> start = [](test::TestParticules& p) { return p.Load(); };
         run.Arm();
         const TResult result = start(particles);
         run.Disarm();
         ExpectStartsAgain(run, result, particles, start);
       }},
      {"cursor and corner",
       [&](FaultRun& run) {
         CCursorCorner cursor(&Data());
         const std::function<TResult(CCursorCorner&)> start = [](CCursorCorner& c) { return c.Create(0); };
         run.Arm();
         const TResult result = start(cursor);
         run.Disarm();
         // A cursor that was not created is not rendered; one that absorbed the failure has to be.
         if (Succeeded(result)) {
          EXPECT_EQ(cursor.Render(), RESULT_OK);
        }
         ExpectStartsAgain(run, result, cursor, start);
       }},
  });
}

TEST_F(ToolBoxAllocationFailure, SoundsAndMusic) {
  RunCases({
      {"sound list",
       [&](FaultRun& run) {
         CSoundsManager sounds(&Data(), &source);
         run.Arm();
         const TResult result = sounds.OnRawSounds(u"strings/");
         run.Disarm();
         run.ExpectLoad(result);
         if (Failed(result)) {
           EXPECT_EQ(sounds.m_count, 0);  // no part of the list is kept
           EXPECT_EQ(sounds.OnRawSounds(u"strings/"), RESULT_OK);
         }
         EXPECT_EQ(sounds.m_count, 2);
         // Run after the retry as well, so the list is shown to be usable and not merely counted.
         EXPECT_EQ(sounds.AddSound(1, 0), RESULT_OK);
         sounds.Release();
       }},
      {"sound made ready",
       [&](FaultRun& run) {
         CSoundsManager sounds(&Data(), &source);
         // The list is read before Arm, which leaves the loading of a single sound as the part
         // that fails.
         ASSERT_EQ(sounds.OnRawSounds(u"strings/"), RESULT_OK);
         run.Arm();
         const TResult result = sounds.AddSound(1, 0);
         run.Disarm();
         run.ExpectLoad(result);
         // A sound that could not be loaded is tried again at its next request.
         if (Failed(result)) {
          EXPECT_EQ(sounds.AddSound(1, 0), RESULT_OK);
        }
         // Holds after a first success or a retry: the sound is then present under its number.
         EXPECT_NE(sounds.GetSound(1), nullptr);
         sounds.Release();
       }},
      {"music",
       [&](FaultRun& run) {
         CMusicManager music(&Data());
         const std::function<TResult(CMusicManager&)> start = [](CMusicManager& m) { return m.Load(); };
         run.Arm();
         const TResult result = start(music);
         run.Disarm();
         if (Succeeded(result)) {
          EXPECT_EQ(music.PlayMusic(u"", 1), RESULT_OK);
        }
         ExpectStartsAgain(run, result, music, start);
       }},
  });
}

// Each loader of the managed world: out of memory for the manager leaves none and reports
// 0x80000002 in the world; a start that failed keeps the manager for the world's release.
TEST_F(ToolBoxAllocationFailure, ManagedWorldLoaders) {
  // Pairs a loader with a way to look at the manager it fills. The accessor returns the common
  // base pointer, so managers of different types fit one table.
  struct Loader {
    const char* name;
    std::function<TResult(CManagedWorld&)> load;
    std::function<CRootObject*(CManagedWorld&)> manager;
  };
  const Loader loaders[] = {
      {"screenshot", [](CManagedWorld& w) { return w.LoadScreenshot(); },
       [](CManagedWorld& w) -> CRootObject* { return w.m_pScreenshot; }},
      {"sounds", [](CManagedWorld& w) { return w.LoadSoundsManager(); },
       [](CManagedWorld& w) -> CRootObject* { return w.m_pSoundsManager; }},
      {"music", [](CManagedWorld& w) { return w.LoadMusicManager(); },
       [](CManagedWorld& w) -> CRootObject* { return w.m_pMusicManager; }},
      {"cursor", [](CManagedWorld& w) { return w.LoadCursorCorner(0); },
       [](CManagedWorld& w) -> CRootObject* { return w.m_pCursorCorner; }},
  };
  std::vector<Case> cases;
  for (const Loader& loader : loaders) {
    cases.push_back({loader.name, [&](FaultRun& run) {
                       // The world is shared by all runs, so the code of an earlier run is cleared
                       // before this one is judged.
                       Data().lastResult = RESULT_OK;
                       run.Arm();
                       const TResult result = loader.load(world);
                       run.Disarm();
                       run.ExpectLoad(result);
                       if (result == RESULT_OUT_OF_MEMORY) {
                         EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY);
                         // Each run ends with a working manager in the world, so from the second
                         // run on null here also shows that the previous manager was dropped and
                         // not left in place.
                         EXPECT_EQ(loader.manager(world), nullptr);
                       } else {
                         // The other outcomes are narrowed to two exact codes, and in both a
                         // manager exists: a working one, or one whose start failed.
                         EXPECT_TRUE(result == RESULT_OK || result == RESULT_FAILED) << std::hex << result;
                         EXPECT_NE(loader.manager(world), nullptr);
                       }
                       // The next load replaces whatever the failed one left.
                       EXPECT_EQ(loader.load(world), RESULT_OK);
                       EXPECT_NE(loader.manager(world), nullptr);
                     }});
  }
  RunCases(cases);
  // Releases the managers left by the last runs; the leak check read below depends on this call.
  ASSERT_EQ(world.Release(), RESULT_OK);
  // Asserted ahead of the loop, because counts that are absent or zero would prove nothing if the
  // check had not run.
  ASSERT_TRUE(test::Script().leakChecked);
  for (size_t listed : test::Script().listedAtLeakCheck) EXPECT_EQ(listed, 0u);
}

}  // namespace
