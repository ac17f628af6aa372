#pragma once
// Adds one buffer's samples, resampled to the output rate and scaled, to the mixer's stereo sum.
#include <cstdint>

#include "platform/dsound/Gains.h"

namespace platform::dsound {

// A buffer's samples as the mixer reads them: whole frames of 8-bit unsigned or 16-bit signed
// samples, 1 or 2 channels.
struct SampleBlock {
  const uint8_t* data;
  uint32_t frames;
  uint16_t channels;
  uint16_t bitsPerSample;
};

// Read position in frames, 32.32 fixed point, and how far it moves per output frame.
struct PlayHead {
  uint64_t position;
  uint64_t step;
  bool looping;
};

constexpr int kPositionFractionBits = 32;
// The most output frames one AddResampled call may take (keeps the position arithmetic in range).
constexpr uint32_t kMaxResampleFrames = 4096;

// The step that plays a buffer at `frequency` Hz on the output.
uint64_t StepForFrequency(uint32_t frequency);

// Adds frameCount output frames of block to the interleaved stereo accumulator, the left and
// right channels (a mono block feeds both) scaled by gains, interpolating linearly between
// neighbouring frames; behind its last frame a looping block goes on with its first. A null
// accumulator only advances the head. Answers false when a block played once ran out; the
// frames after its end add nothing.
bool AddResampled(const SampleBlock& block, PlayHead* head, ChannelGains gains, float* accumulator,
                  uint32_t frameCount);

}  // namespace platform::dsound
