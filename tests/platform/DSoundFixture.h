/*
 * Gives sound tests a device that produces output when they call for it, which makes results
 * repeatable to the sample. Setup creates the device and raises it to priority level; tests then
 * make buffers, fill them through lock and unlock, play them and pull frames with the mix helper.
 * The format and description builders stand outside the fixture, so tests with a device of their
 * own can use them too.
 */
#pragma once
// A manual-mix sound device and helpers that make, fill and mix buffers through the interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/dsound/DirectSound.h"

namespace test {

using namespace platform::dsound;

constexpr uint32_t kPlainControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

inline WAVEFORMATEX Pcm(uint16_t channels, uint16_t bits, uint32_t rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  // Bytes per frame: 2 channels of 16 bits give 4. It is set before the byte rate, which is
  // computed from it, as in 44,100 * 4 = 176,400.
  format.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  format.wBitsPerSample = bits;
  return format;
}

// Stores the format pointer without copying the format, so the caller's format must live until the
// creation call has read it.
inline DSBUFFERDESC Description(uint32_t flags, uint32_t bytes, WAVEFORMATEX* format) {
  DSBUFFERDESC description{};
  description.dwSize = DSBUFFERDESC_SIZE;
  description.dwFlags = flags;
  description.dwBufferBytes = bytes;
  description.lpwfxFormat = format;
  return description;
}

class ManualSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // The switch is on just for this creation, so devices made later get real output again.
    SetManualMix(true);
    ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &m_device, nullptr));
    SetManualMix(false);
    ASSERT_EQ(DS_OK, m_device->SetCooperativeLevel(this, DSSCL_PRIORITY));
  }
  // Buffers still held are freed with the device.
  void TearDown() override {
    // The pointer is still null if creation failed in setup.
    if (m_device) m_device->Release();
  }

  // The format is taken by value to give the description a local copy to point at. A failed
  // creation is recorded as a test failure, and callers may then receive null.
  IDirectSoundBuffer* Make(WAVEFORMATEX format, uint32_t bytes, uint32_t flags = kPlainControls) {
    const DSBUFFERDESC description = Description(flags, bytes, &format);
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(DS_OK, m_device->CreateSoundBuffer(&description, &buffer, nullptr));
    return buffer;
  }

  // A 16-bit buffer holding exactly these interleaved samples.
  IDirectSoundBuffer* Make16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples,
                             uint32_t flags = kPlainControls) {
    IDirectSoundBuffer* buffer =
        Make(Pcm(channels, 16, rate), static_cast<uint32_t>(samples.size() * 2), flags);
    if (buffer) Write(buffer, 0, samples.data(), static_cast<uint32_t>(samples.size() * 2));
    return buffer;
  }

  // Returns nothing because the fatal assertions inside need a void function.
  static void Write(IDirectSoundBuffer* buffer, uint32_t offset, const void* bytes,
                    uint32_t count) {
    void* part1;
    void* part2;
    uint32_t bytes1;
    uint32_t bytes2;
    ASSERT_EQ(DS_OK, buffer->Lock(offset, count, &part1, &bytes1, &part2, &bytes2, 0));
    const auto* from = static_cast<const uint8_t*>(bytes);
    std::copy(from, from + bytes1, static_cast<uint8_t*>(part1));
    // Whatever did not fit in the first part goes to the start of the buffer. Without a wrap the
    // first part took all the bytes, so this range is empty and the null second pointer is not
    // used.
    std::copy(from + bytes1, from + count, static_cast<uint8_t*>(part2));
    ASSERT_EQ(DS_OK, buffer->Unlock(part1, bytes1, part2, bytes2));
  }

  // The next frames of output, interleaved left and right.
  std::vector<int16_t> Mix(uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    EXPECT_EQ(DS_OK, MixManually(m_device, frames, out.data()));
    return out;
  }

  static uint32_t Status(IDirectSoundBuffer* buffer) {
    // An impossible start value keeps a failed call from looking like a stopped buffer, whose
    // status is 0.
    uint32_t status = 0xFFFFFFFF;
    EXPECT_EQ(DS_OK, buffer->GetStatus(&status));
    return status;
  }

  static uint32_t PlayCursor(IDirectSoundBuffer* buffer) {
    uint32_t play = 0xFFFFFFFF;
    EXPECT_EQ(DS_OK, buffer->GetCurrentPosition(&play, nullptr));
    return play;
  }

  IDirectSound8* m_device = nullptr;
};

}  // namespace test
