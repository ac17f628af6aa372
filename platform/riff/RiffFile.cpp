/*
 * Reads RIFF files through one buffer per handle, with a position of its own beside the stream's.
 * The free functions check handles and pointers, then call the class, whose methods share the
 * position, the buffer window and a stack of open chunks. Descend pushes a chunk and Ascend pops
 * it; the innermost one limits Read and the views of GetInfo and Advance. Seek moves the position
 * only, and the next copy refills the buffer when it does not hold that position.
 */
#include "platform/riff/RiffFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/file/FileOpen.h"

namespace platform::riff {
namespace {

constexpr int32_t kBufferSize = 8192;
// Chunks open inside one another; WAVE files use two levels, LIST sub-chunks three.
constexpr int kMaxDepth = 8;
constexpr int64_t kHeaderSize = 8;
constexpr int64_t kFormTypeSize = 4;

uint32_t LoadLE32(const uint8_t* bytes) {
  // Each byte is widened before its shift, as a promoted signed int could overflow at 24 bits. The
  // bytes 10 27 00 00 (hex) give 10000 on any host.
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool HasFormType(FourCC id) { return id == kFourCCRiff || id == kFourCCList; }

}  // namespace

// Owns the stream and closes it on destruction; a copy would close it twice.
class RiffFile {
 public:
  RiffFile(FILE* stream, int64_t size) : stream_(stream), size_(size) {}
  ~RiffFile() { fclose(stream_); }
  RiffFile(const RiffFile&) = delete;
  RiffFile& operator=(const RiffFile&) = delete;

  int32_t Read(uint8_t* destination, int32_t count) { return CopyOut(destination, count, Limit()); }

  int64_t Seek(int64_t offset, int origin) {
    int64_t base;
    switch (origin) {
      case kSeekSet:
        base = 0;
        break;
      case kSeekCur:
        base = position_;
        break;
      case kSeekEnd:
        base = size_;
        break;
      default:
        return -1;
    }
    // Comparing offset with the room on either side of base avoids a sum that could overflow. With
    // size_ 1000 and base 300, offsets from -300 to 700 pass. Open chunks are not consulted, so
    // the target may lie outside them.
    if (offset < -base || offset > size_ - base) return -1;
    position_ = base + offset;
    return position_;
  }

  Result Descend(ChunkInfo* chunk, const ChunkInfo* parent, uint32_t flags) {
    if ((flags & ~kFindChunk) != 0) return kInvalidArgument;
    int64_t end = size_;
    int kept = 0;  // open chunks that stay open below the new one
    if (parent != nullptr) {
      if (parent->dataOffset < 0 || parent->dataOffset > size_) return kInvalidArgument;
      end = std::min(parent->dataOffset + static_cast<int64_t>(parent->size), size_);
      // The data offset identifies a chunk, since each has its own header before its data. Chunks
      // open below the parent are dropped once the descent succeeds; with no parent, or one that
      // is not open, the new chunk becomes the only entry.
      for (int i = depth_; i > 0; --i) {
        if (open_[i - 1].dataOffset == parent->dataOffset) {
          kept = i;
          break;
        }
      }
    }
    if (kept == kMaxDepth) return kTooDeep;

    const int64_t start = position_;
    int64_t at = start;
    FourCC id;
    uint32_t declared;
    // Every pass moves on by at least a header, so the region bounds the search.
    for (;;) {
      if (end - at < kHeaderSize) return Restore(start, kChunkNotFound);
      position_ = at;
      uint8_t header[kHeaderSize];
      // The limit is end, not Limit(), because the innermost open chunk may be one that this
      // search leaves behind.
      if (CopyOut(header, kHeaderSize, end) != kHeaderSize) return Restore(start, kCannotRead);
      id = LoadLE32(header);
      declared = LoadLE32(header + 4);
      if ((flags & kFindChunk) == 0 || id == chunk->id) break;
      // The sum is 64 bits wide, so a huge declared size cannot wrap it. An odd size has a pad
      // byte behind it: after a chunk at 12 with 5 bytes comes 12 + 8 + 5 + 1 = 26.
      at += kHeaderSize + declared + (declared & 1);
    }

    const int64_t dataOffset = at + kHeaderSize;
    // A chunk at 36 that declares 5000 bytes in a region ending at 1000 gets dataOffset 44 and
    // size 956.
    const uint32_t size = static_cast<uint32_t>(std::min<int64_t>(declared, end - dataOffset));
    FourCC type = 0;
    if (HasFormType(id)) {
      if (size < kFormTypeSize) return Restore(start, kChunkNotFound);
      uint8_t form[kFormTypeSize];
      if (CopyOut(form, kFormTypeSize, end) != kFormTypeSize) return Restore(start, kCannotRead);
      type = LoadLE32(form);
    }
    // The caller's chunk and the stack change only from here on, so a failed descent leaves both
    // as they were.
    chunk->id = id;
    chunk->size = size;
    chunk->type = type;
    chunk->dataOffset = dataOffset;
    depth_ = kept;
    open_[depth_++] = {dataOffset, dataOffset + size};
    return kOk;
  }

  Result Ascend(const ChunkInfo* chunk, uint32_t flags) {
    if (flags != 0 || chunk->dataOffset < 0 || chunk->dataOffset > size_) return kInvalidArgument;
    const int64_t behind =
        chunk->dataOffset + static_cast<int64_t>(chunk->size) + (chunk->size & 1);
    for (int i = depth_; i > 0; --i) {
      if (open_[i - 1].dataOffset == chunk->dataOffset) {
        // Closes the chunk and whatever is open inside it. This comes before Limit(), which must
        // give the end of the enclosing chunk, not of the one being left.
        depth_ = i - 1;
        position_ = std::min(behind, Limit());
        return kOk;
      }
    }
    position_ = std::min(behind, size_);
    return kOk;
  }

  Result GetInfo(BufferInfo* info, uint32_t flags) {
    if (flags != 0) return kInvalidArgument;
    // Loaded bytes are kept while the position lies in them or right behind them; otherwise an
    // empty window starts there, so that Describe stays within the buffer. Nothing is read here;
    // Advance does that.
    if (position_ < bufferOffset_ || position_ > bufferOffset_ + bufferLength_) {
      bufferOffset_ = position_;
      bufferLength_ = 0;
    }
    Describe(info);
    return kOk;
  }

  Result Advance(BufferInfo* info, uint32_t flags) {
    // The position is taken before Fill moves bufferOffset_, from which next is measured.
    if (flags != kRead || !TakePosition(info->next)) return kInvalidArgument;
    if (!Fill(position_)) return kCannotRead;
    Describe(info);
    return kOk;
  }

  Result SetInfo(const BufferInfo* info, uint32_t flags) {
    if (flags != 0 || !TakePosition(info->next)) return kInvalidArgument;
    return kOk;
  }

 private:
  struct OpenChunk {
    int64_t dataOffset;
    int64_t end;
  };

  int64_t Limit() const { return depth_ > 0 ? open_[depth_ - 1].end : size_; }

  Result Restore(int64_t position, Result result) {
    position_ = position;
    return result;
  }

  // Loads the buffer with the file's bytes from offset on.
  bool Fill(int64_t offset) {
    bufferOffset_ = offset;
    bufferLength_ = 0;
    if (offset >= size_) return true;
    if (fseeko(stream_, offset, SEEK_SET) != 0) return false;
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(kBufferSize, size_ - offset));
    bufferLength_ = static_cast<int32_t>(fread(buffer_, 1, wanted, stream_));
    // The stream's error mark stays until cleared and would make later good reads look failed.
    if (ferror(stream_)) {
      clearerr(stream_);
      bufferLength_ = 0;
      return false;
    }
    return true;
  }

  // Bytes of the buffer from the position up to limit; 0 when the buffer does not hold the
  // position.
  int64_t Available(int64_t limit) const {
    const int64_t bufferEnd = bufferOffset_ + bufferLength_;
    if (position_ < bufferOffset_ || position_ >= bufferEnd) return 0;
    return std::max<int64_t>(0, std::min(bufferEnd, limit) - position_);
  }

  int32_t CopyOut(uint8_t* destination, int32_t count, int64_t limit) {
    int32_t copied = 0;
    // Every pass copies at least one byte or ends the loop.
    while (copied < count && position_ < limit) {
      int64_t available = Available(limit);
      if (available == 0) {
        if (!Fill(position_)) return -1;
        available = Available(limit);
        if (available == 0) break;  // the file is shorter than when it was opened
      }
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(available, count - copied));
      memcpy(destination + copied, buffer_ + (position_ - bufferOffset_), static_cast<size_t>(n));
      copied += n;
      position_ += n;
    }
    return copied;
  }

  void Describe(BufferInfo* info) {
    // The view ends at the buffer's end or the limit, whichever comes first, but not before the
    // position: after a Seek behind the open chunk it is empty, not reversed.
    const int64_t end = std::max(position_, std::min(bufferOffset_ + bufferLength_, Limit()));
    info->next = buffer_ + (position_ - bufferOffset_);
    info->endRead = buffer_ + (end - bufferOffset_);
  }

  // Makes a pointer into the buffer (as GetInfo and Advance handed it out) the position.
  bool TakePosition(const uint8_t* next) {
    // Compared as integers, since next may point outside the buffer. One past the last loaded byte
    // is accepted, as next stands there once all is consumed. With bufferOffset_ 8192, buffer_ +
    // 100 gives position 8292.
    const uintptr_t at = reinterpret_cast<uintptr_t>(next);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(buffer_);
    if (at < begin || at > begin + static_cast<uintptr_t>(bufferLength_)) return false;
    position_ = bufferOffset_ + static_cast<int64_t>(at - begin);
    return true;
  }

  FILE* stream_;
  int64_t size_;
  int64_t position_ = 0;
  int64_t bufferOffset_ = 0;
  int32_t bufferLength_ = 0;
  int depth_ = 0;
  OpenChunk open_[kMaxDepth] = {};
  uint8_t buffer_[kBufferSize];
};

RiffFile* Open(const char16_t* path, uint32_t flags) {
  if ((flags & ~kAllocBuffer) != kRead) return nullptr;
  FILE* stream = OpenFile(path, "rb");
  if (stream == nullptr) return nullptr;
  struct stat info;
  if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) {
    fclose(stream);
    return nullptr;
  }
  RiffFile* file = new (std::nothrow) RiffFile(stream, static_cast<int64_t>(info.st_size));
  // The constructor has not run, so the stream still belongs to this function.
  if (file == nullptr) fclose(stream);
  return file;
}

Result Close(RiffFile* file) {
  if (file == nullptr) return kInvalidArgument;
  delete file;
  return kOk;
}

int32_t Read(RiffFile* file, void* destination, int32_t count) {
  if (file == nullptr || count < 0 || (destination == nullptr && count > 0)) return -1;
  return file->Read(static_cast<uint8_t*>(destination), count);
}

int64_t Seek(RiffFile* file, int64_t offset, int origin) {
  return file == nullptr ? -1 : file->Seek(offset, origin);
}

Result Descend(RiffFile* file, ChunkInfo* chunk, const ChunkInfo* parent, uint32_t flags) {
  if (file == nullptr || chunk == nullptr) return kInvalidArgument;
  return file->Descend(chunk, parent, flags);
}

Result Ascend(RiffFile* file, const ChunkInfo* chunk, uint32_t flags) {
  if (file == nullptr || chunk == nullptr) return kInvalidArgument;
  return file->Ascend(chunk, flags);
}

Result GetInfo(RiffFile* file, BufferInfo* info, uint32_t flags) {
  if (file == nullptr || info == nullptr) return kInvalidArgument;
  return file->GetInfo(info, flags);
}

Result Advance(RiffFile* file, BufferInfo* info, uint32_t flags) {
  if (file == nullptr || info == nullptr) return kInvalidArgument;
  return file->Advance(info, flags);
}

Result SetInfo(RiffFile* file, const BufferInfo* info, uint32_t flags) {
  if (file == nullptr || info == nullptr) return kInvalidArgument;
  return file->SetInfo(info, flags);
}

}  // namespace platform::riff
