/*
 * Adds up the listed buffers in a float sum, chunk by chunk, and clips the result to 16 bits. The
 * buffers form a doubly linked list through their own link fields, so listing one allocates
 * nothing. One mutex guards the list and the listener, and Mix holds it for its whole run: a
 * change made meanwhile waits and is heard from the next call on.
 */
#include "platform/dsound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/dsound/Parameters3D.h"
#include "platform/dsound/Resampler.h"
#include "platform/dsound/SecondaryBuffer.h"

namespace platform::dsound {
namespace {

// 1024 repeats Mixer::kChunkFrames, which is private; change both together.
static_assert(1024 <= kMaxResampleFrames);

constexpr float kLowest = -32768.0f;
constexpr float kHighest = 32767.0f;

// Rounds to the nearest value (ties to even, as the vector conversion does) and clips to 16 bits.
void ClipToSixteenBits(const float* sum, int16_t* out, uint32_t count) {
  uint32_t i = 0;
#if defined(__SSE2__)
  const __m128 lowest = _mm_set1_ps(kLowest);
  const __m128 highest = _mm_set1_ps(kHighest);
  for (; i + 8 <= count; i += 8) {
    // Clipping precedes the conversion because a float beyond the 32-bit range converts to the
    // lowest integer, which would turn a huge positive peak into -32768.
    const __m128 low = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(sum + i), lowest), highest);
    const __m128 high = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(sum + i + 4), lowest), highest);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packs_epi32(_mm_cvtps_epi32(low), _mm_cvtps_epi32(high)));
  }
#endif
  // Takes the up to seven values left over, or all of them without SSE2.
  for (; i < count; ++i) {
    const float clipped = std::min(std::max(sum[i], kLowest), kHighest);
    out[i] = static_cast<int16_t>(std::nearbyint(clipped));
  }
}

}  // namespace

Mixer::Mixer() : m_listener(DefaultListenerParameters()) {}

void Mixer::Add(SecondaryBuffer* buffer) {
  std::lock_guard<std::mutex> hold(m_guard);
  buffer->m_previousVoice = nullptr;
  buffer->m_nextVoice = m_first;
  if (m_first) m_first->m_previousVoice = buffer;
  m_first = buffer;
}

// Once this returns, Mix can no longer reach the buffer, so it may be freed.
void Mixer::Remove(SecondaryBuffer* buffer) {
  std::lock_guard<std::mutex> hold(m_guard);
  Unlink(buffer);
}

SecondaryBuffer* Mixer::TakeAny() {
  std::lock_guard<std::mutex> hold(m_guard);
  SecondaryBuffer* buffer = m_first;
  if (buffer) Unlink(buffer);
  return buffer;
}

// The buffer must be listed: one without a predecessor is taken for the head, and m_first is
// overwritten with its successor.
void Mixer::Unlink(SecondaryBuffer* buffer) {
  if (buffer->m_previousVoice) {
    buffer->m_previousVoice->m_nextVoice = buffer->m_nextVoice;
  } else {
    m_first = buffer->m_nextVoice;
  }
  if (buffer->m_nextVoice) buffer->m_nextVoice->m_previousVoice = buffer->m_previousVoice;
  buffer->m_previousVoice = buffer->m_nextVoice = nullptr;
}

DS3DLISTENER Mixer::Listener() {
  std::lock_guard<std::mutex> hold(m_guard);
  return m_listener;
}

void Mixer::SetListener(const DS3DLISTENER& listener) {
  std::lock_guard<std::mutex> hold(m_guard);
  m_listener = listener;
}

void Mixer::Mix(uint32_t frameCount, int16_t* out) {
  std::lock_guard<std::mutex> hold(m_guard);
  while (frameCount > 0) {
    // 2500 frames run as 1024, 1024 and 452.
    const uint32_t frames = frameCount < kChunkFrames ? frameCount : kChunkFrames;
    const uint32_t values = frames * kOutputChannels;
    std::memset(m_sum, 0, values * sizeof m_sum[0]);
    for (SecondaryBuffer* buffer = m_first; buffer; buffer = buffer->m_nextVoice) {
      // Runs with m_guard held, and the mutex is not recursive: MixInto must not call back into
      // Add, Remove or Listener.
      buffer->MixInto(out ? m_sum : nullptr, frames, m_listener);
    }
    if (out) {
      ClipToSixteenBits(m_sum, out, values);
      out += values;
    }
    frameCount -= frames;
  }
}

}  // namespace platform::dsound
