/*
 * Renders one voice at a time and adds it to a shared buffer, so voices mix by summing. For each
 * sample the oscillator is read at a running phase, smoothed by the low-pass filter, then scaled
 * by volume and envelope. The sums are not clipped here.
 */
#include "common/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace toolcommon {
namespace {

float EnvelopeLevel(const Voice& voice, float t) {
  const Envelope& e = voice.envelope;
  auto held = [&](float at) {
    if (at < e.attack) return at / e.attack;
    // With attack 0.1, decay 0.2 and sustain 0.5, the level at 0.2 s is 1 - 0.5 x 0.1 / 0.2 =
    // 0.75. A zero attack or decay fails its comparison, so neither is divided by.
    if (at < e.attack + e.decay) return 1.0f - (1.0f - e.sustain) * (at - e.attack) / e.decay;
    return e.sustain;
  };
  if (t < voice.length) return held(t);
  if (e.release <= 0.0f) return 0.0f;
  // The release falls from the level reached at the note's end, so a note cut short during its
  // attack does not jump.
  return held(voice.length) * std::max(0.0f, 1.0f - (t - voice.length) / e.release);
}

float Oscillator(Waveform waveform, double phase, uint32_t* noise) {
  const double cycle = phase - std::floor(phase);
  switch (waveform) {
    case Waveform::Sine:
      return static_cast<float>(std::sin(2.0 * std::numbers::pi * cycle));
    case Waveform::Square:
      return cycle < 0.5 ? 1.0f : -1.0f;
    case Waveform::Triangle:
      return static_cast<float>(cycle < 0.5 ? 4.0 * cycle - 1.0 : 3.0 - 4.0 * cycle);
    case Waveform::Noise:
      // xorshift32: the same seed gives the same noise on every build.
      *noise ^= *noise << 13;
      *noise ^= *noise >> 17;
      *noise ^= *noise << 5;
      return static_cast<float>(*noise) / 2147483648.0f - 1.0f;
  }
  return 0.0f;
}

}  // namespace

float VoiceDuration(const Voice& voice) { return voice.length + voice.envelope.release; }

void AddVoice(const Voice& voice, uint32_t rate, bool wrap, std::vector<float>* mono) {
  const size_t first = static_cast<size_t>(std::lround(voice.start * static_cast<float>(rate)));
  const size_t count = static_cast<size_t>(std::ceil(VoiceDuration(voice) * static_cast<float>(rate)));
  if (!wrap && mono->size() < first + count) mono->resize(first + count, 0.0f);
  if (mono->empty()) return;
  const double duration = std::max(1e-6, static_cast<double>(VoiceDuration(voice)));
  // The pitch moves by equal ratios in equal times: from 200 to 800 Hz it passes 400 Hz halfway.
  const double ratio = voice.endHz / std::max(1e-3f, voice.startHz);
  const double alpha =
      voice.lowpassHz > 0.0f ? 1.0 - std::exp(-2.0 * std::numbers::pi * voice.lowpassHz / rate) : 1.0;
  // Xorshift never leaves zero, so a zero seed is replaced by 1.
  uint32_t noise = voice.seed != 0 ? voice.seed : 1;
  double phase = 0.0, filtered = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const double hz = voice.startHz * std::pow(ratio, t / duration);
    filtered += alpha * (Oscillator(voice.waveform, phase, &noise) - filtered);
    // Phase is accumulated rather than computed from t, so the wave stays continuous while the
    // pitch sweeps.
    phase += hz / rate;
    (*mono)[(first + i) % mono->size()] += static_cast<float>(filtered) * voice.volume * EnvelopeLevel(voice, t);
  }
}

}  // namespace toolcommon
