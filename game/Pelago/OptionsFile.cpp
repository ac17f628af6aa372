/*
 * Reads and writes the small fields of the save files: bytes, 16-bit words, fixed-width texts and
 * profile names. Words and text units go through explicit little-endian bytes, so the files do not
 * depend on the machine's byte order.
 */
#include "Pelago/OptionsFile.h"

#include "Pelago/GameData.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsStream.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// The longest fixed-width text of the saves.
constexpr size_t kLongestFixedText = kProfileNameUnits;

}  // namespace

bool ReadSaveByte(CUtilsStream* stream, uint8_t* value) { return stream->Read(value, 1, 1); }

bool WriteSaveByte(CUtilsStream* stream, uint8_t value) { return stream->Write(&value, 1, 1); }

bool ReadSaveWord16(CUtilsStream* stream, uint16_t* value) {
  uint8_t bytes[2];
  if (!stream->Read(bytes, 1, 2)) return false;
  *value = ReadLE16(bytes);
  return true;
}

bool WriteSaveWord16(CUtilsStream* stream, uint16_t value) {
  uint8_t bytes[2];
  WriteLE16(bytes, value);
  return stream->Write(bytes, 1, 2);
}

bool ReadFixedText(CUtilsStream* stream, size_t units, bool coded, char16_t* out) {
  // The bound protects the stack buffers, which are sized for the longest text.
  if (units > kLongestFixedText) return false;
  uint8_t bytes[kLongestFixedText * 2];
  if (!stream->Read(bytes, 1, units * 2)) return false;
  char16_t text[kLongestFixedText + 1] = {};
  for (size_t i = 0; i < units; ++i) {
    text[i] = ReadLE16(bytes + 2 * i);
    // Whatever follows the terminator in the file is ignored, and the rest of text stays zero.
    if (text[i] == 0) break;
  }
  // Inverting after the terminator is found keeps the zero itself uncoded: "A", 0x0041, is stored
  // as 0xFFBE.
  if (coded) StringInvertBits(text);
  // Copies units + 1 units, so a full field still ends in a zero.
  for (size_t i = 0; i <= units; ++i) out[i] = text[i];
  return true;
}

bool WriteFixedText(CUtilsStream* stream, size_t units, bool coded, const char16_t* text) {
  if (units > kLongestFixedText) return false;
  uint8_t bytes[kLongestFixedText * 2] = {};
  for (size_t i = 0; i < units && text[i] != 0; ++i) {
    WriteLE16(bytes + 2 * i, coded ? static_cast<char16_t>(~text[i]) : text[i]);
  }
  return stream->Write(bytes, 1, units * 2);
}

TResult ReadProfileName(CUtilsStream* stream, char16_t* name) {
  uint8_t marker;
  // On a wrong marker its byte has already been consumed from the stream.
  if (!ReadSaveByte(stream, &marker) || marker != kSaveMarker) return RESULT_FAILED;
  return ReadFixedText(stream, kProfileNameUnits, false, name) ? RESULT_OK : RESULT_FAILED;
}

TResult WriteProfileName(CUtilsStream* stream, const char16_t* name) {
  if (!WriteSaveByte(stream, kSaveMarker)) return RESULT_FAILED;
  return WriteFixedText(stream, kProfileNameUnits, false, name) ? RESULT_OK : RESULT_FAILED;
}
