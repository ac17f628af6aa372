// The video's streaming sound: a ring of 4 seconds that blocks are appended to while it plays.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "support/FakeClock.h"

namespace {

using namespace platform::dsound;

// Makes streams and appends recognisable blocks to them. Apart from the elapsed-time test the
// streams are never played, so write offsets follow from the appended sizes alone.
class AudioStreamTest : public test::AudioFixture {
 protected:
  CAudioObjectDX81* Stream(uint16_t channels, uint32_t rate) {
    CAudioObjectDX81* sound = Sound();
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_EQ(sound->MakeFromRaw(channels, rate, rate, nullptr, nullptr), RESULT_OK);
    return sound;
  }

  // Appends frames whose bytes count up from seed.
  static TResult Append(CAudioObjectDX81* sound, uint16_t channels, uint32_t rate, uint32_t frames,
                        uint8_t seed = 0) {
    std::vector<int16_t> block(static_cast<size_t>(frames) * channels);
    auto* bytes = reinterpret_cast<uint8_t*>(block.data());
    // The cast wraps the count at 256, so byte i of a block is (seed + i) mod 256. A different
    // seed tells a new block from the old bytes under it.
    for (size_t i = 0; i < block.size() * 2; ++i) bytes[i] = static_cast<uint8_t>(seed + i);
    return sound->UpdateAudioFromRaw(channels, rate, frames, block.data());
  }
};

TEST_F(AudioStreamTest, TheRingHoldsFourSecondsAndLoops) {
  // Ring sizes are 4 seconds x rate x channels x 2 bytes: 4 x 44100 x 2 = 352800 for the first
  // case.
  const struct {
    uint16_t channels;
    uint32_t rate;
    uint32_t ring;
  } cases[] = {{1, 44100, 352800}, {2, 44100, 705600}, {2, 22050, 352800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
    CAudioObjectDX81* sound = Stream(c.channels, c.rate);
    EXPECT_TRUE(sound->IsLooping());
    WAVEFORMATEX format{};
    ASSERT_EQ(sound->GetBuffer()->GetFormat(&format, sizeof format, nullptr), DS_OK);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.nBlockAlign, 2 * c.channels);
    const uint32_t ringFrames = c.ring / (2 * c.channels);
    // A block one frame longer than the ring would overwrite its own start. It is refused whole
    // and the write offset stays put.
    EXPECT_EQ(Append(sound, c.channels, c.rate, ringFrames + 1), RESULT_FAILED);
    EXPECT_EQ(sound->GetWriteOffset(), 0u);
    ASSERT_EQ(Append(sound, c.channels, c.rate, ringFrames), RESULT_OK);
    // A full ring leaves the offset at its end, not at 0. The wrap is left to the next write that
    // has bytes, so the empty append below does not move it either.
    EXPECT_EQ(sound->GetWriteOffset(), c.ring);
    EXPECT_EQ(Append(sound, c.channels, c.rate, 0), RESULT_OK);  // nothing to write
    EXPECT_EQ(sound->GetWriteOffset(), c.ring);
  }
}

TEST_F(AudioStreamTest, BlocksFollowEachOtherAndGoOnFromTheStartAfterTheEnd) {
  CAudioObjectDX81* sound = Stream(2, 44100);
  // A stereo frame takes 4 bytes, so 4410 frames end at 17640, and each full second below adds
  // 176400.
  ASSERT_EQ(Append(sound, 2, 44100, 4410), RESULT_OK);
  EXPECT_EQ(sound->GetWriteOffset(), 17640u);
  for (uint32_t second = 1; second <= 3; ++second) {
    ASSERT_EQ(Append(sound, 2, 44100, 44100), RESULT_OK);
    EXPECT_EQ(sound->GetWriteOffset(), 17640u + second * 176400);
  }
  // Exactly up to the end of the ring, then on from its start.
  ASSERT_EQ(Append(sound, 2, 44100, 44100 - 4410), RESULT_OK);
  EXPECT_EQ(sound->GetWriteOffset(), 705600u);
  // Five frames are 20 bytes. The other seed shows that they replaced the first block at the
  // ring's start.
  ASSERT_EQ(Append(sound, 2, 44100, 5, 0x40), RESULT_OK);
  EXPECT_EQ(sound->GetWriteOffset(), 20u);
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += static_cast<char>(0x40 + i);
  EXPECT_EQ(BufferBytes(sound, 0, 20), expected);
}

TEST_F(AudioStreamTest, ABlockAcrossTheEndIsSplitAtTheEnd) {
  constexpr uint32_t kRing = 176400;  // mono at 22,050 Hz
  CAudioObjectDX81* sound = Stream(1, 22050);
  // Leaves 6 bytes free, so the next block of 8 frames, 16 bytes, must put 6 at the end and 10 at
  // the start.
  ASSERT_EQ(Append(sound, 1, 22050, (kRing - 6) / 2), RESULT_OK);
  ASSERT_EQ(sound->GetWriteOffset(), kRing - 6);
  ASSERT_EQ(Append(sound, 1, 22050, 8, 0xA0), RESULT_OK);
  EXPECT_EQ(sound->GetWriteOffset(), 10u);
  std::string block;
  for (int i = 0; i < 16; ++i) block += static_cast<char>(0xA0 + i);
  EXPECT_EQ(BufferBytes(sound, kRing - 6, 6), block.substr(0, 6));
  EXPECT_EQ(BufferBytes(sound, 0, 10), block.substr(6));
  // In front of the split the first block stays: its byte i is i mod 256.
  EXPECT_EQ(BufferBytes(sound, kRing - 8, 2), (std::string{static_cast<char>((kRing - 8) % 256),
                                                           static_cast<char>((kRing - 7) % 256)}));
}

TEST_F(AudioStreamTest, ALostRingIsRestoredBeforeEachWrite) {
  test::FakeClock clock;
  CAudioObjectDX81* sound = Stream(1, 44100);
  // Two refusals cost two waits of 10 ms, then the third try succeeds and the block is written as
  // usual.
  ASSERT_EQ(SimulateBufferLoss(sound->GetBuffer(), 2), DS_OK);
  ASSERT_EQ(Append(sound, 1, 44100, 10), RESULT_OK);
  EXPECT_EQ(sound->GetWriteOffset(), 20u);
  EXPECT_EQ(clock.slept, 20u);
  // With all hundred tries refused nothing is written, and the offset must not move, or the next
  // block would leave a gap.
  ASSERT_EQ(SimulateBufferLoss(sound->GetBuffer(), 100), DS_OK);
  EXPECT_EQ(Append(sound, 1, 44100, 10), RESULT_FAILED);
  EXPECT_EQ(sound->GetWriteOffset(), 20u);
}

TEST_F(AudioStreamTest, ElapsedTimeCountsFractionsAndGoesOnAcrossTheWrap) {
  CAudioObjectDX81* sound = Stream(1, 44100);
  ASSERT_EQ(Append(sound, 1, 44100, 44100), RESULT_OK);
  ASSERT_EQ(sound->Play(), DS_OK);
  Advance(66150);  // 1.5 s
  EXPECT_EQ(sound->GetPlayPositionMs(), 1500);
  EXPECT_EQ(sound->GetElapsedMs(), 1500);
  Advance(109809);  // to 3,990 ms
  // Elapsed time runs from the previous GetElapsedMs call, which then becomes the new base: 3990 -
  // 1500 = 2490.
  EXPECT_EQ(sound->GetElapsedMs(), 2490);
  Advance(1323);  // 30 ms more: the ring wrapped to 20 ms
  EXPECT_EQ(sound->GetPlayPositionMs(), 20);
  // The position fell from 3990 to 20, so one ring length is added: 20 - 3990 + 4000 = 30. Without
  // that the result would be negative.
  EXPECT_EQ(sound->GetElapsedMs(), 30);
  EXPECT_TRUE(sound->IsPlaying());  // a stream plays on over its ring
}

}  // namespace
