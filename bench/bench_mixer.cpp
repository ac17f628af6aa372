// The mixer against a plain sum of the same buffers: 32 looping 44.1 kHz stereo buffers with
// different volumes, pans and playback rates, mixed for 10 seconds of output in manual-mix mode.
// The plain loop adds the same samples at unity gain without resampling and clips.
//
// The machines are shared, so the two are timed in turns, a second of output each, with the
// thread's processor clock: whatever load slows one slows the other alike. Each runs twice per
// turn and only its second run is timed, so that neither pays for the caches the other left.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/dsound/DirectSound.h"

namespace {

using namespace platform::dsound;

constexpr int kBuffers = 32;
constexpr uint32_t kChunkFrames = 1024;
constexpr uint32_t kSliceFrames = 43 * kChunkFrames;  // about a second of output
constexpr uint32_t kSlices = 10;
constexpr uint32_t kBufferFrames = kSliceFrames;  // a whole number of chunks: none wraps

double ThreadSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

class Scene {
 public:
  Scene() {
    SetManualMix(true);
    if (DirectSoundCreate8(nullptr, &m_device, nullptr) != DS_OK) std::abort();
    SetManualMix(false);
    m_device->SetCooperativeLevel(this, DSSCL_PRIORITY);
    for (int i = 0; i < kBuffers; ++i) {
      std::vector<int16_t>& samples = m_sources[i];
      samples.resize(kBufferFrames * 2);
      for (uint32_t frame = 0; frame < kBufferFrames; ++frame) {
        samples[2 * frame] = static_cast<int16_t>(3000 * std::sin(frame * 0.01 * (i + 1)));
        samples[2 * frame + 1] = static_cast<int16_t>(3000 * std::cos(frame * 0.013 * (i + 1)));
      }
      WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, kOutputRate, kOutputRate * 4, 4, 16, 0};
      DSBUFFERDESC description{};
      description.dwSize = DSBUFFERDESC_SIZE;
      description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
      description.dwBufferBytes = kBufferFrames * 4;
      description.lpwfxFormat = &format;
      IDirectSoundBuffer* buffer;
      if (m_device->CreateSoundBuffer(&description, &buffer, nullptr) != DS_OK) std::abort();
      void* part1;
      uint32_t bytes1;
      buffer->Lock(0, kBufferFrames * 4, &part1, &bytes1, nullptr, nullptr, 0);
      std::memcpy(part1, samples.data(), bytes1);
      buffer->Unlock(part1, bytes1, nullptr, 0);
      buffer->SetVolume(-50 * i);
      buffer->SetPan(-3000 + 200 * i);
      buffer->SetFrequency(static_cast<uint32_t>(kOutputRate * (0.75 + i / 64.0)));
      buffer->Play(0, 0, DSBPLAY_LOOPING);
    }
    m_out.resize(kSliceFrames * 2);
  }
  ~Scene() { m_device->Release(); }

  void Mix() {
    MixManually(m_device, kSliceFrames, m_out.data());
    benchmark::DoNotOptimize(m_out.data());
    benchmark::ClobberMemory();
  }

  // Every slice starts at the buffers' start, since a slice is exactly a buffer long.
  void PlainSum() {
    int16_t* out = m_out.data();
    for (uint32_t offset = 0; offset < kSliceFrames; offset += kChunkFrames) {
      std::fill(m_sum, m_sum + kChunkFrames * 2, 0);
      for (const std::vector<int16_t>& source : m_sources) {
        const int16_t* from = source.data() + 2 * offset;
        for (uint32_t i = 0; i < kChunkFrames * 2; ++i) m_sum[i] += from[i];
      }
      for (uint32_t i = 0; i < kChunkFrames * 2; ++i) {
        out[i] = static_cast<int16_t>(std::clamp(m_sum[i], -32768, 32767));
      }
      out += 2 * kChunkFrames;
    }
    benchmark::DoNotOptimize(m_out.data());
    benchmark::ClobberMemory();
  }

 private:
  IDirectSound8* m_device = nullptr;
  std::vector<int16_t> m_sources[kBuffers];
  std::vector<int16_t> m_out;
  int32_t m_sum[kChunkFrames * 2];
};

double g_ratio = 0;
double g_perAudioSecond = 0;

void BM_MixerAgainstPlainSum(benchmark::State& state) {
  static Scene scene;
  double mixer = 0;
  double plain = 0;
  for (auto _ : state) {
    for (uint32_t slice = 0; slice < kSlices; ++slice) {
      scene.Mix();
      const double mixStart = ThreadSeconds();
      scene.Mix();
      mixer += ThreadSeconds() - mixStart;
      scene.PlainSum();
      const double sumStart = ThreadSeconds();
      scene.PlainSum();
      plain += ThreadSeconds() - sumStart;
    }
  }
  const double audioSeconds =
      static_cast<double>(state.iterations()) * kSlices * kSliceFrames / kOutputRate;
  g_ratio = mixer / plain;
  g_perAudioSecond = mixer / audioSeconds;
  state.counters["mixer/plain"] = g_ratio;
  state.counters["cpu_per_audio_s"] = g_perAudioSecond;
}
BENCHMARK(BM_MixerAgainstPlainSum)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("mixer / plain sum of the same 32 buffers: %.2f (target: at most 3)\n", g_ratio);
  std::printf("mixer processor seconds per second of audio: %.4f (target: at most 0.02)\n",
              g_perAudioSecond);
  benchmark::Shutdown();
  return 0;
}
