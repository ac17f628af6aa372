// Archive-entry streams over arbitrary files: each stream reads its own entry's bytes and never
// more, in odd chunk sizes, with seeks and rewinds, while another stream reads the archive too.
// Input: one byte that chooses the chunk sizes, then the file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TarnelUtils/PackerScanner.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsStream_Packer.h"

namespace {

struct Expected {
  const uint8_t* bytes;  // the entry's data inside the input
  int64_t size;
};

// Reads through the stream in chunks; every byte must be the entry's own, and reads that would
// pass its end must fail without moving.
void ReadAll(CUtilsStream_Packer& stream, const Expected& entry, uint32_t seed, CUtilsStream_Packer& other) {
  uint8_t buffer[64];
  for (int step = 0; step < 64; ++step) {
    const int64_t at = stream.Tell();
    const size_t chunk = 1 + (seed >> (step % 24)) % 13;
    const bool fits = at >= 0 && at <= entry.size && static_cast<int64_t>(chunk) <= entry.size - at;
    const bool read = stream.Read(buffer, 1, chunk);
    if (read != fits) abort();
    if (read && memcmp(buffer, entry.bytes + at, chunk) != 0) abort();
    if (stream.Tell() != (read ? at + static_cast<int64_t>(chunk) : at)) abort();
    other.Read(buffer, 1, 1);  // moves the shared file
    if (step % 7 == 3 && !stream.Rewind()) abort();
    if (step % 11 == 5 && !stream.Seek(-static_cast<int64_t>(chunk), kStreamSeekEnd) && entry.size >= static_cast<int64_t>(chunk)) {
      abort();
    }
    if (stream.IsEOF() != (stream.Tell() > entry.size)) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string path = "/tmp/fuzz_archive_entry_read." + std::to_string(getpid()) + ".pak";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  fwrite(data + 1, 1, size - 1, out);
  fclose(out);

  const std::u16string path16(path.begin(), path.end());
  PackerEntry archive;
  if (PackerOpenArchive(&archive, path16.c_str(), 0) != RESULT_OK) abort();
    // The first two named entries the walk reaches.
  std::u16string names[2];
  Expected expected[2] = {};
  int found = 0;
  CPackerScanner scanner(archive.file, 0, kBuildScrambleKey);
  PackerScanEntry entry;
  while (found < 2 && scanner.Next(&entry) == CPackerScanner::Step::Entry) {
    // A wanted name ends at its first NUL, so a stored name is wanted up to its first NUL.
    if (entry.nameLength == 0 || entry.name[0] == 0) continue;
    for (uint32_t i = 0; i < entry.nameLength && entry.name[i] != 0; ++i) names[found].push_back(entry.name[i]);
    ++found;
  }
  CUtilsStream_Packer streams[2] = {CUtilsStream_Packer(kStreamRead, &archive), CUtilsStream_Packer(kStreamRead, &archive)};
  for (int i = 0; i < found; ++i) {
    // A name's first match may be an earlier entry: take whichever the lookup gives.
    if (FindPackerEntry(names[i].c_str(), &archive) != RESULT_OK) abort();
    expected[i] = {data + 1 + ftello(archive.file), archive.entrySize};
    if (streams[i].Open() != RESULT_OK) abort();
  }
  const uint32_t seed = data[0] * 2654435761u;
  if (found > 0) ReadAll(streams[0], expected[0], seed, streams[1]);
  if (found > 1) ReadAll(streams[1], expected[1], seed ^ 0x5555, streams[0]);
  for (CUtilsStream_Packer& stream : streams) stream.Close();
  PackerCloseArchive(&archive);
  return 0;
}
