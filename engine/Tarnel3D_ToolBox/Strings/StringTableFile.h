#pragma once
// One string-table file as read from a stream: a header {unit size 2, text length L, offset
// width W (1, 2 or 4), count N}, L UCS-2 units and N offsets of W bytes. The sound list shares
// the layout.
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"
#include "TarnelUtils/UtilsStream.h"

struct StringTableFile {
  int32_t length;    // units of text
  int32_t width;     // bytes per offset in the file
  int32_t count;     // strings
  char16_t* text;    // MemoryAlloc'd, null when length is 0
  int32_t* offsets;  // widened, MemoryAlloc'd, null when count is 0
};

// Reads the file at the stream's position. With emptyIsNothing, a file whose L or N is 0 yields
// no text and no strings and nothing after the header is read. L and N must fit what the stream
// has left, every offset must start a string whose terminating 0 lies inside the text.
// RESULT_FAILED (or RESULT_FAILED) leaves *table empty with nothing allocated.
TResult ReadStringTableFile(CUtilsStream* stream, bool emptyIsNothing, StringTableFile* table);
void FreeStringTableFile(StringTableFile* table);

// Bytes from the stream's position to its end; false when the stream cannot tell.
bool StreamBytesLeft(CUtilsStream* stream, uint64_t* bytes);
// Reads count UCS-2 units, little-endian.
bool ReadUnits(CUtilsStream* stream, char16_t* units, uint64_t count);
