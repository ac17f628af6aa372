#pragma once
// RIFF WAVE files of 16-bit PCM: a 16-byte "fmt " chunk and the "data" chunk.
#include <cstdint>
#include <string>
#include <vector>

namespace toolcommon {

// samples interleaved, channels per frame. Each float sample, -1..1, is clipped and rounded to
// 16 bits.
std::string PcmWave16(uint16_t channels, uint32_t rate, const std::vector<float>& samples);

}  // namespace toolcommon
