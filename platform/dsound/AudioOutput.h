#pragma once
// The SDL sound output that pulls the mixer: 44,100 Hz, 16-bit stereo, converted by SDL when the
// hardware wants something else.
#include <cstdint>

namespace platform::dsound {

class Mixer;

class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput() { Close(); }

  // Starts SDL's audio thread calling mixer->Mix. False when no output can be opened.
  bool Open(Mixer* mixer);
  // Stops the thread; once it returns the mixer is no longer called.
  void Close();

 private:
  uint32_t m_device = 0;
};

}  // namespace platform::dsound
