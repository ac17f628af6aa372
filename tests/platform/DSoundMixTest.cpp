/*
 * Checks the mixed output sample by sample: gain, pan, resampling, 8-bit conversion, clipping,
 * looping, locks and 3D direction. Tests fill buffers with constants or ramps, start them, and
 * pull a set number of frames from the 44,100 Hz stereo output. On a ramp the value itself tells
 * which source position was read, and the play cursor confirms it in bytes. Mixing moves the
 * playing buffers forward, so the order and size of the mix calls are part of what each test
 * states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DSoundFixture.h"

namespace {

using namespace platform::dsound;

class DSoundMix : public test::ManualSound {};

// One frame holds a value per channel, so a one-element frame makes mono data and a two-element
// frame stereo.
std::vector<int16_t> Repeated(size_t frames, std::vector<int16_t> frame) {
  std::vector<int16_t> samples;
  for (size_t i = 0; i < frames; ++i) samples.insert(samples.end(), frame.begin(), frame.end());
  return samples;
}

// Sample i equals i times the slope, so an output value divided by the slope gives the source
// position.
std::vector<int16_t> Ramp(int frames, int slope) {
  std::vector<int16_t> samples;
  for (int i = 0; i < frames; ++i) samples.push_back(static_cast<int16_t>(i * slope));
  return samples;
}

// Turns hundredths of a decibel into an amplitude factor of 10^(value / 2000). For example, -600
// gives about 0.501, so 20,000 becomes 10,024.
int Expected(double sample, int32_t hundredthsOfDb) {
  return static_cast<int>(std::lround(sample * std::pow(10.0, hundredthsOfDb / 2000.0)));
}

// Pan lowers the far channel and leaves the near one alone, and its loss adds to the volume's.
// Volume -1000 with pan 1500 gives -2500 on the left and -1000 on the right.
TEST_F(DSoundMix, VolumeAndPanScaleEachChannelInHundredthsOfDecibels) {
  struct Case {
    int32_t volume;
    int32_t pan;
    int32_t leftLoss;
    int32_t rightLoss;
  };
  const Case cases[] = {
      {0, 0, 0, 0},         {-600, 0, -600, -600},       {0, 2000, -2000, 0},
      {0, -2000, 0, -2000}, {-1000, 1500, -2500, -1000}, {-9999, 0, -9999, -9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
    IDirectSoundBuffer* buffer = Make16(2, 44100, Repeated(64, {20000, -20000}));
    ASSERT_EQ(DS_OK, buffer->SetVolume(c.volume));
    ASSERT_EQ(DS_OK, buffer->SetPan(c.pan));
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
    const std::vector<int16_t> out = Mix(16);
    // Indexes 30 and 31 are the left and right samples of frame 15, the last one mixed. A
    // difference of one allows for rounding.
    EXPECT_NEAR(Expected(20000, c.leftLoss), out[30], 1);
    EXPECT_NEAR(-Expected(20000, c.rightLoss), out[31], 1);
    // The buffer is looping, so leaving it alive would add its sound to the next case.
    buffer->Release();
  }
}

// The lowest volume and full pan must give true zeros, not very small values. The left channel
// would show a leak from either buffer, while the right one must carry the second buffer at full
// level.
TEST_F(DSoundMix, MinimumVolumeAndFullPanAreExactSilence) {
  IDirectSoundBuffer* quiet = Make16(1, 44100, Repeated(64, {32767}));
  IDirectSoundBuffer* right = Make16(1, 44100, Repeated(64, {32767}));
  ASSERT_EQ(DS_OK, quiet->SetVolume(DSBVOLUME_MIN));
  ASSERT_EQ(DS_OK, right->SetPan(DSBPAN_RIGHT));
  ASSERT_EQ(DS_OK, quiet->Play(0, 0, DSBPLAY_LOOPING));
  ASSERT_EQ(DS_OK, right->Play(0, 0, DSBPLAY_LOOPING));
  const std::vector<int16_t> out = Mix(32);
  for (size_t i = 0; i < out.size(); i += 2) {
    ASSERT_EQ(0, out[i]) << "frame " << i / 2;
    ASSERT_EQ(32767, out[i + 1]) << "frame " << i / 2;
  }
  // Each value is one step outside its range; volume can only attenuate, so 1 is already too high.
  EXPECT_EQ(DSERR_INVALIDPARAM, quiet->SetVolume(DSBVOLUME_MIN - 1));
  EXPECT_EQ(DSERR_INVALIDPARAM, quiet->SetVolume(1));
  EXPECT_EQ(DSERR_INVALIDPARAM, right->SetPan(DSBPAN_RIGHT + 1));
}

// The source advances by rate / 44,100 per output frame, here 0.5 or 0.75, and values between
// frames are interpolated linearly. At 33,075 Hz, output frame 1 reads position 0.75, which is 300
// on the slope of 400.
TEST_F(DSoundMix, SlowerBufferStepsAFractionOfAFrameAndInterpolates) {
  const struct {
    uint16_t channels;
    uint32_t rate;
  } cases[] = {{1, 22050}, {2, 22050}, {1, 33075}, {2, 33075}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
    std::vector<int16_t> samples;
    for (int frame = 0; frame < 100; ++frame) {
      samples.push_back(static_cast<int16_t>(400 * frame));
      if (c.channels == 2) samples.push_back(static_cast<int16_t>(-200 * frame));
    }
    IDirectSoundBuffer* buffer = Make16(c.channels, c.rate, samples);
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, 0));
    const std::vector<int16_t> out = Mix(40);
    const double ratio = c.rate / 44100.0;
    for (int frame = 0; frame < 40; ++frame) {
      ASSERT_EQ(std::lround(400 * ratio * frame), out[2 * frame]) << frame;
      // Mono goes to both sides, so the right channel follows the slope of 400; stereo has its own
      // right slope of -200.
      ASSERT_EQ(std::lround((c.channels == 2 ? -200 : 400) * ratio * frame), out[2 * frame + 1])
          << frame;
    }
    // The cursor is in bytes and counts whole frames. Forty steps of 0.75 reach frame 30, which is
    // byte 120 in 16-bit stereo.
    EXPECT_EQ(static_cast<uint32_t>(40 * ratio) * 2 * c.channels, PlayCursor(buffer));
    buffer->Release();
  }
}

TEST_F(DSoundMix, FrequencyChangesTheStepAndZeroRestoresTheOriginalRate) {
  IDirectSoundBuffer* buffer = Make16(1, 22050, Ramp(1000, 10));
  // Twice the output rate, so each output frame skips ahead two source frames.
  ASSERT_EQ(DS_OK, buffer->SetFrequency(88200));
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, 0));
  std::vector<int16_t> out = Mix(10);
  EXPECT_EQ(180, out[18]);  // frame 9 reads sample 18
  EXPECT_EQ(20u * 2, PlayCursor(buffer));

  // The original rate is the one given at creation, and reading it back yields 22,050 instead of
  // the zero that was set. The position is kept: 20 frames plus ten half steps gives 25.
  ASSERT_EQ(DS_OK, buffer->SetFrequency(DSBFREQUENCY_ORIGINAL));
  uint32_t frequency = 0;
  ASSERT_EQ(DS_OK, buffer->GetFrequency(&frequency));
  EXPECT_EQ(22050u, frequency);
  out = Mix(10);
  EXPECT_EQ(25u * 2, PlayCursor(buffer));
  EXPECT_EQ(245, out[18]);  // frame 9 reads between samples 24 and 25

  EXPECT_EQ(DSERR_INVALIDPARAM, buffer->SetFrequency(DSBFREQUENCY_MIN - 1));
  EXPECT_EQ(DSERR_INVALIDPARAM, buffer->SetFrequency(DSBFREQUENCY_MAX + 1));
}

TEST_F(DSoundMix, EightBitSamplesAreUnsignedAroundHalfScale) {
  // A second buffer of untouched 8-bit silence plays along. If its 0x80 bytes were not taken as
  // zero, every expected value would shift.
  IDirectSoundBuffer* silent = Make(test::Pcm(1, 8, 44100), 64);
  ASSERT_EQ(DS_OK, silent->Play(0, 0, DSBPLAY_LOOPING));
  const std::vector<uint8_t> bytes = {0x00, 0x40, 0x80, 0xC0, 0xFF};
  IDirectSoundBuffer* buffer = Make(test::Pcm(1, 8, 44100), 5);
  Write(buffer, 0, bytes.data(), 5);
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, 0));
  const std::vector<int16_t> out = Mix(6);
  // Each byte becomes (value - 128) * 256, so 0xFF gives 127 * 256 = 32,512. The sixth frame is
  // zero because the five-byte buffer has ended.
  const int16_t expected[] = {-32768, -16384, 0, 16384, 32512, 0};
  for (int frame = 0; frame < 6; ++frame) {
    EXPECT_EQ(expected[frame], out[2 * frame]) << frame;
    EXPECT_EQ(expected[frame], out[2 * frame + 1]) << frame;
  }
}

TEST_F(DSoundMix, TwoLoudBuffersClipAtSixteenBits) {
  IDirectSoundBuffer* first = Make16(2, 44100, Repeated(32, {30000, -30000}));
  IDirectSoundBuffer* second = Make16(2, 44100, Repeated(32, {25000, -25000}));
  ASSERT_EQ(DS_OK, first->Play(0, 0, DSBPLAY_LOOPING));
  ASSERT_EQ(DS_OK, second->Play(0, 0, DSBPLAY_LOOPING));
  const std::vector<int16_t> out = Mix(8);
  // The sums are 55,000 and -55,000, which must stop at the 16-bit limits instead of wrapping to
  // the opposite sign.
  EXPECT_EQ(32767, out[6]);
  EXPECT_EQ(-32768, out[7]);
  ASSERT_EQ(DS_OK, second->SetVolume(-2000));  // 2,500: the sum fits again
  EXPECT_EQ(32500, Mix(1)[0]);
}

TEST_F(DSoundMix, BufferPlayedOnceStopsAtItsEndAndRewinds) {
  IDirectSoundBuffer* buffer = Make16(1, 44100, Repeated(100, {1000}));
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, 0));
  // The buffer's 100 frames end inside the second mix: 60 here leave 40, so frame 39 below is the
  // last with sound.
  Mix(60);
  EXPECT_EQ(DSBSTATUS_PLAYING, Status(buffer));
  const std::vector<int16_t> out = Mix(60);
  EXPECT_EQ(1000, out[2 * 39]);
  EXPECT_EQ(0, out[2 * 40]);
  EXPECT_EQ(0, out[2 * 59]);
  // Reaching the end clears the playing flag and puts the cursor back at zero.
  EXPECT_EQ(0u, Status(buffer));
  EXPECT_EQ(0u, PlayCursor(buffer));
}

// At half the output rate, 100 source frames last 200 output frames. Output frame 460 is source
// position 230, which is frame 30 of the third pass.
TEST_F(DSoundMix, LoopingBufferStartsOverFromItsFirstFrame) {
  IDirectSoundBuffer* buffer = Make16(1, 22050, Ramp(100, 10));
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
  const std::vector<int16_t> out = Mix(500);
  EXPECT_EQ(990, out[2 * 198]);
  EXPECT_EQ(495, out[2 * 199]);  // halfway from the last frame back to the first
  EXPECT_EQ(0, out[2 * 200]);
  EXPECT_EQ(300, out[2 * 460]);
  EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, Status(buffer));
  // 500 half steps are 250 frames, and two full loops leave frame 50.
  EXPECT_EQ(50u * 2, PlayCursor(buffer));
}

TEST_F(DSoundMix, PlayingAgainChangesTheLoopFlagAndKeepsThePosition) {
  IDirectSoundBuffer* buffer = Make16(1, 44100, Ramp(100, 10));
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
  // 130 frames on a 100-frame loop leave the cursor at frame 30.
  Mix(130);
  // Playing again without the loop flag continues from there, so 70 frames remain: frame 69 of the
  // next mix reads the last sample, and frame 70 is silent.
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, 0));
  EXPECT_EQ(30u * 2, PlayCursor(buffer));
  EXPECT_EQ(DSBSTATUS_PLAYING, Status(buffer));
  const std::vector<int16_t> out = Mix(80);
  EXPECT_EQ(300, out[0]);
  EXPECT_EQ(990, out[2 * 69]);
  EXPECT_EQ(0, out[2 * 70]);
  EXPECT_EQ(0u, Status(buffer));

  ASSERT_EQ(DS_OK, buffer->SetCurrentPosition(41));  // rounded down to frame 20
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, 0));
  EXPECT_EQ(200, Mix(1)[0]);
  // Unlike reaching the end, stopping keeps the position. One frame was mixed after frame 20, so
  // the cursor stays at 21 through the next mix.
  ASSERT_EQ(DS_OK, buffer->Stop());
  Mix(10);
  EXPECT_EQ(21u * 2, PlayCursor(buffer));
}

TEST_F(DSoundMix, LockedRangeIsNotPlayedUntilUnlocked) {
  IDirectSoundBuffer* buffer = Make16(1, 44100, Repeated(4096, {1000}));
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
  void* part1;
  uint32_t bytes1;
  // Locks bytes 2000 to 2099, which the second and third passes below touch.
  ASSERT_EQ(DS_OK, buffer->Lock(2000, 100, &part1, &bytes1, nullptr, nullptr, 0));
  // Each pass of 512 frames reads 1,026 bytes (the last frame's neighbour included).
  EXPECT_EQ(1000, Mix(512)[0]);  // bytes 0..1026
  // A pass that touches the lock is silent from its first frame, even though the lock starts
  // further on.
  EXPECT_EQ(0, Mix(512)[0]);     // bytes 1024..2050 run into the lock
  EXPECT_EQ(0, Mix(512)[0]);     // bytes 2048..3074 start inside it
  // Silent passes still use up time: three passes of 512 frames move the cursor to byte 3,072.
  EXPECT_EQ(1536u * 2, PlayCursor(buffer));
  ASSERT_EQ(DS_OK, buffer->Unlock(part1, bytes1, nullptr, 0));
  EXPECT_EQ(1000, Mix(512)[0]);
}

TEST_F(DSoundMix, ThreeDimensionalBufferIsPannedByItsDirection) {
  WAVEFORMATEX format = test::Pcm(1, 16, 44100);
  const DSBUFFERDESC description =
      test::Description(DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME, 128, &format);
  IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(DS_OK, m_device->CreateSoundBuffer(&description, &buffer, nullptr));
  const std::vector<int16_t> loud = Repeated(64, {10000});
  Write(buffer, 0, loud.data(), 128);
  IDirectSound3DBuffer* spatial = nullptr;
  ASSERT_EQ(DS_OK,
            buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&spatial)));
  // The buffer was made without the pan flag, since a 3D buffer takes its pan from its position.
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, buffer->SetPan(0));

  const DSBUFFERDESC primaryDescription =
      test::Description(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, nullptr);
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(DS_OK, m_device->CreateSoundBuffer(&primaryDescription, &primary, nullptr));
  IDirectSound3DListener* listener = nullptr;
  ASSERT_EQ(DS_OK, primary->QueryInterface(IID_IDirectSound3DListener,
                                           reinterpret_cast<void**>(&listener)));
  primary->Release();

  struct Case {
    uint32_t mode;
    D3DVECTOR position;
    D3DVECTOR listenerPosition;
    D3DVECTOR front;
    int left;
    int right;
  };
  // A source on one side keeps that channel at full level and lowers the other. At 45 degrees to
  // the left, the right channel is 1 - 0.7071, or 2,929 of 10,000. Head-relative positions ignore
  // where the listener stands, the normal mode uses its position and facing, and the disabled mode
  // ignores direction. Distances of 2 to 5 cost no level in these cases.
  const Case cases[] = {
      {DS3DMODE_HEADRELATIVE, {2, 0, 0}, {9, 9, 9}, {0, 0, 1}, 0, 10000},
      {DS3DMODE_HEADRELATIVE, {-1, 0, 1}, {0, 0, 0}, {0, 0, 1}, 10000, 2929},
      {DS3DMODE_NORMAL, {5, 0, 3}, {5, 0, 0}, {0, 0, 1}, 10000, 10000},
      {DS3DMODE_NORMAL, {0, 0, 3}, {0, 0, 0}, {1, 0, 0}, 10000, 0},  // listener faces +x
      {DS3DMODE_DISABLE, {4, 0, 0}, {0, 0, 0}, {0, 0, 1}, 10000, 10000},
  };
  // Played once and left looping, so each case also shows that new positions take effect during
  // playback.
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " x " << c.position.x);
    DS3DLISTENER heard{};
    heard.dwSize = sizeof heard;
    // Current values are read first so that the fields a case does not set keep valid contents.
    ASSERT_EQ(DS_OK, listener->GetAllParameters(&heard));
    heard.vPosition = c.listenerPosition;
    heard.vOrientFront = c.front;
    ASSERT_EQ(DS_OK, listener->SetAllParameters(&heard, DS3D_IMMEDIATE));
    DS3DBUFFER where{};
    where.dwSize = sizeof where;
    ASSERT_EQ(DS_OK, spatial->GetAllParameters(&where));
    where.dwMode = c.mode;
    where.vPosition = c.position;
    ASSERT_EQ(DS_OK, spatial->SetAllParameters(&where, DS3D_IMMEDIATE));
    const std::vector<int16_t> out = Mix(4);
    EXPECT_NEAR(c.left, out[6], 1);
    EXPECT_NEAR(c.right, out[7], 1);
  }
  // Begins from the accepted parameters, which leaves the NaN coordinate as the one reason for the
  // refusal.
  DS3DBUFFER broken{};
  broken.dwSize = sizeof broken;
  ASSERT_EQ(DS_OK, spatial->GetAllParameters(&broken));
  broken.vPosition.x = NAN;
  EXPECT_EQ(DSERR_INVALIDPARAM, spatial->SetAllParameters(&broken, DS3D_IMMEDIATE));
  spatial->Release();
}

}  // namespace
