// The WAVE reader over arbitrary bytes, both ways it reads: as a file (the header, the format
// and the samples, read in pieces, reset and read again, then loaded into a sound the way the
// sounds manager loads one) and in memory mode over the raw bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WaveReader.h"
#include "TarnelAudio/AudioEngineDX81.h"
#include "TarnelAudio/AudioObjectDX81.h"
#include "platform/dsound/DirectSound.h"
#include "platform/text/Utf.h"
#include "FuzzInputFile.h"

namespace {


// Reads to the end in pieces of 1 to 4096 bytes chosen by seed; answers the bytes' sum and count.
uint64_t ReadToEnd(CWaveReader& reader, uint32_t limit, uint32_t seed, uint64_t* count) {
  std::vector<uint8_t> buffer(4096);
  uint64_t sum = 0;
  *count = 0;
  for (uint32_t step = 0;; ++step) {
    const uint32_t piece = 1 + ((seed >> (step % 20)) * 2654435761u) % 4096;
    uint32_t got = 0xFFFFFFFF;
    if (Failed(reader.Read(buffer.data(), piece, &got))) abort();
    if (got > piece) abort();
    if (got == 0) break;
    for (uint32_t i = 0; i < got; ++i) sum += buffer[i];
    *count += got;
    if (*count > limit) abort();
  }
  return sum;
}

void ReadFile(CWorldData* world, const char16_t* path, size_t fileSize, uint32_t seed) {
  CWaveReader reader(world);
  if (Failed(reader.Open(path))) {
    if (reader.GetFormat() != nullptr) abort();
    return;
  }
  const platform::dsound::WAVEFORMATEX* format = reader.GetFormat();
  if (format == nullptr || sizeof(*format) + format->cbSize > fileSize) abort();
  const uint32_t size = reader.GetDataSize();
  if (size == 0 || size > fileSize) abort();
  uint64_t count = 0;
  const uint64_t sum = ReadToEnd(reader, size, seed, &count);
  if (count != size || Failed(reader.Reset())) abort();
  uint64_t again = 0;
  if (ReadToEnd(reader, size, seed >> 3, &again) != sum || again != size) abort();
  reader.Release();
}

void ReadMemory(CWorldData* world, const uint8_t* bytes, size_t size, uint32_t seed) {
  CWaveReader reader(world);
  const uint32_t held = static_cast<uint32_t>(size);
  if (Failed(reader.OpenFromMemory(bytes, held, 0)) || reader.GetFormat() != nullptr) abort();
  uint64_t count = 0;
  uint64_t sum = ReadToEnd(reader, held, seed, &count);
  uint64_t expected = 0;
  for (size_t i = 0; i < size; ++i) expected += bytes[i];
  if (count != held || sum != expected || Failed(reader.Reset())) abort();
  if (ReadToEnd(reader, held, seed >> 5, &count) != expected) abort();
}

// One manual-mix device for the whole run, so that loads reach a real buffer.
CAudioEngineDX81& Engine(CWorldData* world) {
  static int window;
  static CAudioEngineDX81* engine = [world] {
    platform::dsound::SetManualMix(true);
    auto* made = new CAudioEngineDX81(world);
    if (made == nullptr || Failed(made->Load(reinterpret_cast<platform::HWND>(&window)))) abort();
    return made;
  }();
  return *engine;
}

void LoadSound(CWorldData* world, const char16_t* path, uint32_t seed) {
  CAudioEngineDX81& engine = Engine(world);
  CAudioObject* sound = engine.CreateAudioObject((seed & 1) != 0 ? kAudioKind3D : 1, seed & 2);
  if (sound == nullptr) abort();
  if (Succeeded(sound->LoadFromFile(path, 0))) {
    sound->Play();
    platform::dsound::MixManually(static_cast<AudioDevice*>(world->audioDevice)->device, 64,
                                  nullptr);
  }
  if (Failed(engine.DeleteAudioObject(sound))) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static CWorldData* world = [] {
    auto* made = new CWorldData();
    made->dataPathLength = -1;
    return made;
  }();
  uint32_t seed = 0;
  for (size_t i = 0; i < size && i < 4; ++i) seed = seed << 8 | bytes[i];

  ReadMemory(world, bytes, size, seed);

  char16_t widePath[256];
  if (!fuzz::WriteInputFile16("fuzz_wave_reader", bytes, size, widePath, 256)) return 0;
  ReadFile(world, widePath, size, seed);
  LoadSound(world, widePath, seed);
  return 0;
}
