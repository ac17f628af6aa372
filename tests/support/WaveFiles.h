#pragma once
// WAVE fixtures: files written by sox (the reader must take what other programs write) and
// bytes built by hand for the cases sox never writes.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace test {

std::string LE16(uint16_t value);
std::string LE32(uint32_t value);

// id, size, payload and the pad byte behind an odd payload.
std::string RiffChunk(const std::string& id, const std::string& payload);
// A chunk whose size field says `declared` whatever the payload holds (no pad byte).
std::string RiffChunkClaiming(const std::string& id, uint32_t declared, const std::string& payload);
// "RIFF", the size of "WAVE" and body, "WAVE", body.
std::string RiffWave(const std::string& body);
// The 16 bytes of a PCM format record.
std::string PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits);
// A plain PCM file: "fmt " (16 bytes) and "data" holding samples.
std::string PcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples);
// Interleaved 16-bit samples as little-endian bytes.
std::string Samples16(std::initializer_list<int16_t> values);

// Writes `frames` frames of a half-scale 440 Hz sine with sox (signed samples from 16 bits on);
// false when sox fails. options go before the output file: empty, or "-t wavpcm".
bool SoxSine(const std::string& path, uint16_t channels, uint32_t rate, uint16_t bits,
             uint32_t frames, const std::string& options = "");

// Offset of the chunk header with this id among the top-level chunks of a RIFF file, or npos.
size_t FindChunk(const std::string& wave, const std::string& id);
// The payload of that chunk as its size field gives it (cut to the file).
std::string ChunkPayload(const std::string& wave, const std::string& id);
// Puts a whole chunk right before the chunk with this id (or at the end for npos) and fixes the
// RIFF size.
std::string InsertChunkBefore(const std::string& wave, const std::string& id,
                              const std::string& chunk);

}  // namespace test
