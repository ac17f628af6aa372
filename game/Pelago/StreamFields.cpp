/*
 * Moves single numbers between a stream and memory in little-endian order, whatever the machine's
 * own order is. The 16 and 32 bit functions pass through a small byte buffer, and the signed and
 * float forms reuse the 32 bit ones with the bits unchanged.
 */
#include "Pelago/StreamFields.h"

#include <bit>

#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsStream.h"

bool ReadField8(CUtilsStream* stream, uint8_t* value) { return stream->Read(value, 1, 1); }

bool ReadField16(CUtilsStream* stream, uint16_t* value) {
  // The bytes land in a local buffer first, so a short read cannot leave half a number in *value.
  uint8_t bytes[2];
  if (!stream->Read(bytes, 1, sizeof bytes)) return false;
  *value = ReadLE16(bytes);
  return true;
}

bool ReadField32(CUtilsStream* stream, uint32_t* value) {
  uint8_t bytes[4];
  if (!stream->Read(bytes, 1, sizeof bytes)) return false;
  *value = ReadLE32(bytes);
  return true;
}

bool ReadFieldInt(CUtilsStream* stream, int32_t* value) {
  uint32_t word;
  if (!ReadField32(stream, &word)) return false;
  *value = static_cast<int32_t>(word);
  return true;
}

bool ReadFieldFloat(CUtilsStream* stream, float* value) {
  uint32_t word;
  // The bits are reinterpreted, not converted: 0x3F800000 becomes 1.0f.
  if (!ReadField32(stream, &word)) return false;
  *value = std::bit_cast<float>(word);
  return true;
}

bool WriteField8(CUtilsStream* stream, uint8_t value) { return stream->Write(&value, 1, 1); }

bool WriteField16(CUtilsStream* stream, uint16_t value) {
  uint8_t bytes[2];
  // 0x1234 goes out as 34, then 12.
  WriteLE16(bytes, value);
  return stream->Write(bytes, 1, sizeof bytes);
}

bool WriteField32(CUtilsStream* stream, uint32_t value) {
  uint8_t bytes[4];
  WriteLE32(bytes, value);
  return stream->Write(bytes, 1, sizeof bytes);
}

bool WriteFieldInt(CUtilsStream* stream, int32_t value) { return WriteField32(stream, static_cast<uint32_t>(value)); }

bool WriteFieldFloat(CUtilsStream* stream, float value) { return WriteField32(stream, std::bit_cast<uint32_t>(value)); }
