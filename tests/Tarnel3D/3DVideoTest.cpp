// The Ogg video on videos made by ffmpeg, with the recording renderer's textures and fake
// streaming sounds.
#include "Tarnel3D/3DVideoOgg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tarnel3D/3DVideoYUV.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsPacker.h"
#include "pakbuild/PakWriter.h"
#include "support/ExternalTool.h"
#include "support/FakeStreamingSound.h"
#include "support/RecordingAudioEngine.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/RecordingTexture.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"
#include "support/Text16.h"

namespace {

// One clip to encode. The name is both the output file in the shared folder and the name the tests
// open it by; the arguments go between the common options and the output path.
struct VideoFile {
  const char* name;
  std::vector<std::string> ffmpeg;  // the arguments between the inputs' start and the output
};

// 25 frames a second throughout.
const VideoFile kVideos[] = {
    {"silent.ogv", {"-f", "lavfi", "-i", "testsrc=size=64x32:rate=25:duration=1", "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-q:v", "6"}},
    {"sound.ogv",
     {"-f", "lavfi", "-i", "testsrc=size=64x32:rate=25:duration=3", "-f", "lavfi", "-i",
      "sine=frequency=440:duration=3:sample_rate=22050", "-ac", "2", "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-c:a", "libvorbis"}},
    {"six.ogv",
     {"-f", "lavfi", "-i", "testsrc=size=64x32:rate=25:duration=1", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
      "-ac", "6", "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-c:a", "libvorbis"}},
    // A picture cut from a larger coded frame (48 x 32), the top two rows white, the rest black.
    {"upright.ogv",
     {"-f", "lavfi", "-i", "color=black:size=34x20:rate=25:duration=0.2", "-vf",
      "drawbox=x=0:y=0:w=34:h=2:color=white:t=fill", "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-q:v", "10"}},
    {"sound.oga", {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "libvorbis"}},
    {"full.ogv", {"-f", "lavfi", "-i", "testsrc=size=64x32:rate=25:duration=0.2", "-pix_fmt", "yuv444p", "-c:v", "libtheora"}},
};

// The clips are encoded once for the whole suite, since that is the slow part. World, renderer,
// audio engine and videos are made anew for each test, so no playing position or script setting
// passes from one test to the next.
class VideoTest : public ::testing::Test {
 protected:
  // A failed encoding ends the set-up at that clip and prints its name. The -y option lets ffmpeg
  // overwrite without asking, so a run cannot stop at a prompt.
  static void SetUpTestSuite() {
    folder = new test::TempFolder();
    for (const VideoFile& video : kVideos) {
      std::vector<std::string> arguments = {"-v", "error", "-y"};
      arguments.insert(arguments.end(), video.ffmpeg.begin(), video.ffmpeg.end());
      arguments.push_back(folder->File(video.name));
      ASSERT_TRUE(test::RunTool("ffmpeg", arguments)) << video.name;
    }
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  // The engines already exist as members; here the world is pointed at them so that a load can
  // find them. A test that needs another frame step sets timeFactor itself.
  void SetUp() override {
    test::ResetScript();
    world.m_p3DEngine = renderer;
    world.m_pAudioEngine = audio;
    data.timeFactor = 1.0;
  }
  // The order matters. Videos go first, while the renderer that made them and the archive some of
  // them came from still exist. The world outlives this method, so its two pointers are cleared
  // before the engines behind them are deleted. The last line switches allocation failures off
  // even when an assertion left a test early.
  void TearDown() override {
    for (C3DVideo* video : videos) EXPECT_EQ(renderer->DeleteVideo(video), RESULT_OK);
    PackerCloseArchive(&archive);
    world.m_p3DEngine = nullptr;
    world.m_pAudioEngine = nullptr;
    renderer->Release();
    delete renderer;
    audio->Release();
    delete audio;
    MemoryFailNthAllocation(0);
  }

  // The video is noted for TearDown, which deletes it through the renderer. A test that deletes
  // one itself has to take it out of the list again, or it would be deleted twice. A null result
  // is handed on but not noted.
  C3DVideo* NewVideo(uint32_t flags = 0, uint32_t value = 0) {
    C3DVideo* video = renderer->CreateVideo(flags, value);
    if (video != nullptr) videos.push_back(video);
    return video;
  }
  static std::u16string Path(const std::string& name) { return test::ToUtf16(folder->File(name)); }
  static std::string Bytes(const std::string& name) { return test::ReadFileBytes(folder->File(name)); }
  // The cast holds because the recording renderer makes the textures. A null pointer stays null
  // through it, so a test can check for that before reading the counters.
  static test::RecordingTexture* Texture(C3DVideo* video) {
    return static_cast<test::RecordingTexture*>(video->GetTexture());
  }
  // Null for a silent video or one whose sound was dropped; check it before use.
  static test::FakeStreamingSound* Sound(C3DVideo* video) {
    return static_cast<test::FakeStreamingSound*>(video->GetSound());
  }

  // Updates until the video stops (at most limit times); the pictures it showed, in order.
  static std::vector<std::vector<uint8_t>> PlayToTheEnd(C3DVideo* video, int limit = 1000) {
    // The load has already put the first picture on the texture, so the list starts with it. A
    // clip of 25 frames therefore gives 25 entries from 24 further texture updates.
    std::vector<std::vector<uint8_t>> pictures = {Texture(video)->pixels};
    int shown = Texture(video)->updates;
    // The limit ends the loop for a video that never finishes, such as one whose fake sound nobody
    // advances.
    for (int i = 0; i < limit && !video->IsFinished(); ++i) {
      video->Update();
      // New pictures are told by the update counter and not by their pixels, so two equal frames
      // in a row still count as two. One call of Update adds at most one entry.
      if (Texture(video)->updates != shown) pictures.push_back(Texture(video)->pixels);
      shown = Texture(video)->updates;
    }
    return pictures;
  }

  static test::TempFolder* folder;
  // The world has to stay above the members below it: they are initialised in the order of
  // declaration, and three of them call GetWorldData on it.
  test::TestWorld world;
  CWorldData& data = *world.GetWorldData();
  test::RecordingRenderer* renderer = new test::RecordingRenderer(world.GetWorldData());
  test::RecordingAudioEngine* audio = new test::RecordingAudioEngine(world.GetWorldData());
  // The videos TearDown still has to delete.
  std::vector<C3DVideo*> videos;
  PackerEntry archive;
};

test::TempFolder* VideoTest::folder = nullptr;

TEST_F(VideoTest, ASilentVideoShowsAPictureWheneverAFrameDurationHasPassed) {
  C3DVideo* video = NewVideo();
  // With no data path set, the name is expected to be the bare file name although the load was
  // given the full path.
  data.dataPathLength = -1;
  ASSERT_EQ(video->LoadFromFile(Path("silent.ogv").c_str()), RESULT_OK);
  EXPECT_EQ(std::u16string(video->GetName()), u"silent.ogv");
  EXPECT_EQ(video->GetSound(), nullptr);
  EXPECT_EQ(video->GetWidth(), 64);
  EXPECT_EQ(video->GetHeight(), 32);
  EXPECT_EQ(video->GetBitsPerPixel(), 24);
  ASSERT_NE(Texture(video), nullptr);
  EXPECT_EQ(Texture(video)->GetWidth(), 64);
  EXPECT_EQ(Texture(video)->GetBitsPerPixel(), 24);
  EXPECT_EQ(Texture(video)->updates, 1);  // the load shows the first picture

  // 25 frames a second are 1.2 units of the frame timer: at 0.6 a frame, every second update.
  data.timeFactor = 0.6;
  std::vector<uint8_t> last = Texture(video)->pixels;
  for (int i = 1; i <= 10; ++i) {
    EXPECT_FALSE(video->Update());  // no sound
    // The integer division steps the count on even updates: 1 at i = 1, 2 at i = 2 and i = 3, 6 at
    // i = 10.
    EXPECT_EQ(Texture(video)->updates, 1 + i / 2) << i;
    if (i % 2 == 0) {
      // The test pattern moves from frame to frame, so an update that only uploaded the old
      // picture again would show here.
      EXPECT_NE(Texture(video)->pixels, last) << i;
      last = Texture(video)->pixels;
    }
  }
  const auto pictures = PlayToTheEnd(video);
  EXPECT_TRUE(video->IsFinished());
  EXPECT_FALSE(video->Update());
  // Six pictures were shown before the call: the load's and five from the loop. PlayToTheEnd lists
  // the sixth again as its first entry, hence the minus one: 6 + 20 - 1 = 25.
  EXPECT_EQ(6 + pictures.size() - 1, 25u);  // every frame once
}

TEST_F(VideoTest, LateFramesAreDropped) {
  C3DVideo* video = NewVideo();
  ASSERT_EQ(video->LoadFromFile(Path("silent.ogv").c_str()), RESULT_OK);
  // Five frame durations an update: one picture shown for every five decoded.
  data.timeFactor = 6.0;
  const auto pictures = PlayToTheEnd(video);
  EXPECT_TRUE(video->IsFinished());
  // The load shows one of the 25 frames. The other 24 at five an update make 4.8 updates, so about
  // six pictures; the bounds leave one either way for the partial last step.
  EXPECT_GE(pictures.size(), 5u);
  EXPECT_LE(pictures.size(), 7u);
}

TEST_F(VideoTest, ALoopingVideoPlaysItsSecondPassLikeItsFirst) {
  // One update is now exactly one frame duration, so no frame is skipped or held and the two runs
  // can be compared picture by picture.
  data.timeFactor = 1.2;
  C3DVideo* once = NewVideo();
  ASSERT_EQ(once->LoadFromFile(Path("silent.ogv").c_str()), RESULT_OK);
  const auto pass = PlayToTheEnd(once);
  ASSERT_EQ(pass.size(), 25u);

  C3DVideo* looping = NewVideo(0, kVideoLoop);
  ASSERT_EQ(looping->LoadFromFile(Path("silent.ogv").c_str()), RESULT_OK);
  std::vector<std::vector<uint8_t>> shown = {Texture(looping)->pixels};
  // Sixty pictures are two full passes and ten of a third. The 200 updates are an upper bound, so
  // a video stuck at its end fails the size check instead of hanging the test.
  for (int i = 0; i < 200 && shown.size() < 60; ++i) {
    const int before = Texture(looping)->updates;
    looping->Update();
    if (Texture(looping)->updates != before) shown.push_back(Texture(looping)->pixels);
  }
  EXPECT_FALSE(looping->IsFinished());
  ASSERT_EQ(shown.size(), 60u);
  // Picture 25 has to be the first of the pass again and picture 59 the tenth. A frame lost or
  // shown twice at the turn would shift all later pictures and fail from there on.
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], pass[i % 25]) << "picture " << i;
}

TEST_F(VideoTest, ThePictureIsUprightAndCutToItsSizeFromEverySource) {
  pak::PakWriter writer(kBuildScrambleKey);
  ASSERT_TRUE(writer.AddEntry("upright.ogv", Bytes("upright.ogv")));
  ASSERT_TRUE(writer.AddEntry("zz.silent.ogv", Bytes("silent.ogv")));
  ASSERT_TRUE(writer.WriteFile(folder->File("videos.pak")));
  ASSERT_EQ(PackerOpenArchive(&archive, Path("videos.pak").c_str(), 0), RESULT_OK);
  // LoadFromPacker is given no name: it loads the entry that the lookup selected in the archive,
  // so the lookup has to come directly before it.
  ASSERT_EQ(FindPackerEntry(u"upright.ogv", &archive), RESULT_OK);
  // The string lives until the end of the test, past all the playing below, so nothing here
  // depends on whether a video copies the memory it is given.
  const std::string bytes = Bytes("upright.ogv");

  C3DVideo* fromFile = NewVideo();
  C3DVideo* fromEntry = NewVideo();
  C3DVideo* fromMemory = NewVideo();
  ASSERT_EQ(fromEntry->LoadFromPacker(&archive), RESULT_OK);
  ASSERT_EQ(fromFile->LoadFromFile(Path("upright.ogv").c_str()), RESULT_OK);
  ASSERT_EQ(fromMemory->LoadFromAddress(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        static_cast<uint32_t>(bytes.size()), u"upright"),
            RESULT_OK);
  EXPECT_EQ(std::u16string(fromEntry->GetName()), u"upright.ogv");
  EXPECT_EQ(std::u16string(fromMemory->GetName()), u"upright");
  for (C3DVideo* video : {fromFile, fromEntry, fromMemory}) {
    ASSERT_EQ(video->GetWidth(), 34);
    ASSERT_EQ(video->GetHeight(), 20);
    const std::vector<uint8_t>& pixels = Texture(video)->pixels;
    // The rows are packed without padding: 34 pixels of three bytes are 102 bytes a row, not
    // rounded up to a multiple of four, and 2040 bytes in all.
    ASSERT_EQ(pixels.size(), 34u * 20 * 3);
    // Memory rows run bottom-up: the picture's top (white) is the last row.
    for (int column = 0; column < 34; ++column) {
      // One byte of each pixel is enough, as the picture is grey throughout. The bounds 230 and 25
      // leave room for the lossy coding. A picture upside down would be white in row 0, and a cut
      // at the wrong place would move or lose the two white rows.
      EXPECT_GE(pixels[(19 * 34 + column) * 3], 230) << column;
      EXPECT_LE(pixels[(0 * 34 + column) * 3], 25) << column;
      EXPECT_LE(pixels[(10 * 34 + column) * 3], 25) << column;
    }
  }
  // Each plays to its own end, the archive's video untouched by the others' reads.
  data.timeFactor = 1.2;
  const auto fileFrames = PlayToTheEnd(fromFile);
  EXPECT_EQ(PlayToTheEnd(fromEntry), fileFrames);
  EXPECT_EQ(PlayToTheEnd(fromMemory), fileFrames);
}

TEST_F(VideoTest, AnArchiveVideoKeepsItsOwnPlaceBetweenOtherReads) {
  pak::PakWriter writer(kBuildScrambleKey);
  // Both entries hold the same clip, so the two videos must show equal pictures at every step.
  ASSERT_TRUE(writer.AddEntry("a.ogv", Bytes("silent.ogv")));
  ASSERT_TRUE(writer.AddEntry("b.ogv", Bytes("silent.ogv")));
  ASSERT_TRUE(writer.WriteFile(folder->File("two.pak")));
  ASSERT_EQ(PackerOpenArchive(&archive, Path("two.pak").c_str(), 0), RESULT_OK);
  C3DVideo* first = NewVideo();
  C3DVideo* second = NewVideo();
  ASSERT_EQ(FindPackerEntry(u"a.ogv", &archive), RESULT_OK);
  ASSERT_EQ(first->LoadFromPacker(&archive), RESULT_OK);
  ASSERT_EQ(FindPackerEntry(u"b.ogv", &archive), RESULT_OK);
  ASSERT_EQ(second->LoadFromPacker(&archive), RESULT_OK);
  data.timeFactor = 1.2;
  int firstPictures = 1, secondPictures = 1;
  // The updates alternate, so each video reads from the shared archive right after the other has.
  // A video that relied on the file position it left behind would go on with the other's data.
  for (int i = 0; i < 100 && !(first->IsFinished() && second->IsFinished()); ++i) {
    const int a = Texture(first)->updates, b = Texture(second)->updates;
    first->Update();
    second->Update();
    // The comparison adds one when the texture was updated and zero otherwise. The counts start at
    // one for the picture each load showed.
    firstPictures += Texture(first)->updates != a;
    secondPictures += Texture(second)->updates != b;
    EXPECT_EQ(Texture(first)->pixels, Texture(second)->pixels) << i;
  }
  EXPECT_EQ(firstPictures, 25);
  EXPECT_EQ(secondPictures, 25);
}

TEST_F(VideoTest, SoundIsStreamedASecondAtATimeAndPicturesFollowItsClock) {
  C3DVideo* video = NewVideo();
  ASSERT_EQ(video->LoadFromFile(Path("sound.ogv").c_str()), RESULT_OK);
  test::FakeStreamingSound* sound = Sound(video);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->channels, 2);
  EXPECT_EQ(sound->sampleRate, 22050u);
  // The buffer holds one second: 22050 frames at 22050 a second. The updates list below has one
  // entry for each block streamed, with its length in frames.
  EXPECT_EQ(sound->bufferFrames, 22050u);
  // The budget goes 2001 at the load, 1001 after its second, 1 after the first update's.
  EXPECT_EQ(sound->updates, std::vector<uint32_t>{22050});
  EXPECT_FALSE(sound->playing);
  // True stands for a video with its sound running; a silent one returns false even while it
  // plays.
  EXPECT_TRUE(video->Update());  // starts the sound
  EXPECT_EQ(sound->plays, 1);
  EXPECT_EQ(sound->updates, (std::vector<uint32_t>{22050, 22050}));
  // The sound is a 440 Hz sine: both channels carry it, near full scale.
  int16_t loudest = 0;
  // The samples are interleaved, left then right, so a step of two visits one stereo frame at a
  // time.
  for (size_t i = 0; i < sound->streamed.size(); i += 2) {
    EXPECT_EQ(sound->streamed[i], sound->streamed[i + 1]);
    loudest = std::max<int16_t>(loudest, sound->streamed[i]);
  }
  // The bound only tells a real signal from silence: 2000 is about six percent of the 16-bit peak
  // of 32767.
  EXPECT_GT(loudest, 2000);

  // Pictures follow the played time, not the frame timer: no time played, no new picture.
  data.timeFactor = 30;
  // A time factor of 30 would be 25 frame durations, so if the frame timer still drove the
  // pictures, the next update would certainly change the texture.
  const int shown = Texture(video)->updates;
  EXPECT_TRUE(video->Update());
  EXPECT_EQ(Texture(video)->updates, shown);
  // At 25 frames a second 40 ms is one frame duration, so exactly one more picture is due.
  sound->Advance(40);
  video->Update();
  EXPECT_EQ(Texture(video)->updates, shown + 1);
  EXPECT_EQ(sound->updates.size(), 2u);
  // Another second is decoded once the budget passes 1000 ms again.
  sound->Advance(959);  // the budget: 1 + 40 + 959
  video->Update();
  EXPECT_EQ(sound->updates.size(), 2u);
  // The 1000 ms reached before was not yet enough. This millisecond makes 1001, the first value
  // past the limit, and one more second is decoded.
  sound->Advance(1);
  video->Update();
  EXPECT_EQ(sound->updates.size(), 3u);

  // A stopped sound is started again while the video plays; the end stops it.
  sound->playing = false;
  EXPECT_TRUE(video->Update());
  EXPECT_EQ(sound->plays, 2);
  // PlayToTheEnd would not get anywhere here, because the pictures wait for the sound's clock. A
  // hundred steps of 100 ms are ten seconds, ample for a clip of three.
  for (int i = 0; i < 100 && !video->IsFinished(); ++i) {
    sound->Advance(100);
    video->Update();
  }
  EXPECT_TRUE(video->IsFinished());
  EXPECT_FALSE(sound->playing);
  EXPECT_FALSE(video->Update());
}

TEST_F(VideoTest, SoundWithMoreThanTwoChannelsOrWithoutAnAudioModuleIsDropped) {
  C3DVideo* six = NewVideo();
  ASSERT_EQ(six->LoadFromFile(Path("six.ogv").c_str()), RESULT_OK);
  EXPECT_EQ(six->GetSound(), nullptr);
  // The channel count is checked before an audio object is asked for, so none has to be given
  // back.
  EXPECT_EQ(test::CountCalls("Audio.CreateAudioObject(1,0)"), 0u);
  data.timeFactor = 1.2;
  // Without its sound the video falls back on the frame timer and still shows each of its frames.
  EXPECT_EQ(PlayToTheEnd(six).size(), 25u);

  // Only the world's pointer is cleared. The engine stays with the fixture, and the pointer is put
  // back below before TearDown.
  world.m_pAudioEngine = nullptr;
  C3DVideo* unheard = NewVideo();
  ASSERT_EQ(unheard->LoadFromFile(Path("sound.ogv").c_str()), RESULT_OK);
  EXPECT_EQ(unheard->GetSound(), nullptr);
  world.m_pAudioEngine = audio;
}

TEST_F(VideoTest, LoadFailures) {
  const std::string silent = Bytes("silent.ogv");
  // The rows fail for different reasons: no Ogg data at all, no video stream, a chroma layout that
  // is not taken, headers that end early, and an empty block of size zero.
  struct {
    const char* what;
    std::string bytes;
  } const cases[] = {
      {"not an Ogg file", std::string(20000, 'x')},
      {"sound only", Bytes("sound.oga")},
      {"4:4:4 pictures", Bytes("full.ogv")},
      {"cut in its headers", silent.substr(0, 3000)},
      {"nothing", ""},
  };
  for (const auto& c : cases) {
    C3DVideo* video = NewVideo();
    EXPECT_EQ(video->LoadFromAddress(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                     static_cast<uint32_t>(c.bytes.size()), u"x"),
              RESULT_FAILED)
        << c.what;
    // A failed load leaves a video without a name that can still be updated and unloaded, so a
    // caller need not treat it differently from an unused one.
    EXPECT_EQ(video->GetName(), nullptr);
    EXPECT_FALSE(video->Update());
    EXPECT_EQ(video->Unload(), RESULT_OK);  // and again when the renderer deletes it
  }
  C3DVideo* missing = NewVideo();
  EXPECT_EQ(missing->LoadFromFile(Path("missing.ogv").c_str()), RESULT_FAILED);

  // Power-of-two sides are required only when both the video and the world ask for them.
  data.powerOfTwoRequired = 1;
  C3DVideo* odd = NewVideo(kVideoPowerOfTwo);
  // The clip is 34 x 20, and neither side is a power of two. The same clip loads without the flag,
  // and the 64 x 32 one loads with it.
  EXPECT_EQ(odd->LoadFromFile(Path("upright.ogv").c_str()), RESULT_NOT_POWER_OF_TWO);
  EXPECT_EQ(data.lastResult, RESULT_NOT_POWER_OF_TWO);
  EXPECT_EQ(NewVideo()->LoadFromFile(Path("upright.ogv").c_str()), RESULT_OK);
  EXPECT_EQ(NewVideo(kVideoPowerOfTwo)->LoadFromFile(Path("silent.ogv").c_str()), RESULT_OK);

  // A texture the renderer cannot make, and a sound the audio module cannot make.
  test::Script().textureLoad = RESULT_FAILED;
  EXPECT_EQ(NewVideo()->LoadFromFile(Path("silent.ogv").c_str()), RESULT_FAILED);
  test::Script().textureLoad = RESULT_OK;
  // The texture setting is put back first, so that this load gets as far as making its sound and
  // fails there.
  test::Script().soundMake = RESULT_FAILED;
  EXPECT_EQ(NewVideo()->LoadFromFile(Path("sound.ogv").c_str()), RESULT_FAILED);
}

TEST_F(VideoTest, EveryAllocationFailureOfALoadIsSurvived) {
  // Each round lets one later allocation fail, until a load needs fewer than n and succeeds. By
  // then each allocation of the load has failed once.
  for (uint64_t n = 1;; ++n) {
    // The video is made before the switch is set, so its own allocations are not counted among
    // those of the load.
    C3DVideo* video = NewVideo();
    ASSERT_NE(video, nullptr);
    MemoryFailNthAllocation(n);
    const TResult result = video->LoadFromFile(Path("sound.ogv").c_str());
    // The count has to be read before the switch is touched again. If it reached n, the chosen
    // allocation did fail, and the load has to report that instead of passing over it.
    const bool failed = MemoryAllocationsSinceSwitch() >= n;
    MemoryFailNthAllocation(0);
    if (!failed) {
      EXPECT_EQ(result, RESULT_OK);
      break;
    }
    EXPECT_TRUE(Failed(result)) << n;
    ASSERT_EQ(renderer->DeleteVideo(video), RESULT_OK);
    // The video is already deleted; left in the list it would be deleted again in TearDown. The
    // video of the last, successful round stays listed and is deleted there.
    videos.pop_back();
  }
}

TEST(VideoPicture, StudioRangeLumaPairsConvertToBlackAndWhite) {
  // Two luma samples (16, 235) with neutral chroma, in a plane stored bottom-up (negative stride).
  const uint8_t luma[2][2] = {{16, 235}, {235, 16}};
  const uint8_t chroma[1] = {128};
  // The luma pointer starts at the row that is last in memory, and the stride of -2 walks back to
  // the first. The chroma stride can be 0 because one sample serves the whole 2 x 2 picture.
  const YUVPlanes planes = {&luma[1][0], chroma, chroma, -2, 0, 2, 2, 1, 1};
  uint8_t rgb[2 * 2 * 3];
  ASSERT_TRUE(ConvertYUVToRGB(planes, 0, 0, 2, 2, rgb));
  // The planes' first row (luma[1]: white, black) is the picture's top, the block's last row.
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 12), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0}));
  // Two columns from offset 1 would end at column 3 of a plane that has 2. The conversion refuses
  // the request instead of reading past the plane.
  EXPECT_FALSE(ConvertYUVToRGB(planes, 1, 0, 2, 2, rgb));
}

TEST(VideoPicture, EveryPixelFollowsTheIntegerFormula) {
  // Random planes, stored bottom-up, with a picture at an odd offset and of odd width, so every
  // path of the conversion runs.
  const uint32_t width = 45, height = 7, planeWidth = 64, planeHeight = 10;
  std::vector<uint8_t> luma(planeWidth * planeHeight), u(planeWidth / 2 * planeHeight / 2), v(u.size());
  uint32_t seed = 12345;
  // The seed is fixed, so each run sees the same planes and a failure can be repeated. The sample
  // is taken from bits 16 to 23 because the low bits of such a generator repeat after short
  // periods.
  auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
  for (uint8_t& sample : luma) sample = next();
  for (size_t i = 0; i < u.size(); ++i) u[i] = next(), v[i] = next();
  // The widths are made signed before the minus sign; negating the unsigned value would wrap round
  // to a huge positive stride.
  const ptrdiff_t yStride = -static_cast<ptrdiff_t>(planeWidth), uvStride = -static_cast<ptrdiff_t>(planeWidth / 2);
  // Each pointer is set to its plane's last row in memory, which is the top row of the picture:
  // byte 576 of the luma and byte 128 of each chroma plane.
  const YUVPlanes planes = {luma.data() + (planeHeight - 1) * planeWidth, u.data() + (planeHeight / 2 - 1) * planeWidth / 2,
                            v.data() + (planeHeight / 2 - 1) * planeWidth / 2, yStride, uvStride, planeWidth, planeHeight,
                            planeWidth / 2, planeHeight / 2};
  std::vector<uint8_t> rgb(width * height * 3);
  ASSERT_TRUE(ConvertYUVToRGB(planes, 3, 1, width, height, rgb.data()));
  auto clamp = [](int value) { return value < 0 ? 0 : value > 255 ? 255 : value; };
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t column = 0; column < width; ++column) {
      const uint32_t x = 3 + column, y = 1 + row;
      const int Y = planes.y[y * yStride + x], U = planes.u[(y / 2) * uvStride + x / 2],
                V = planes.v[(y / 2) * uvStride + x / 2];
      // The formula works in steps of 1/256. Luma 235 gives 298 * 219 = 65262; with 128 added for
      // rounding and shifted by 8 that is 255, so 16 to 235 spreads over 0 to 255. Values outside
      // luma's range, or strong chroma, go beyond that and are clamped.
      const int c = 298 * (Y - 16);
      // The output is bottom-up: picture row 0 is read from the last row of the block.
      const uint8_t* pixel = &rgb[((height - 1 - row) * width + column) * 3];
      ASSERT_EQ(pixel[0], clamp((c + 409 * (V - 128) + 128) >> 8)) << column << "," << row;
      ASSERT_EQ(pixel[1], clamp((c - 100 * (U - 128) - 208 * (V - 128) + 128) >> 8)) << column << "," << row;
      ASSERT_EQ(pixel[2], clamp((c + 516 * (U - 128) + 128) >> 8)) << column << "," << row;
    }
  }
}

TEST(VideoPicture, OddSizesAndOffsetsTakeTheChromaSampleOfTheirPosition) {
  // A 3 x 3 picture at (1, 1) of a 6 x 4 plane. Luma 16 everywhere, so red shows the chroma:
  // V = 128 + 5k gives red (409 * 5k + 128) >> 8 for chroma sample number k = cx + 3 cy.
  std::vector<uint8_t> luma(6 * 4, 16), u(3 * 2, 128), v(3 * 2);
  // The samples run from 128 to 153 in steps of five, far enough apart for each to give a red of
  // its own.
  for (int k = 0; k < 6; ++k) v[k] = static_cast<uint8_t>(128 + 5 * k);
  const YUVPlanes planes = {luma.data(), u.data(), v.data(), 6, 3, 6, 4, 3, 2};
  uint8_t rgb[3 * 3 * 3];
  ASSERT_TRUE(ConvertYUVToRGB(planes, 1, 1, 3, 3, rgb));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      // The odd offset splits the chroma pairs: picture column 0 is plane column 1 and takes
      // sample 0, while columns 1 and 2 share sample 1. The pixel at (2, 2) has k = 1 + 3 = 4 and
      // red (409 * 20 + 128) >> 8 = 32. Halving x before adding the offset would give other
      // samples.
      const int k = (1 + x) / 2 + 3 * ((1 + y) / 2);
      EXPECT_EQ(rgb[((2 - y) * 3 + x) * 3], (409 * 5 * k + 128) >> 8) << x << "," << y;
    }
  }
  // Three columns from offset 4 would end at 7, past the plane's width of 6.
  EXPECT_FALSE(ConvertYUVToRGB(planes, 4, 1, 3, 3, rgb));
}

}  // namespace
