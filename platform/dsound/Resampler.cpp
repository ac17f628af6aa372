#include "platform/dsound/Resampler.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::dsound {
namespace {

// Interpolation weights are 14-bit fixed point, so that a pair of them fits the 16-bit lanes of
// the vector kernels and every path below gives bit-identical sums.
constexpr int kWeightBits = 14;
constexpr int32_t kWeightOne = 1 << kWeightBits;
constexpr int kFractionShift = kPositionFractionBits - kWeightBits;
constexpr float kWeightScale = 1.0f / kWeightOne;

using Kernel = void (*)(const SampleBlock& block, bool looping, uint64_t* position, uint64_t step,
                        ChannelGains gains, float* accumulator, uint32_t count);

inline uint32_t FrameOf(uint64_t position) {
  return static_cast<uint32_t>(position >> kPositionFractionBits);
}

inline int32_t WeightOf(uint64_t position) {
  return static_cast<int32_t>(static_cast<uint32_t>(position) >> kFractionShift);
}

template <int Bits>
inline int32_t SampleAt(const uint8_t* data, uint32_t frame, int channels, int channel) {
  const size_t index = static_cast<size_t>(frame) * channels + channel;
  if constexpr (Bits == 16) {
    int16_t value;
    std::memcpy(&value, data + index * 2, sizeof value);
    return value;
  } else {
    return (static_cast<int32_t>(data[index]) - 128) * 256;
  }
}

// Any frame of any format, the neighbour of the last frame included. Gains are pre-scaled by
// kWeightScale.
template <int Bits, int Channels>
void AddOneByOne(const SampleBlock& block, bool looping, uint64_t* position, uint64_t step,
                 ChannelGains gains, float* accumulator, uint32_t count) {
  uint64_t at = *position;
  for (uint32_t i = 0; i < count; ++i, at += step, accumulator += 2) {
    const uint32_t frame = FrameOf(at);
    const uint32_t next = frame + 1 < block.frames ? frame + 1 : (looping ? 0 : frame);
    const int32_t late = WeightOf(at);
    const int32_t early = kWeightOne - late;
    const int32_t left = SampleAt<Bits>(block.data, frame, Channels, 0) * early +
                         SampleAt<Bits>(block.data, next, Channels, 0) * late;
    int32_t right = left;
    if constexpr (Channels == 2) {
      right = SampleAt<Bits>(block.data, frame, Channels, 1) * early +
              SampleAt<Bits>(block.data, next, Channels, 1) * late;
    }
    accumulator[0] += static_cast<float>(left) * gains.left;
    accumulator[1] += static_cast<float>(right) * gains.right;
  }
  *position = at;
}

#if defined(__SSE2__)

inline int LowWord(uint64_t position) { return static_cast<int>(static_cast<uint32_t>(position)); }

// The vector kernels' read position: the full position of the next frame, and the fractions of
// the next four in 32-bit lanes, which wrap as the fraction does.
struct VectorHead {
  VectorHead(uint64_t position, uint64_t step)
      : at(position),
        step(step),
        fractions(_mm_setr_epi32(LowWord(position), LowWord(position + step),
                                 LowWord(position + 2 * step), LowWord(position + 3 * step))),
        advance(_mm_set1_epi32(LowWord(4 * step))) {}

  // The weight pairs (1 - f, f) of the next four frames as 16-bit values, one frame a lane.
  __m128i Weights() const {
    const __m128i late = _mm_srli_epi32(fractions, kFractionShift);
    return _mm_or_si128(_mm_slli_epi32(late, 16), _mm_sub_epi32(_mm_set1_epi32(kWeightOne), late));
  }
  void MoveFour() {
    at += 4 * step;
    fractions = _mm_add_epi32(fractions, advance);
  }

  uint64_t at;
  const uint64_t step;
  __m128i fractions;
  const __m128i advance;
};

inline void AddTo(float* to, __m128i sums, __m128 scale) {
  _mm_storeu_ps(to, _mm_add_ps(_mm_loadu_ps(to), _mm_mul_ps(_mm_cvtepi32_ps(sums), scale)));
}

// Four 16-bit stereo frames: one 8-byte load gives a frame and its neighbour, and a multiply-add
// interpolates both channels.
inline void AddFourStereo(const uint8_t* data, VectorHead& head, __m128 scale, float* to) {
  const auto pairsAt = [data](uint64_t first, uint64_t second) {
    const __m128i low = _mm_loadl_epi64(
        reinterpret_cast<const __m128i*>(data + static_cast<size_t>(FrameOf(first)) * 4));
    const __m128i both = _mm_castpd_si128(_mm_loadh_pd(
        _mm_castsi128_pd(low),
        reinterpret_cast<const double*>(data + static_cast<size_t>(FrameOf(second)) * 4)));
    // (L R L' R') of each frame -> (L L' R R').
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(both, _MM_SHUFFLE(3, 1, 2, 0)),
                               _MM_SHUFFLE(3, 1, 2, 0));
  };
  const uint64_t step = head.step;
  const __m128i weights = head.Weights();
  AddTo(to, _mm_madd_epi16(pairsAt(head.at, head.at + step), _mm_unpacklo_epi32(weights, weights)),
        scale);
  AddTo(to + 4,
        _mm_madd_epi16(pairsAt(head.at + 2 * step, head.at + 3 * step),
                       _mm_unpackhi_epi32(weights, weights)),
        scale);
  head.MoveFour();
}

// Four 16-bit mono frames: a 4-byte load gives a frame and its neighbour.
inline void AddFourMono(const uint8_t* data, VectorHead& head, __m128 scale, float* to) {
  const auto pairAt = [data](uint64_t p) {
    uint32_t samples;
    std::memcpy(&samples, data + static_cast<size_t>(FrameOf(p)) * 2, sizeof samples);
    return _mm_cvtsi32_si128(static_cast<int>(samples));
  };
  const uint64_t step = head.step;
  const __m128i samples = _mm_unpacklo_epi64(
      _mm_unpacklo_epi32(pairAt(head.at), pairAt(head.at + step)),
      _mm_unpacklo_epi32(pairAt(head.at + 2 * step), pairAt(head.at + 3 * step)));
  const __m128i mono = _mm_madd_epi16(samples, head.Weights());
  AddTo(to, _mm_unpacklo_epi32(mono, mono), scale);
  AddTo(to + 4, _mm_unpackhi_epi32(mono, mono), scale);
  head.MoveFour();
}

// 16-bit frames whose neighbour lies inside the block, eight at a time.
template <int Channels>
void AddInside16(const SampleBlock& block, bool looping, uint64_t* position, uint64_t step,
                 ChannelGains gains, float* accumulator, uint32_t count) {
  const auto addFour = [](const uint8_t* data, VectorHead& head, __m128 scale, float* to) {
    if constexpr (Channels == 2) {
      AddFourStereo(data, head, scale, to);
    } else {
      AddFourMono(data, head, scale, to);
    }
  };
  const __m128 scale = _mm_setr_ps(gains.left, gains.right, gains.left, gains.right);
  // A local copy: the accumulator stores may alias anything, so block.data would be re-read.
  const uint8_t* const data = block.data;
  VectorHead head(*position, step);
  float* const end = accumulator + 2 * static_cast<size_t>(count & ~7u);
  for (; accumulator != end; accumulator += 16) {
    addFour(data, head, scale, accumulator);
    addFour(data, head, scale, accumulator + 8);
  }
  *position = head.at;
  AddOneByOne<16, Channels>(block, looping, position, step, gains, accumulator, count & 7u);
}

constexpr Kernel AddStereo16Inside = AddInside16<2>;
constexpr Kernel AddMono16Inside = AddInside16<1>;

#else

constexpr Kernel AddStereo16Inside = AddOneByOne<16, 2>;
constexpr Kernel AddMono16Inside = AddOneByOne<16, 1>;

#endif

// How many steps from `position` stay below `limit` (position < limit).
inline uint64_t StepsBelow(uint64_t position, uint64_t step, uint64_t limit) {
  return (limit - position + step - 1) / step;
}

}  // namespace

uint64_t StepForFrequency(uint32_t frequency) {
  return (static_cast<uint64_t>(frequency) << kPositionFractionBits) / kOutputRate;
}

bool AddResampled(const SampleBlock& block, PlayHead* head, ChannelGains gains, float* accumulator,
                  uint32_t frameCount) {
  const uint64_t end = static_cast<uint64_t>(block.frames) << kPositionFractionBits;
  uint64_t& at = head->position;
  // False once a block played once is behind its end; a looping one starts over.
  const auto keepsPlaying = [&] {
    if (at < end) return true;
    if (!head->looping) return false;
    at %= end;
    return true;
  };
  if (!accumulator) {
    at += frameCount * head->step;
    return keepsPlaying();
  }
  Kernel inside = AddOneByOne<8, 1>;
  Kernel edge = AddOneByOne<8, 1>;
  if (block.bitsPerSample == 16) {
    inside = block.channels == 2 ? AddStereo16Inside : AddMono16Inside;
    edge = block.channels == 2 ? AddOneByOne<16, 2> : AddOneByOne<16, 1>;
  } else if (block.channels == 2) {
    inside = edge = AddOneByOne<8, 2>;
  }
  const ChannelGains scaled{gains.left * kWeightScale, gains.right * kWeightScale};
  // Below lastInside every frame's neighbour is the next frame, so the fast kernels need no
  // bounds checks; the last frame goes through the general one.
  const uint64_t lastInside = end - (1ull << kPositionFractionBits);
  while (frameCount > 0) {
    if (!keepsPlaying()) return false;
    const bool inBody = at < lastInside;
    const uint64_t room = StepsBelow(at, head->step, inBody ? lastInside : end);
    const uint32_t run = room < frameCount ? static_cast<uint32_t>(room) : frameCount;
    (inBody ? inside : edge)(block, head->looping, &at, head->step, scaled, accumulator, run);
    accumulator += 2 * static_cast<size_t>(run);
    frameCount -= run;
  }
  return keepsPlaying();
}

}  // namespace platform::dsound
