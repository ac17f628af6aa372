/*
 * Builds WAVE files as byte strings from the inside out: samples and format record become chunks,
 * and the chunks become the body of a RIFF file. The finding functions walk the same layout back
 * by its size fields, so they also work on files written by sox.
 */
#include "support/WaveFiles.h"

#include <cstdlib>

namespace test {
namespace {

// Reads the little-endian size behind the four id bytes, highest byte first. The caller makes sure
// that eight header bytes exist at chunk.
uint32_t SizeField(const std::string& wave, size_t chunk) {
  uint32_t size = 0;
  // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the result.
  for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<uint8_t>(wave[chunk + 4 + i]);
  return size;
}

}  // namespace

std::string LE16(uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string LE32(uint32_t value) {
  return LE16(static_cast<uint16_t>(value)) + LE16(static_cast<uint16_t>(value >> 16));
}

std::string RiffChunk(const std::string& id, const std::string& payload) {
  // The size field leaves out the pad byte: a payload of 5 bytes declares 5 but takes 6.
  return id + LE32(static_cast<uint32_t>(payload.size())) + payload +
         (payload.size() % 2 != 0 ? std::string(1, '\0') : std::string());
}

std::string RiffChunkClaiming(const std::string& id, uint32_t declared,
                              const std::string& payload) {
  return id + LE32(declared) + payload;
}

std::string RiffWave(const std::string& body) {
  return "RIFF" + LE32(static_cast<uint32_t>(4 + body.size())) + "WAVE" + body;
}

std::string PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  // Bytes per frame: 2 channels of 16 bits give 4, so a rate of 44100 gives 176400 bytes per
  // second.
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return LE16(1) + LE16(channels) + LE32(rate) + LE32(rate * align) + LE16(align) + LE16(bits);
}

std::string PcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples) {
  return RiffWave(RiffChunk("fmt ", PcmFormat(channels, rate, bits)) + RiffChunk("data", samples));
}

std::string Samples16(std::initializer_list<int16_t> values) {
  std::string bytes;
  for (int16_t value : values) bytes += LE16(static_cast<uint16_t>(value));
  return bytes;
}

bool SoxSine(const std::string& path, uint16_t channels, uint32_t rate, uint16_t bits,
             uint32_t frames, const std::string& options) {
  // WAVE keeps 8-bit samples unsigned, so the signed encoding is asked for only from 16 bits on.
  const std::string encoding = bits >= 16 ? " -e signed" : "";
  const std::string shape = " -r " + std::to_string(rate) + " -c " + std::to_string(channels);
  // The null input gets the output's rate and channels, so that no conversion changes the
  // frame count; no dither keeps the samples as synthesised.
  const std::string command = "sox -q -D" + shape + " -n" + shape + " -b " + std::to_string(bits) +
                              encoding + " " + options + " '" + path + "' synth " +
                              std::to_string(frames) + "s sine 440 vol 0.5";
  return std::system(command.c_str()) == 0;
}

size_t FindChunk(const std::string& wave, const std::string& id) {
  // The first chunk follows the 12 bytes of "RIFF", size and "WAVE".
  size_t at = 12;
  while (at + 8 <= wave.size()) {
    if (wave.compare(at, 4, id) == 0) return at;
    const uint32_t size = SizeField(wave, at);
    // Steps over header, payload and pad byte: a size of 5 moves on by 8 + 5 + 1 = 14. The sum is
    // made in size_t, and at least 8 is added, so the loop ends.
    at += 8 + static_cast<size_t>(size) + (size & 1);
  }
  return std::string::npos;
}

std::string ChunkPayload(const std::string& wave, const std::string& id) {
  const size_t at = FindChunk(wave, id);
  if (at == std::string::npos) return {};
  return wave.substr(at + 8, SizeField(wave, at));
}

std::string InsertChunkBefore(const std::string& wave, const std::string& id,
                              const std::string& chunk) {
  const size_t at = FindChunk(wave, id);
  std::string out = wave;
  out.insert(at == std::string::npos ? out.size() : at, chunk);
  // The RIFF size covers everything behind its own eight bytes. It is rewritten from the final
  // length, so wave must already hold that header.
  return out.replace(4, 4, LE32(static_cast<uint32_t>(out.size() - 8)));
}

}  // namespace test
