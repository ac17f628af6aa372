/*
 * Passes integers and floats through one 32-bit word path, so the byte order is settled in a
 * single pair of helpers and the others only reinterpret bits. A failed read returns before the
 * output is assigned, leaving the caller's value as it was.
 */
#pragma once
// One little-endian 4-byte element of a model file or a modifier record, moved through a stream.
#include <bit>
#include <cstdint>

#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsStream.h"

inline bool ReadRecordWord(CUtilsStream* stream, uint32_t* value) {
  uint8_t bytes[4];
  if (!stream->ReadElement4(bytes)) return false;
  *value = ReadLE32(bytes);
  return true;
}

inline bool ReadRecordInt(CUtilsStream* stream, int32_t* value) {
  uint32_t word;
  if (!ReadRecordWord(stream, &word)) return false;
  *value = static_cast<int32_t>(word);
  return true;
}

inline bool ReadRecordFloat(CUtilsStream* stream, float* value) {
  uint32_t word;
  if (!ReadRecordWord(stream, &word)) return false;
  *value = std::bit_cast<float>(word);
  return true;
}

inline bool WriteRecordWord(CUtilsStream* stream, uint32_t value) {
  uint8_t bytes[4];
  WriteLE32(bytes, value);
  return stream->Write(bytes, 4, 1);
}

inline bool WriteRecordFloat(CUtilsStream* stream, float value) {
  // 1.0f becomes the word 0x3F800000, stored as 00 00 80 3F.
  return WriteRecordWord(stream, std::bit_cast<uint32_t>(value));
}
