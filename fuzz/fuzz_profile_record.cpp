// Reads the input as a profile file's start, record and head for a game of two levels; whatever
// it reads must be a time a save holds and a head in range, and must write back as it was read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Pelago/ProfileFile.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

constexpr size_t kLevels = 2;
constexpr ProfileCounts kCounts = {static_cast<int32_t>(kLevels), 1, 5, 0};

void Check(bool holds) {
  if (!holds) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CUtilsStream_Memory stream(kStreamRead, data, size);
  if (Failed(stream.Open())) return 0;
  LevelTime times[kLevels] = {};
  ProfileRecord record = {};
  record.levelTimes = times;
  ProfileHead head = {};
  if (ReadProfileStart(&stream, kCounts) != ProfileStartCheck::kMatches ||
      !ReadProfileRecord(&stream, kLevels, &record) || !ReadProfileHead(&stream, kLevels, &head)) {
    return 0;
  }
  Check(IsSavedTimeValid(record.playTimePart, record.playMinutes, record.playHours));
  Check(IsSavedTimeValid(record.bestTimePart, record.bestMinutes, record.bestHours));
  for (const LevelTime& time : times) Check(IsSavedTimeValid(time.part, time.minutes, time.hours));
  Check(head.currentLevel >= -1 && head.currentLevel < static_cast<int32_t>(kLevels));
  Check(head.pendingLevel >= -1 && head.pendingLevel < static_cast<int32_t>(kLevels));
  Check(head.pendingStage >= -1 && std::isfinite(head.wrongClickTime));
  Check(head.cameraZoom == -1.0f || head.cameraZoom > 0.0f);

  // Written again and read back, the same values come out.
  std::vector<uint8_t> again(size + 64);
  CUtilsStream_Memory writer(kStreamWrite, again.data(), again.size());
  if (Failed(writer.Open())) return 0;
  Check(WriteProfileStart(&writer, kCounts, record) && WriteProfileHead(&writer, head));
  again.resize(static_cast<size_t>(writer.Tell()));
  CUtilsStream_Memory reader(kStreamRead, again.data(), again.size());
  if (Failed(reader.Open())) return 0;
  LevelTime reread[kLevels] = {};
  ProfileRecord record2 = {};
  record2.levelTimes = reread;
  ProfileHead head2 = {};
  Check(ReadProfileStart(&reader, kCounts) == ProfileStartCheck::kMatches &&
        ReadProfileRecord(&reader, kLevels, &record2) && ReadProfileHead(&reader, kLevels, &head2));
  Check(std::memcmp(record.options, record2.options, kProfileOptionBytes) == 0);
  Check(std::memcmp(times, reread, sizeof times) == 0);
  Check(std::memcmp(&head, &head2, sizeof head) == 0);
  return 0;
}
