/*
 * Checks the conversions between the engine's float settings and DirectSound's integer units, and
 * those from bytes to time and from a stream format to its ring size. The functions are called
 * directly, with no device or fixture. Besides exact values the tests fix what NaN, out-of-range
 * and zero inputs give.
 */
#include "TarnelAudio/AudioUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/dsound/DSoundTypes.h"

namespace {

using platform::dsound::DSBVOLUME_MIN;

TEST(AudioUnits, VolumeZeroIsSilenceAndReadsBackAsZero) {
  const float nan = std::nanf("");
  // Between 0 and 1 the attenuation is (volume - 1) x 2000, so 0.25 gives -1500. Volume 0 would
  // give only -2000, or -20 dB, and is sent to the device's minimum instead.
  const struct {
    float volume;
    int32_t attenuation;
    float readBack;
  } cases[] = {
      {0.0f, DSBVOLUME_MIN, 0.0f}, {-1.0f, DSBVOLUME_MIN, 0.0f}, {nan, DSBVOLUME_MIN, 0.0f},
      {1.0f, 0, 1.0f},             {1.5f, 0, 1.0f},              {0.5f, -1000, 0.5f},
      {0.25f, -1500, 0.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(VolumeToAttenuation(c.volume), c.attenuation);
    EXPECT_EQ(AttenuationToVolume(c.attenuation), c.readBack);
  }
  // Attenuations set from elsewhere keep the formula above -20 dB and read 0 from there down.
  EXPECT_NEAR(AttenuationToVolume(-1999), 0.0005f, 1e-6f);
  EXPECT_EQ(AttenuationToVolume(-2000), 0.0f);
  EXPECT_EQ(AttenuationToVolume(-5000), 0.0f);
}

TEST(AudioUnits, PanAndFrequencyAreClampedIntoTheirRanges) {
  EXPECT_EQ(PanToHundredths(-0.5f), -5000);
  EXPECT_EQ(PanToHundredths(2.0f), 10000);
  EXPECT_EQ(PanToHundredths(-3.0f), -10000);
  EXPECT_EQ(PanToHundredths(std::nanf("")), 0);
  EXPECT_FLOAT_EQ(HundredthsToPan(-2500), -0.25f);

  EXPECT_EQ(RatioToFrequency(0.5f), 22050u);
  EXPECT_EQ(RatioToFrequency(1.0f), 44100u);
  EXPECT_EQ(RatioToFrequency(-1.0f), 0u);
  EXPECT_EQ(RatioToFrequency(std::nanf("")), 0u);
  // The product with 44100 is far beyond 32 bits and saturates at the largest value.
  EXPECT_EQ(RatioToFrequency(1e10f), std::numeric_limits<uint32_t>::max());
  EXPECT_FLOAT_EQ(FrequencyToRatio(22050), 0.5f);
}

TEST(AudioUnits, MillisecondsCountFractionsOfASecondIn64Bits) {
  // The divisor is 2 channels x 2 bytes x 44100 = 176400 bytes per second.
  EXPECT_EQ(BytesToMilliseconds(264600, 2, 44100), 1500);  // 1.5 s, not 1 s
  EXPECT_EQ(BytesToMilliseconds(351918, 1, 44100), 3990);
  EXPECT_EQ(BytesToMilliseconds(1, 1, 44100), 0);
  // bytes x 1,000 does not fit 32 bits here.
  EXPECT_EQ(BytesToMilliseconds(0x0FFFFFFF, 2, 200000), 335544);
  // Zero channels or a zero rate would make that divisor 0, so the result is 0 instead.
  EXPECT_EQ(BytesToMilliseconds(1000, 0, 44100), 0);
  EXPECT_EQ(BytesToMilliseconds(1000, 2, 0), 0);
}

TEST(AudioUnits, StreamRingHoldsFourSecondsOfOneOrTwoChannels) {
  uint32_t bytes = 0;
  ASSERT_TRUE(StreamRingBytes(1, 44100, &bytes));
  EXPECT_EQ(bytes, 352800u);
  ASSERT_TRUE(StreamRingBytes(2, 44100, &bytes));
  EXPECT_EQ(bytes, 705600u);
  EXPECT_FALSE(StreamRingBytes(0, 44100, &bytes));
  EXPECT_FALSE(StreamRingBytes(3, 44100, &bytes));
  EXPECT_FALSE(StreamRingBytes(2, 0, &bytes));
  EXPECT_FALSE(StreamRingBytes(2, 0x20000000, &bytes));  // 2^34 bytes
}

}  // namespace
