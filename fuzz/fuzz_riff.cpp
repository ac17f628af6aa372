// Reads a WAVE file the way the sound loader does: the RIFF header, "fmt " and its extra bytes,
// then the samples of "data" through the handle's buffer, and once more with plain reads.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/riff/RiffFile.h"
#include "platform/text/Utf.h"
#include "FuzzInputFile.h"

namespace {

using namespace platform::riff;


bool FindData(RiffFile* file, const ChunkInfo& riff, ChunkInfo* data) {
  data->id = kFourCCData;
  return Seek(file, riff.dataOffset + 4, kSeekSet) >= 0 &&
         Descend(file, data, &riff, kFindChunk) == kOk;
}

void ReadWave(RiffFile* file) {
  ChunkInfo riff, fmt, data;
  if (Descend(file, &riff, nullptr, 0) != kOk || riff.id != kFourCCRiff || riff.type != kFourCCWave)
    return;
  fmt.id = kFourCCFmt;
  if (Descend(file, &fmt, &riff, kFindChunk) != kOk || fmt.size < 16) return;
  uint8_t format[18 + 0xFFFF];
  if (Read(file, format, 16) != 16) return;
  if ((format[0] | format[1] << 8) != 1) {
    if (Read(file, format + 16, 2) != 2) return;
    const int32_t extra = format[16] | format[17] << 8;
    if (Read(file, format + 18, extra) != extra) return;
  }
  if (Ascend(file, &fmt, 0) != kOk || !FindData(file, riff, &data)) return;
  if (data.size > riff.size) abort();

  BufferInfo info;
  if (GetInfo(file, &info, 0) != kOk) return;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < data.size; ++i) {
    if (info.next == info.endRead) {
      if (Advance(file, &info, kRead) != kOk || info.next == info.endRead)
        abort();  // data was cut to the file
    }
    sum += *info.next++;
  }
  if (SetInfo(file, &info, 0) != kOk) abort();

  if (!FindData(file, riff, &data)) abort();
  uint8_t block[4096];
  uint32_t again = 0;
  int32_t got;
  while ((got = Read(file, block, sizeof block)) > 0) {
    for (int32_t i = 0; i < got; ++i) again += block[i];
  }
  if (got < 0 || again != sum) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string path = fuzz::WriteInputFile("fuzz_riff", bytes, size);
  char16_t widePath[256];
  if (path.empty() || !platform::Utf8ToUtf16(path.c_str(), widePath, 256)) return 0;
  RiffFile* file = Open(widePath, kAllocBuffer | kRead);
  // The open file stays readable; the name is free for the next input.
  unlink(path.c_str());
  if (file == nullptr) return 0;
  ReadWave(file);
  Close(file);
  return 0;
}
