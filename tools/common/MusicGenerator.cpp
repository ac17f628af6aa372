/*
 * Composes a loop bar by bar into four mono buffers, then mixes them to stereo. The chord of the
 * bar sets the pitch of the pad, the bass and the melody, while SeededChoice picks the melody
 * notes. Pad and bass sit in the centre, and the two melody buffers lean to opposite sides.
 */
#include "common/MusicGenerator.h"

#include <algorithm>
#include <cmath>

#include "common/Synth.h"

namespace toolcommon {
namespace {

// Equal temperament around note 69 at 440 Hz; 12 notes lower, 57 gives 220 Hz.
float NoteHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// A linear congruential generator: small, seedable and the same everywhere.
class SeededChoice {
 public:
  explicit SeededChoice(uint32_t seed) : m_state(seed) {}
  uint32_t Next(uint32_t below) {
    m_state = m_state * 1664525u + 1013904223u;
    // Uses the high half of the state, since the low bits of such a generator repeat after short
    // periods.
    return (m_state >> 16) % below;
  }

 private:
  uint32_t m_state;
};

constexpr int kPentatonic[] = {0, 2, 4, 7, 9};

}  // namespace

std::vector<float> GenerateMusic(const MusicRecipe& recipe, uint32_t rate) {
  const size_t frames = static_cast<size_t>(std::lround(recipe.seconds * static_cast<float>(rate)));
  if (frames == 0 || recipe.chords.empty()) return {};
  const float beat = 60.0f / recipe.beatsPerMinute;
  // Whole bars only, but at least one: 16 seconds at 96 beats per minute are 2.5 seconds a bar, so
  // 6 bars.
  const int bars = std::max(1, static_cast<int>(recipe.seconds / (4.0f * beat)));
  SeededChoice choice(recipe.seed);
  std::vector<float> pad(frames, 0.0f), bass(frames, 0.0f), melody(frames, 0.0f), echo(frames, 0.0f);
  for (int bar = 0; bar < bars; ++bar) {
    const int chord = recipe.rootNote + recipe.chords[static_cast<size_t>(bar) % recipe.chords.size()];
    const float barStart = static_cast<float>(bar) * 4.0f * beat;
    // Semitones of a major triad above the chord's root.
    for (int tone : {0, 4, 7}) {
      Voice voice;
      voice.startHz = voice.endHz = NoteHz(chord + tone);
      voice.start = barStart;
      voice.length = 4.0f * beat;
      voice.volume = 0.08f;
      voice.envelope = {0.6f, 0.4f, 0.7f, 0.8f};
      AddVoice(voice, rate, true, &pad);
    }
    for (int half = 0; half < 2; ++half) {
      Voice voice;
      voice.startHz = voice.endHz = NoteHz(chord - 12);
      voice.start = barStart + static_cast<float>(half) * 2.0f * beat;
      voice.length = 1.6f * beat;
      voice.volume = 0.3f;
      voice.envelope = {0.01f, 0.3f, 0.6f, 0.3f};
      AddVoice(voice, rate, true, &bass);
    }
    for (int step = 0; step < 8; ++step) {
      // Starts an octave above the chord and may rise one more: a chord at 57 gives notes from 69
      // to 90.
      const int note = chord + 12 + kPentatonic[choice.Next(5)] + 12 * static_cast<int>(choice.Next(2));
      Voice voice;
      voice.waveform = Waveform::Triangle;
      voice.startHz = voice.endHz = NoteHz(note);
      voice.start = barStart + static_cast<float>(step) * 0.5f * beat;
      voice.length = 0.3f * beat;
      voice.volume = 0.18f;
      voice.envelope = {0.005f, 0.15f, 0.3f, 0.25f};
      voice.lowpassHz = 2500.0f;
      // Eight half-beat steps a bar, even ones to melody and odd ones to echo, which therefore
      // holds other notes and not a delayed copy.
      AddVoice(voice, rate, true, step % 2 == 0 ? &melody : &echo);
    }
  }
  std::vector<float> stereo(2 * frames);
  for (size_t i = 0; i < frames; ++i) {
    const float centre = pad[i] + bass[i];
    // The 0.7 and 0.3 weights swap between the channels, so successive notes alternate from left
    // to right.
    stereo[2 * i] = recipe.volume * (centre + 0.7f * melody[i] + 0.3f * echo[i]);
    stereo[2 * i + 1] = recipe.volume * (centre + 0.3f * melody[i] + 0.7f * echo[i]);
  }
  return stereo;
}

}  // namespace toolcommon
