#pragma once
// Buffered reading of RIFF files (WAVE among them) chunk by chunk, in the shape of the multimedia
// file input calls the audio code was written against: open, descend, read, ascend, seek, and the
// direct buffer access through get info / advance / set info.
//
// Every size in the file is outside input. A chunk that claims more bytes than its parent (or the
// file) holds is cut to what is there; a chunk header that does not fit, or a chunk that has to be
// skipped but runs past the end, ends a search with kChunkNotFound. Reads never go past the end of
// the chunk last descended into (after its ascent, of the chunk it was found in), nor past the end
// of the file.
#include <cstdint>

namespace platform::riff {

using FourCC = uint32_t;

// Four characters in file order, as they appear in a little-endian 32-bit field.
constexpr FourCC MakeFourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

constexpr FourCC kFourCCRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr FourCC kFourCCList = MakeFourCC('L', 'I', 'S', 'T');
constexpr FourCC kFourCCWave = MakeFourCC('W', 'A', 'V', 'E');
constexpr FourCC kFourCCFmt = MakeFourCC('f', 'm', 't', ' ');
constexpr FourCC kFourCCData = MakeFourCC('d', 'a', 't', 'a');

// Open flags. Reading is the only mode; reads always go through the handle's own buffer, and
// kAllocBuffer is accepted for the callers that ask for one.
constexpr uint32_t kRead = 0x0;
constexpr uint32_t kAllocBuffer = 0x10000;

// Descend flag: search the parent (or the rest of the file) for the chunk whose id is given.
constexpr uint32_t kFindChunk = 0x10;

// Seek origins.
constexpr int kSeekSet = 0;
constexpr int kSeekCur = 1;
constexpr int kSeekEnd = 2;

// Results of the calls that return one; 0 is success.
using Result = uint32_t;
constexpr Result kOk = 0;
constexpr Result kChunkNotFound = 1;
constexpr Result kCannotRead = 2;
constexpr Result kInvalidArgument = 3;
constexpr Result kTooDeep = 4;

// One chunk as Descend found it. For "RIFF" and "LIST" chunks type holds the form type and the
// position after the descent is behind it; dataOffset is always the file offset of the chunk's
// data (for "RIFF" and "LIST", of the form type). size may be cut to what the file holds.
struct ChunkInfo {
  FourCC id = 0;
  uint32_t size = 0;
  FourCC type = 0;
  int64_t dataOffset = 0;
};

// The handle's buffer as GetInfo hands it out: the bytes [next, endRead) are the file's bytes from
// the current position on. The caller moves next forward as it consumes them, calls Advance when
// next reaches endRead, and gives the view back with SetInfo, which makes next the new position.
struct BufferInfo {
  uint8_t* next = nullptr;
  uint8_t* endRead = nullptr;
};

class RiffFile;

// Opens the file for reading (path in UTF-16, "\" or "/" separators). flags: kRead, optionally
// with kAllocBuffer; anything else, a missing file or one that is not a regular file gives null.
RiffFile* Open(const char16_t* path, uint32_t flags);
// Closes the file and frees the handle; null is ignored.
Result Close(RiffFile* file);

// Reads up to count bytes from the current position: the number read (0 at the end of the
// chunk or file), or -1 on a read error or bad arguments.
int32_t Read(RiffFile* file, void* destination, int32_t count);
// Moves the position; returns the new position, or -1 (position unchanged) for a target outside
// the file [0, size].
int64_t Seek(RiffFile* file, int64_t offset, int origin);

// flags 0: reads the chunk header at the current position. kFindChunk: from the current position
// skips chunks (and their pad bytes) until one with chunk->id. The search stays inside parent
// when one is given, inside the file otherwise. On success fills *chunk and leaves the position at
// the chunk's data; on failure the position is unchanged.
Result Descend(RiffFile* file, ChunkInfo* chunk, const ChunkInfo* parent, uint32_t flags);
// Moves the position behind the chunk and its pad byte (never past the end of the file or of
// the chunk it was found in). flags must be 0.
Result Ascend(RiffFile* file, const ChunkInfo* chunk, uint32_t flags);

// Hands out the buffer at the current position; it may be empty (next == endRead).
Result GetInfo(RiffFile* file, BufferInfo* info, uint32_t flags);
// Refills the buffer from the position info->next stands for and updates *info; at the end of the
// chunk or file the new view is empty. flags must be kRead.
Result Advance(RiffFile* file, BufferInfo* info, uint32_t flags);
// Takes the view back: info->next becomes the position. flags must be 0.
Result SetInfo(RiffFile* file, const BufferInfo* info, uint32_t flags);

}  // namespace platform::riff
