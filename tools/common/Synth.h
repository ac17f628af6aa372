#pragma once
// A small synthesiser for the sample sounds: voices of a sine, square, triangle or noise
// oscillator with an exponential pitch sweep, an ADSR envelope and a one-pole low-pass filter,
// mixed into a mono buffer of float samples (-1..1).
#include <cstdint>
#include <vector>

namespace toolcommon {

enum class Waveform { Sine, Square, Triangle, Noise };

struct Envelope {
  float attack = 0.005f;  // seconds up to full level
  float decay = 0.05f;    // seconds down to the sustain level
  float sustain = 0.0f;   // level held until the note's length ends
  float release = 0.05f;  // seconds from the level at the note's end down to silence
};

struct Voice {
  Waveform waveform = Waveform::Sine;
  float startHz = 440.0f;
  float endHz = 440.0f;  // reached at the end of the release
  float start = 0.0f;    // seconds from the buffer's start
  float length = 0.1f;   // seconds before the release begins
  float volume = 0.5f;
  Envelope envelope;
  float lowpassHz = 0.0f;  // 0: unfiltered
  uint32_t seed = 1;       // of the noise
};

// Seconds from the voice's start to the end of its release.
float VoiceDuration(const Voice& voice);
// Adds the voice into mono at rate samples per second. wrap: samples past the end continue at
// the start (a seamless loop of the buffer's length); otherwise the buffer grows to hold them.
void AddVoice(const Voice& voice, uint32_t rate, bool wrap, std::vector<float>* mono);

}  // namespace toolcommon
