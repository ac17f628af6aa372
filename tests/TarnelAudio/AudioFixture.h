#pragma once
// A world record with a loaded DirectSound engine in manual-mix mode, and helpers that make
// sounds from WAVE bytes and mix the device's output.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DWorldData.h"
#include "TarnelAudio/AudioDevice.h"
#include "TarnelAudio/AudioEngineDX81.h"
#include "TarnelAudio/AudioObjectDX81.h"
#include "platform/dsound/DirectSound.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace test {

inline platform::HWND TestWindow() {
  static int window;
  return reinterpret_cast<platform::HWND>(&window);
}

inline std::unique_ptr<CWorldData> MakeWorldData() {
  auto world = std::make_unique<CWorldData>();
  world->dataPathLength = -1;
  return world;
}

class AudioFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::dsound::SetManualMix(true);
    const TResult loaded = engine.Load(TestWindow());
    platform::dsound::SetManualMix(false);
    ASSERT_EQ(loaded, RESULT_OK);
  }
  void TearDown() override { engine.Release(); }

  AudioDevice* Block() { return static_cast<AudioDevice*>(world->audioDevice); }
  platform::dsound::IDirectSound8* Device() { return Block()->device; }

  CAudioObjectDX81* Sound(uint32_t kindFlags = 1, uint32_t value = 0) {
    return static_cast<CAudioObjectDX81*>(engine.CreateAudioObject(kindFlags, value));
  }

  std::u16string Path(const std::string& name) const { return ToUtf16(folder.File(name)); }

  // A sound loaded from a file holding these bytes; null when the load fails.
  CAudioObjectDX81* Loaded(const std::string& wave, uint32_t kindFlags = 1) {
    WriteFileBytes(folder.File("sound.wav"), wave);
    CAudioObjectDX81* sound = Sound(kindFlags);
    if (sound == nullptr || Failed(sound->LoadFromFile(Path("sound.wav").c_str(), 0))) {
      return nullptr;
    }
    return sound;
  }

  // The next frames of output, interleaved left and right.
  std::vector<int16_t> Mix(uint32_t frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    EXPECT_EQ(platform::dsound::MixManually(Device(), frames, out.data()), platform::dsound::DS_OK);
    return out;
  }
  // Moves every buffer on without output.
  void Advance(uint32_t frames) {
    EXPECT_EQ(platform::dsound::MixManually(Device(), frames, nullptr), platform::dsound::DS_OK);
  }

  static uint32_t PlayCursor(CAudioObjectDX81* sound) {
    uint32_t play = 0xFFFFFFFF;
    EXPECT_EQ(sound->GetBuffer()->GetCurrentPosition(&play, nullptr), platform::dsound::DS_OK);
    return play;
  }

  // The buffer's bytes [offset, offset + count), read through a lock.
  static std::string BufferBytes(CAudioObjectDX81* sound, uint32_t offset, uint32_t count) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0;
    uint32_t bytes2 = 0;
    platform::dsound::IDirectSoundBuffer* buffer = sound->GetBuffer();
    if (buffer->Lock(offset, count, &part1, &bytes1, &part2, &bytes2, 0) != 0) return {};
    std::string bytes(static_cast<const char*>(part1), bytes1);
    if (bytes2 > 0) bytes.append(static_cast<const char*>(part2), bytes2);
    buffer->Unlock(part1, bytes1, part2, bytes2);
    return bytes;
  }

  TempFolder folder;
  std::unique_ptr<CWorldData> world = MakeWorldData();
  CAudioEngineDX81 engine{world.get()};
};

}  // namespace test
