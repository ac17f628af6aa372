/*
 * Runs a device whose output is driven by SDL's audio thread instead of by the test. One test
 * keeps writing to and adjusting a looping buffer while that thread reads it, until the play
 * cursor has moved; the other asks for a driver that does not exist and expects creation to fail.
 * The environment variable must be set before the device is created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "DSoundFixture.h"

namespace {

using namespace platform::dsound;

// SDL reads the driver's name when the audio subsystem starts, which each device does.
class DSoundDevice : public ::testing::Test {
 protected:
  // SDL's dummy driver consumes audio without hardware. The last argument replaces a value that is
  // already set.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(DSoundDevice, PlaysThroughTheAudioThreadWithoutSoundHardware) {
  IDirectSound8* device = nullptr;
  ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &device, nullptr));
  ASSERT_EQ(DS_OK, device->SetCooperativeLevel(this, DSSCL_PRIORITY));
  // Manual mixing is refused because this device was created without the manual switch.
  EXPECT_EQ(DSERR_INVALIDCALL, MixManually(device, 16, nullptr));

  WAVEFORMATEX format = test::Pcm(2, 16, 44100);
  // At 4 bytes a frame this holds one second, 176,400 bytes.
  const DSBUFFERDESC description = test::Description(test::kPlainControls, 4 * 44100, &format);
  IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(DS_OK, device->CreateSoundBuffer(&description, &buffer, nullptr));
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
  // Writes and changes while the audio thread mixes the buffer (a thread sanitizer's target).
  uint32_t play = 0;
  uint32_t writes = 0;
  // A time limit keeps a stalled audio thread from hanging the test; the cursor check after the
  // loop then fails.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((play == 0 || writes < 20) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(DS_OK, buffer->GetCurrentPosition(&play, nullptr));
    void* part1;
    void* part2;
    uint32_t bytes1;
    uint32_t bytes2;
    // 17,640 bytes are 4,410 frames, or 100 ms. The range wraps once the cursor passes byte
    // 158,760, and otherwise there is no second part to fill.
    ASSERT_EQ(DS_OK, buffer->Lock(play, 17640, &part1, &bytes1, &part2, &bytes2, 0));
    std::fill_n(static_cast<uint8_t*>(part1), bytes1, static_cast<uint8_t>(writes));
    if (part2) std::fill_n(static_cast<uint8_t*>(part2), bytes2, static_cast<uint8_t>(writes));
    ASSERT_EQ(DS_OK, buffer->Unlock(part1, bytes1, part2, bytes2));
    // The volume steps from 0 down to -900 and the rate from 22,050 up to 31,050 Hz, repeating
    // every ten writes.
    ASSERT_EQ(DS_OK, buffer->SetVolume(-100 * static_cast<int32_t>(writes % 10)));
    ASSERT_EQ(DS_OK, buffer->SetFrequency(22050 + 1000 * (writes % 10)));
    ++writes;
  }
  EXPECT_GT(play, 0u);
  // The buffer is still held: the device's last release frees it with the output stopped.
  EXPECT_EQ(0u, device->Release());
}

TEST_F(DSoundDevice, CreationFailsWhenNoOutputOpens) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // A non-null start value shows that the failed creation clears the pointer.
  IDirectSound8* device = reinterpret_cast<IDirectSound8*>(this);
  EXPECT_EQ(DSERR_NODRIVER, DirectSoundCreate8(nullptr, &device, nullptr));
  EXPECT_EQ(nullptr, device);
}

}  // namespace
