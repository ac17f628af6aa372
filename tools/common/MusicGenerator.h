#pragma once
// Seeded background loops: a pentatonic arpeggio over a bass that follows a cycle of chords, on
// a soft pad, as interleaved stereo float samples. Every note that runs past the end continues
// at the start, so the buffer loops without a seam; the same recipe always gives the same samples.
#include <cstdint>
#include <vector>

namespace toolcommon {

struct MusicRecipe {
  uint32_t seed = 1;
  float seconds = 16.0f;
  float beatsPerMinute = 96.0f;
  int rootNote = 57;                 // MIDI note of the key (57 = A3)
  std::vector<int> chords = {0, 5};  // semitones above the root, one chord per bar of four beats
  float volume = 0.5f;
};

// frames = seconds x rate, rounded; two samples per frame (left, right).
std::vector<float> GenerateMusic(const MusicRecipe& recipe, uint32_t rate);

}  // namespace toolcommon
