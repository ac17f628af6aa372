/*
 * Plays sounds on an engine whose device is mixed by hand, so a test asks for an exact number of
 * output frames and can compare samples, cursors and buffer bytes. The usual path is to write a
 * WAVE file into the temporary folder, load it into a sound, call Play and pull frames with Mix or
 * Advance. Output is interleaved stereo, so out[2 * i] is the left sample of frame i, while play
 * cursors count bytes of the sound's own buffer, two per frame for 16-bit mono. The later tests
 * look at names, refused formats, 3D placement, buffer filling and recovery of lost buffers.
 */
#include "TarnelAudio/AudioObjectDX81.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "Tarnel3D/WaveReader.h"
#include "TarnelUtils/UtilsString.h"
#include "support/FakeClock.h"
#include "support/WaveFiles.h"

namespace {

using namespace platform::dsound;
using test::PcmWave;

// A mono 16-bit file of `frames` equal samples.
std::string ConstantWave(int16_t value, uint32_t frames = 256, uint32_t rate = 44100) {
  std::string samples;
  // The cast keeps the bit pattern of a negative value, so -30000 is written as the bytes D0 8A.
  for (uint32_t i = 0; i < frames; ++i) samples += test::LE16(static_cast<uint16_t>(value));
  return PcmWave(1, rate, 16, samples);
}

// A mono 16-bit ramp 0, step, 2 x step, ...
std::string RampWave(uint32_t frames, int16_t step, uint32_t rate = 44100) {
  std::string samples;
  for (uint32_t i = 0; i < frames; ++i) {
    // The product is computed unsigned and narrowed back to 16 bits. The ramps used here stay far
    // below that limit: 200 frames of step 100 end at 19900.
    samples += test::LE16(static_cast<uint16_t>(static_cast<int16_t>(i * step)));
  }
  return PcmWave(1, rate, 16, samples);
}

using MixThroughModuleTest = test::AudioFixture;

TEST_F(MixThroughModuleTest, PlaysASoxFileSampleForSample) {
  const std::string path = folder.File("sox.wav");
  ASSERT_TRUE(test::SoxSine(path, 2, 44100, 16, 1000));
  CAudioObjectDX81* sound = Sound();
  ASSERT_EQ(sound->LoadFromFile(test::ToUtf16(path).c_str(), 0), RESULT_OK);
  ASSERT_EQ(sound->Play(), DS_OK);
  // The file has the output's rate and channel count, so no resampling or gain may change a byte:
  // 1000 frames give 2000 samples, or 4000 bytes, on both sides.
  const std::vector<int16_t> out = Mix(1000);
  const std::string data = test::ChunkPayload(test::ReadFileBytes(path), "data");
  ASSERT_EQ(data.size(), out.size() * 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), data.size()), data);
}

TEST_F(MixThroughModuleTest, VolumeAndPanSetTheChannelGains) {
  // Volume 0.5 becomes -10 dB, a gain of 10^(-10/20), so 16000 falls to about 5060. Pan 0.5 takes
  // 50 dB off the left side only, leaving about 51. Pan -1 takes 100 dB off the right, which is
  // below one sample step and so counts as 0.
  const struct {
    float volume;
    float pan;
    double left;
    double right;
  } cases[] = {
      {1.0f, 0.0f, 16000, 16000},
      {0.5f, 0.0f, 16000 * std::pow(10.0, -0.5), 16000 * std::pow(10.0, -0.5)},  // -10 dB
      {1.0f, 0.5f, 16000 * std::pow(10.0, -2.5), 16000},  // -50 dB off the left
      {1.0f, -1.0f, 16000, 0},
      {0.0f, 0.0f, 0, 0},  // silence, not -20 dB
  };
  // The five mixes of 16 frames and the last one of 4 use at most 84 of the 256 frames, so the
  // one-shot sound cannot run out between cases.
  CAudioObjectDX81* sound = Loaded(ConstantWave(16000));
  ASSERT_NE(sound, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", pan " << c.pan);
    sound->SetVolume(c.volume);
    sound->SetPan(c.pan);
    ASSERT_EQ(sound->Play(), DS_OK);
    const std::vector<int16_t> out = Mix(16);
    EXPECT_NEAR(out[0], c.left, 1.0);
    EXPECT_NEAR(out[1], c.right, 1.0);
    // Index 30 is the left sample of frame 15, the last one mixed: the gain holds for the whole
    // block.
    EXPECT_EQ(out[30], out[0]);
    EXPECT_FLOAT_EQ(sound->GetPan(), c.pan);
    EXPECT_FLOAT_EQ(sound->GetVolume(), c.volume);
  }
  int32_t attenuation = 0;
  // The loop ended on volume 0, so the buffer must still hold the device's minimum here.
  ASSERT_EQ(sound->GetBuffer()->GetVolume(&attenuation), DS_OK);
  EXPECT_EQ(attenuation, DSBVOLUME_MIN);
  // Play re-applies volume 0 as silence too.
  ASSERT_EQ(sound->Play(), DS_OK);
  EXPECT_EQ(Mix(4), std::vector<int16_t>(8, 0));
}

TEST_F(MixThroughModuleTest, A22050HzSoundStepsHalfAFramePerOutputFrame) {
  CAudioObjectDX81* sound = Loaded(RampWave(200, 100, 22050));
  ASSERT_NE(sound, nullptr);
  EXPECT_FLOAT_EQ(sound->GetFrequencyRatio(), 0.5f);
  ASSERT_EQ(sound->Play(), DS_OK);
  const std::vector<int16_t> out = Mix(100);
  for (int k = 0; k < 50; ++k) {
    EXPECT_EQ(out[4 * k], 100 * k);           // on a source frame
    EXPECT_EQ(out[4 * k + 2], 100 * k + 50);  // half-way to the next
  }
  // 100 output frames at half speed use up 50 source frames of 2 bytes each.
  EXPECT_EQ(PlayCursor(sound), 50u * 2);
  // At ratio 1 the same sound moves a frame per output frame.
  sound->SetFrequencyRatio(1.0f);
  // The ratio change keeps the position. Mixing goes on at source frame 50, so index 2, the left
  // sample of the second output frame, comes from frame 51 and is 5100.
  EXPECT_EQ(Mix(10)[2], 5100);
  EXPECT_EQ(PlayCursor(sound), 60u * 2);
}

TEST_F(MixThroughModuleTest, EightBitSamplesAreCenteredOn0x80) {
  // The explicit length is needed because the third sample is a zero byte, which would otherwise
  // end the string.
  CAudioObjectDX81* sound = Loaded(PcmWave(1, 44100, 8, std::string("\x80\xC0\x00\xFF", 4)));
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->Play(), DS_OK);
  // Each byte less 0x80 is scaled by 256: 0xC0 gives 64 x 256 = 16384, 0x00 gives -32768 and 0xFF
  // gives 127 x 256 = 32512. The mono samples go to both channels.
  EXPECT_EQ(Mix(4), (std::vector<int16_t>{0, 0, 16384, 16384, -32768, -32768, 32512, 32512}));
}

TEST_F(MixThroughModuleTest, TwoLoudSoundsClip) {
  for (const int16_t loud : {30000, -30000}) {
    CAudioObjectDX81* first = Loaded(ConstantWave(loud));
    CAudioObjectDX81* second = Loaded(ConstantWave(loud));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->Play(), DS_OK);
    ASSERT_EQ(second->Play(), DS_OK);
    // The sum of 60000 must saturate. Plain 16-bit wrapping would turn it into -5536, a loud
    // sample of the wrong sign.
    EXPECT_EQ(Mix(8)[5], loud > 0 ? 32767 : -32768);
    // The first pair has frames left after 8. Left playing, its +60000 would cancel the -60000 of
    // the second pass.
    first->Stop();
    second->Stop();
  }
}

TEST_F(MixThroughModuleTest, AOneShotSoundStopsByItselfAndALoopingOneGoesOn) {
  CAudioObjectDX81* sound = Loaded(RampWave(100, 100));
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->Play(), DS_OK);
  std::vector<int16_t> out = Mix(150);
  // Frame 99 is the last of the sound. The rest of the block must be filled with zeros, and the
  // sound must report its own end.
  EXPECT_EQ(out[2 * 99], 9900);
  EXPECT_EQ(out[2 * 100], 0);
  EXPECT_EQ(out[2 * 149], 0);
  EXPECT_FALSE(sound->IsPlaying());

  sound->SetLooping(true);
  ASSERT_EQ(sound->Play(), DS_OK);
  out = Mix(250);
  // The values also show that Play starts again at frame 0 after the earlier end. Frame 100 wraps
  // to 0, and frame 249 is source frame 49, or 4900.
  for (int i : {0, 99, 100, 150, 249}) EXPECT_EQ(out[2 * i], (i % 100) * 100) << i;
  EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(MixThroughModuleTest, LoopingChangesWhilePlayingKeepThePosition) {
  CAudioObjectDX81* sound = Loaded(RampWave(100, 100));
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->Play(), DS_OK);
  Advance(30);
  sound->SetLooping(true);
  EXPECT_EQ(PlayCursor(sound), 60u);
  Advance(200);
  EXPECT_TRUE(sound->IsPlaying());
  sound->SetLooping(false);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_EQ(PlayCursor(sound), 60u);  // 230 frames into a 100-frame loop
  // Turning looping off lets the current pass finish. It stands at frame 30, so 70 more frames
  // reach the end exactly.
  Advance(70);
  EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(MixThroughModuleTest, PauseKeepsThePositionAndStopRewinds) {
  CAudioObjectDX81* sound = Loaded(RampWave(100, 100));
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->Play(), DS_OK);
  Advance(30);
  // Pause and Stop both end playback, but only Stop moves the cursor back, so Play after Pause can
  // resume at frame 30.
  sound->Pause();
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(PlayCursor(sound), 60u);
  sound->Stop();
  EXPECT_EQ(PlayCursor(sound), 0u);
  // The position is given in bytes, not frames or milliseconds, and can be set while the sound is
  // stopped.
  sound->SetPlayPosition(20);
  EXPECT_EQ(PlayCursor(sound), 20u);
}

using AudioObjectTest = test::AudioFixture;

TEST_F(AudioObjectTest, AnEmptySoundDoesNothing) {
  CAudioObjectDX81* sound = Sound();
  const uint8_t bytes[4] = {};
  // The load reports success and keeps the file part of the name, yet makes no buffer. Every call
  // below has to cope with that state: getters give 0 and Play succeeds without playing.
  ASSERT_EQ(sound->LoadFromMemory(bytes, 4, u"music\\theme.wav"), RESULT_OK);
  EXPECT_EQ(std::u16string(sound->GetName()), u"theme.wav");
  EXPECT_EQ(sound->GetBuffer(), nullptr);
  EXPECT_EQ(sound->Play(), RESULT_OK);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(sound->GetVolume(), 0.0f);
  EXPECT_EQ(sound->GetPan(), 0.0f);
  EXPECT_EQ(sound->GetFrequencyRatio(), 0.0f);
  EXPECT_EQ(sound->GetPlayPositionMs(), 0);
  // The array holds two samples although ten frames are announced, so the refusal has to come
  // before the samples are read.
  EXPECT_EQ(sound->UpdateAudioFromRaw(1, 44100, 10, reinterpret_cast<const int16_t*>(bytes)),
            RESULT_FAILED);
  EXPECT_EQ(sound->GetStreamSeconds(), 4);
  EXPECT_EQ(sound->Unsupported(nullptr), RESULT_FAILED);

  PackerEntry entry;
  StringCopy(entry.entryName, kPackerNameUnits, u"sounds/click.wav");
  // Here the entry name is kept whole, folder included, unlike the name given to LoadFromMemory.
  ASSERT_EQ(sound->LoadFromPacker(&entry), RESULT_OK);
  EXPECT_EQ(std::u16string(sound->GetName()), u"sounds/click.wav");
  EXPECT_EQ(sound->GetBuffer(), nullptr);
}

TEST_F(AudioObjectTest, NamesAreKeptRelativeToTheDataFolder) {
  const std::string wave = ConstantWave(1, 8);
  std::filesystem::create_directories(folder.File("data/sub"));
  test::WriteFileBytes(folder.File("data/sub/x.wav"), wave);
  const std::u16string path = Path("data/sub/x.wav");
  CAudioObjectDX81* sound = Sound();
  ASSERT_EQ(sound->LoadFromFile(path.c_str(), 1), RESULT_OK);
  EXPECT_EQ(std::u16string(sound->GetName()), u"x.wav");  // no data folder: the file part
  // The length counts UTF-16 units and includes the slash, so what follows it is exactly
  // "sub/x.wav".
  world->dataPathLength = static_cast<int32_t>(Path("data/").size());
  ASSERT_EQ(sound->LoadFromFile(path.c_str(), 0), RESULT_OK);
  EXPECT_EQ(std::u16string(sound->GetName()), u"sub/x.wav");
  // A stream made without a name has none, whatever was loaded before.
  ASSERT_EQ(sound->MakeFromRaw(1, 22050, 0, nullptr, nullptr), RESULT_OK);
  EXPECT_EQ(sound->GetName(), nullptr);
  // A failed load leaves the sound empty.
  EXPECT_EQ(sound->LoadFromFile(Path("missing.wav").c_str(), 0), RESULT_FAILED);
  // The sound held a stream buffer just before, so null shows that the failed load also dropped
  // the old contents.
  EXPECT_EQ(sound->GetBuffer(), nullptr);
}

TEST_F(AudioObjectTest, LoadRefusesFormatsTheDeviceCannotPlay) {
  // The wave reader accepts 24-bit stereo and 4-channel files in its own tests, so the refusal
  // belongs to the sound object and not to parsing.
  for (const auto& [bits, channels] : {std::pair<uint16_t, uint16_t>{24, 2}, {16, 4}}) {
    SCOPED_TRACE(std::to_string(channels) + " channels of " + std::to_string(bits) + " bits");
    const std::string path = folder.File("sox.wav");
    ASSERT_TRUE(test::SoxSine(path, channels, 44100, bits, 100));
    CAudioObjectDX81* sound = Sound();
    EXPECT_EQ(sound->LoadFromFile(test::ToUtf16(path).c_str(), 0), RESULT_FAILED);
    EXPECT_EQ(sound->GetBuffer(), nullptr);
  }
}

TEST_F(AudioObjectTest, ThreeDimensionalSoundsNeedMonoPcmAndArePannedByPosition) {
  EXPECT_EQ(Loaded(PcmWave(2, 44100, 16, test::Samples16({1, 2, 3, 4})), kAudioKind3D), nullptr);
  CAudioObjectDX81* sound = Loaded(ConstantWave(16000), kAudioKind3D);
  ASSERT_NE(sound, nullptr);
  // Position decides the panning of a 3D sound, so SetPan is ignored and the pan reads 0.
  sound->SetPan(-1.0f);
  EXPECT_EQ(sound->GetPan(), 0.0f);
  sound->SetPosition3D(1.0f, 0.0f, 0.0f);
  sound->SetVelocity3D(0.0f, 0.0f, 2.0f);

  void* object = nullptr;
  ASSERT_EQ(sound->GetBuffer()->QueryInterface(IID_IDirectSound3DBuffer, &object), DS_OK);
  auto* buffer3D = static_cast<IDirectSound3DBuffer*>(object);
  DS3DBUFFER parameters{};
  // DirectSound checks dwSize to know the structure's version, so it must be set before the call.
  parameters.dwSize = sizeof parameters;
  ASSERT_EQ(buffer3D->GetAllParameters(&parameters), DS_OK);
  // QueryInterface added a reference, which is given back once the parameters are copied out.
  buffer3D->Release();
  EXPECT_EQ(parameters.dwMode, DS3DMODE_HEADRELATIVE);
  EXPECT_EQ(parameters.vPosition.x, 1.0f);
  EXPECT_EQ(parameters.vVelocity.z, 2.0f);
  ASSERT_EQ(sound->Play(), DS_OK);
  const std::vector<int16_t> out = Mix(4);
  EXPECT_EQ(out[0], 0);  // fully to the right of the listener
  EXPECT_EQ(out[1], 16000);

  // A plain sound takes x as its pan.
  CAudioObjectDX81* plain = Loaded(ConstantWave(16000));
  ASSERT_NE(plain, nullptr);
  // The x of 2 is clamped to pan 1, and y and z have no effect on it.
  plain->SetPosition3D(2.0f, 5.0f, 5.0f);
  EXPECT_EQ(plain->GetPan(), 1.0f);
}

TEST_F(AudioObjectTest, FillRepeatsTheSamplesWhenLoopingAndOtherwiseEndsInSilence) {
  const std::string samples = "ABCDEFGHIJ";
  for (const uint16_t bits : {8, 16}) {
    for (const bool loop : {false, true}) {
      SCOPED_TRACE(std::to_string(bits) + " bits" + (loop ? ", looping" : ""));
      // The reader's file has its own name because Loaded writes sound.wav, which would replace
      // the samples while the reader has them open.
      test::WriteFileBytes(folder.File("fill.wav"), PcmWave(1, 22050, bits, samples));
      CWaveReader reader(world.get());
      ASSERT_EQ(reader.Open(Path("fill.wav").c_str()), RESULT_OK);
      // The buffer starts out full of 'z', so any byte the fill leaves untouched shows up in the
      // comparison.
      CAudioObjectDX81* sound = Loaded(PcmWave(1, 22050, bits, std::string(24, 'z')));
      ASSERT_NE(sound, nullptr);
      sound->FillBufferFromWave(sound->GetBuffer(), loop, &reader, 24);
      // 10 sample bytes go into 24. Looping gives 10 + 10 + 4, otherwise 14 bytes of silence
      // follow. Silence is 0x80 in unsigned 8-bit samples and 0 in 16-bit ones.
      const std::string silence(14, bits == 8 ? '\x80' : '\0');
      EXPECT_EQ(BufferBytes(sound, 0, 24),
                loop ? samples + samples + samples.substr(0, 4) : samples + silence);
      reader.Release();
    }
  }
}

TEST_F(AudioObjectTest, ALostBufferIsRestoredWithinAHundredTries) {
  test::FakeClock clock;
  CAudioObjectDX81* sound = Loaded(ConstantWave(1));
  ASSERT_NE(sound, nullptr);
  // Starts as true so that the false below proves the call wrote it: an intact buffer is a
  // success, but not a restore.
  bool restored = true;
  EXPECT_EQ(sound->RestoreBuffer(sound->GetBuffer(), &restored), RESULT_OK);
  EXPECT_FALSE(restored);

  // 99 refusals leave the hundredth and last try to succeed. The fake clock counts the waits, so
  // the test does not really sleep for 990 ms.
  ASSERT_EQ(SimulateBufferLoss(sound->GetBuffer(), 99), DS_OK);
  EXPECT_EQ(sound->RestoreBuffer(sound->GetBuffer(), &restored), RESULT_OK);
  EXPECT_TRUE(restored);
  EXPECT_EQ(clock.slept, 990u);  // 10 ms behind each refusal

  // One refusal more uses up all the tries, so the call fails and clears the flag.
  ASSERT_EQ(SimulateBufferLoss(sound->GetBuffer(), 100), DS_OK);
  EXPECT_EQ(sound->RestoreBuffer(sound->GetBuffer(), &restored), RESULT_FAILED);
  EXPECT_FALSE(restored);
  EXPECT_EQ(sound->RestoreBuffer(nullptr, nullptr), RESULT_FAILED);
}

}  // namespace
