/*
 * Turns a string table in a stream into one text block and one array of 32-bit offsets.
 * ReadStringTableFile takes the header fields in file order, compares the sizes with the bytes
 * left, reads both blocks and then checks that the strings end inside the text. Users can
 * therefore follow an offset to its terminating 0 without a check of their own. On success both
 * blocks belong to the caller, who frees them with FreeStringTableFile or takes the pointers over.
 */
#include "Strings/StringTableFile.h"

#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// Reads a little-endian field of size bytes (1, 2 or 4).
bool ReadField(CUtilsStream* stream, int size, uint32_t* value) {
  // The zeros fill the bytes a narrow field leaves out: a 2-byte field 34 12 (hex) becomes 0x1234.
  uint8_t bytes[4] = {};
  if (!stream->Read(bytes, 1, static_cast<size_t>(size))) return false;
  *value = ReadLE32(bytes);
  return true;
}

// Works at any stage of reading, because blocks not allocated yet are still null from the clearing
// at the start.
TResult Fail(StringTableFile* table, TResult result) {
  FreeStringTableFile(table);
  return result;
}

// Every offset must lie at or before the text's last 0 unit, so that each string ends inside.
bool OffsetsInside(const StringTableFile& table) {
  // Stays -1 when the text has no 0 unit, so even offset 0 is refused. For the units a, b, 0, c it
  // becomes 2: offset 2 is a valid empty string, offset 3 is not.
  int64_t lastZero = -1;
  for (int64_t i = table.length - 1; i >= 0; --i) {
    if (table.text[i] == 0) {
      lastZero = i;
      break;
    }
  }
  for (int32_t i = 0; i < table.count; ++i) {
    if (table.offsets[i] > lastZero) return false;
  }
  return true;
}

}  // namespace

bool StreamBytesLeft(CUtilsStream* stream, uint64_t* bytes) {
  const int64_t position = stream->Tell();
  if (position < 0 || !stream->Seek(0, kStreamSeekEnd)) return false;
  const int64_t end = stream->Tell();
  // The position is put back so that the caller goes on reading where it was.
  if (!stream->Seek(position, kStreamSeekStart) || end < position) return false;
  *bytes = static_cast<uint64_t>(end - position);
  return true;
}

bool ReadUnits(CUtilsStream* stream, char16_t* units, uint64_t count) {
  uint8_t bytes[256];
  uint64_t done = 0;
  while (done < count) {
    // At most 128 units per round: 300 units are read as 128, 128 and 44.
    const uint64_t step = count - done < sizeof(bytes) / 2 ? count - done : sizeof(bytes) / 2;
    if (!stream->Read(bytes, 1, static_cast<size_t>(step * 2))) return false;
    for (uint64_t i = 0; i < step; ++i) units[done + i] = ReadLE16(bytes + 2 * i);
    done += step;
  }
  return true;
}

TResult ReadStringTableFile(CUtilsStream* stream, bool emptyIsNothing, StringTableFile* table) {
  *table = StringTableFile{};
  if (stream == nullptr) return RESULT_FAILED;
  uint32_t unitSize = 0, length = 0, width = 0, count = 0;
  if (!ReadField(stream, 1, &unitSize) || !ReadField(stream, 4, &length) ||
      !ReadField(stream, 1, &width) || !ReadField(stream, 4, &count)) {
    return RESULT_FAILED;
  }
  if (unitSize != 2) return RESULT_FAILED;
  const int32_t signedLength = static_cast<int32_t>(length);
  const int32_t signedCount = static_cast<int32_t>(count);
  table->width = static_cast<int32_t>(width);
  // Comes before the sign, width and size checks, so an empty table passes without them. The width
  // is already stored, and OnRawLanguage compares it for empty tables too.
  if (emptyIsNothing && (signedLength == 0 || signedCount == 0)) return RESULT_OK;
  if (signedLength < 0 || signedCount < 0) return RESULT_FAILED;
  if (width != 1 && width != 2 && width != 4) return RESULT_FAILED;
  uint64_t left = 0;
  // The 64-bit sum cannot wrap, and testing it before allocating keeps a false header from asking
  // for huge blocks. Length 10 with 3 offsets of width 2 needs 26 bytes.
  if (!StreamBytesLeft(stream, &left) ||
      2 * static_cast<uint64_t>(length) + static_cast<uint64_t>(width) * count > left) {
    return RESULT_FAILED;
  }
  table->length = signedLength;
  table->count = signedCount;
  if (length > 0) {
    table->text = static_cast<char16_t*>(MemoryAlloc(2 * static_cast<size_t>(length), __FILE__, __LINE__));
    if (table->text == nullptr) return Fail(table, RESULT_FAILED);
    if (!ReadUnits(stream, table->text, length)) return Fail(table, RESULT_FAILED);
  }
  if (count > 0) {
    table->offsets = static_cast<int32_t*>(MemoryAlloc(4 * static_cast<size_t>(count), __FILE__, __LINE__));
    if (table->offsets == nullptr) return Fail(table, RESULT_FAILED);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t offset = 0;
      if (!ReadField(stream, static_cast<int>(width), &offset)) return Fail(table, RESULT_FAILED);
      // Above the int32 range it can only lie outside the text.
      if (offset >= length) return Fail(table, RESULT_FAILED);
      table->offsets[i] = static_cast<int32_t>(offset);
    }
  }
  if (!OffsetsInside(*table)) return Fail(table, RESULT_FAILED);
  return RESULT_OK;
}

void FreeStringTableFile(StringTableFile* table) {
  MemoryFree(table->text, __FILE__, __LINE__);
  MemoryFree(table->offsets, __FILE__, __LINE__);
  *table = StringTableFile{};
}
