/*
 * Reads and writes the profile's part of a save field by field, and does the arithmetic on times
 * kept as part, minutes and hours. The stream holds bare values without names or offsets, so each
 * reader must take its fields in exactly the order its writer puts them. ReadProfileStart comes
 * first and, when all matches, leaves the cursor where ReadProfileRecord begins; the head has a
 * reader and a writer of its own. Each time read must pass IsSavedTimeValid, whose limits cover
 * what AddTimeUnits produces.
 */
#include "Pelago/ProfileFile.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Pelago/OptionsFile.h"
#include "Tarnel3D/3DRecordIO.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

constexpr uint8_t kMinutesPerHour = 60;
constexpr uint8_t kMostHours = 255;
constexpr float kTimeUnitsPerSecond = 30.0f;

// Bytes from the cursor to the stream's end; -1 when the stream cannot tell.
int64_t BytesLeft(CUtilsStream* stream) {
  // On success the cursor is back where it was, because ReadProfileRecord goes on reading from
  // there. After -1 it may stand elsewhere.
  const int64_t position = stream->Tell();
  if (position < 0 || !stream->Seek(0, kStreamSeekEnd)) return -1;
  const int64_t end = stream->Tell();
  if (!stream->Seek(position, kStreamSeekStart) || end < position) return -1;
  return end - position;
}

bool WriteInt(CUtilsStream* stream, int32_t value) { return WriteRecordWord(stream, static_cast<uint32_t>(value)); }

bool ReadTime(CUtilsStream* stream, float* part, uint8_t* minutes, uint8_t* hours) {
  return ReadRecordFloat(stream, part) && ReadSaveByte(stream, minutes) && ReadSaveByte(stream, hours) &&
         IsSavedTimeValid(*part, *minutes, *hours);
}

bool WriteTime(CUtilsStream* stream, float part, uint8_t minutes, uint8_t hours) {
  return WriteRecordFloat(stream, part) && WriteSaveByte(stream, minutes) && WriteSaveByte(stream, hours);
}

bool ReadLevelIndex(CUtilsStream* stream, size_t levelCount, int32_t* index) {
  // -1 passes as no level. With 20 levels, -1 to 19 are accepted, while -2 and 20 are refused.
  return ReadRecordInt(stream, index) && (*index == -1 || (*index >= 0 && static_cast<size_t>(*index) < levelCount));
}

bool ReadFiniteFloat(CUtilsStream* stream, float* value) {
  return ReadRecordFloat(stream, value) && std::isfinite(*value);
}

}  // namespace

bool IsNoTime(float part, uint8_t minutes, uint8_t hours) {
  // The part is compared by its bits, so only the exact pattern that SetNoTime writes counts. All
  // three fields must match: 255 hours alone is still a real time.
  return std::bit_cast<uint32_t>(part) == kNoTimePartBits && minutes == kNoTimeUnits && hours == kNoTimeUnits;
}

void SetNoTime(float* part, uint8_t* minutes, uint8_t* hours) {
  *part = std::bit_cast<float>(kNoTimePartBits);
  *minutes = kNoTimeUnits;
  *hours = kNoTimeUnits;
}

bool IsSavedTimeValid(float part, uint8_t minutes, uint8_t hours) {
  // None must be tested first, since its part and its 255 minutes lie outside the ranges below.
  // The hours need no test, as every byte value is allowed.
  if (IsNoTime(part, minutes, hours)) return true;
  return part >= 0.0f && part <= kTimeUnitsPerMinute && minutes <= kMinutesPerHour;  // NaN fails
}

int32_t TimePartSeconds(float part) {
  // The negated test also catches NaN, and the huge part of none, before the conversion to an
  // integer. A part of 95 gives 3, and a full 1800 gives 60, so the result can be 60.
  if (!(part >= 0.0f && part <= kTimeUnitsPerMinute)) return 0;
  return static_cast<int32_t>(part * (1.0f / kTimeUnitsPerSecond));
}

void AddTimeUnits(float* part, uint8_t* minutes, uint8_t* hours, float units) {
  // None is cleared before the units are checked, so even a rejected count turns it into a time of
  // 0.
  if (IsNoTime(*part, *minutes, *hours)) {
    *part = 0.0f;
    *minutes = 0;
    *hours = 0;
  }
  if (!(units > 0.0f) || !std::isfinite(units)) return;
  // Adding 20 units to 59 minutes with a part of 1790 makes a total of 1810: one whole minute is
  // carried and a part of 10 is left.
  const double total = static_cast<double>(*part) + units;
  const double wholeMinutes = std::floor(total / kTimeUnitsPerMinute);
  *part = static_cast<float>(total - wholeMinutes * kTimeUnitsPerMinute);
  if (*part > kTimeUnitsPerMinute) *part = kTimeUnitsPerMinute;  // float rounding
  // Counted in doubles: a huge frame cannot overflow, and the hours simply stop at their top.
  const double allMinutes = static_cast<double>(*minutes) + static_cast<double>(*hours) * kMinutesPerHour +
                            wholeMinutes;
  // A minute count of 60 stays until it exceeds 60, as the game always counted.
  double carriedHours = allMinutes > kMinutesPerHour ? std::floor((allMinutes - 1) / kMinutesPerHour) : 0.0;
  // 60 minutes stay 0 hours 60, 61 become 1 hour 1, and 120 become 1 hour 60. Subtracting 1 before
  // the division above is what holds a full hour back.
  double leftMinutes = allMinutes - carriedHours * kMinutesPerHour;
  // At the top the minutes and hours freeze at 255 hours 60 while the part keeps running. The 60
  // also keeps this time apart from none, which has 255 minutes.
  if (carriedHours >= kMostHours) {
    carriedHours = kMostHours;
    leftMinutes = kMinutesPerHour;
  }
  *hours = static_cast<uint8_t>(carriedHours);
  *minutes = static_cast<uint8_t>(leftMinutes);
}

ProfileStartCheck ReadProfileStart(CUtilsStream* stream, const ProfileCounts& expected) {
  uint16_t version;
  // Tested before the counts, so a save of another version is reported as that even when its
  // counts differ too.
  if (!ReadSaveWord16(stream, &version) || version != kProfileVersion) return ProfileStartCheck::kVersion;
  const struct {
    int32_t expected;
    ProfileStartCheck refusal;
  } counts[] = {{expected.levels, ProfileStartCheck::kLevels},
                {expected.panels, ProfileStartCheck::kPanels},
                {expected.elements, ProfileStartCheck::kElements},
                {expected.params, ProfileStartCheck::kParams}};
  // The table's order is the order in the file, and the first count that differs decides the
  // refusal.
  for (const auto& count : counts) {
    int32_t value;
    if (!ReadRecordInt(stream, &value) || value != count.expected) return count.refusal;
  }
  return ProfileStartCheck::kMatches;
}

bool ReadProfileRecord(CUtilsStream* stream, size_t levelCount, ProfileRecord* record) {
  ProfileRecord& r = *record;
  // The file's order is not the struct's: both times come before the stamp. The time text is not
  // stored and keeps what it held.
  if (!ReadSaveByte(stream, &r.started) || !ReadSaveByte(stream, &r.completed) ||
      !ReadSaveByte(stream, &r.scoreSent) || !ReadTime(stream, &r.playTimePart, &r.playMinutes, &r.playHours) ||
      !ReadTime(stream, &r.bestTimePart, &r.bestMinutes, &r.bestHours) || !ReadSaveByte(stream, &r.stampHour) ||
      !ReadSaveByte(stream, &r.stampMinute) || !ReadSaveByte(stream, &r.stampSecond) ||
      !ReadSaveWord16(stream, &r.stampYear) || !ReadSaveByte(stream, &r.stampMonth) ||
      !ReadSaveByte(stream, &r.stampDay) || !ReadSaveByte(stream, &r.stamped)) {
    return false;
  }
  int32_t optionCount;
  // A count larger than the rest of the stream is refused before anything is skipped. A stream
  // that cannot tell its length gives -1, which refuses every count, even 0.
  if (!ReadRecordInt(stream, &optionCount) || optionCount < 0 || optionCount > BytesLeft(stream)) return false;
  std::memset(r.options, 0, sizeof(r.options));
  // Of 12 stored option bytes 9 are read and 3 skipped; of 5, all are read and the last 4 options
  // stay 0.
  const size_t kept = optionCount < static_cast<int32_t>(kProfileOptionBytes) ? static_cast<size_t>(optionCount)
                                                                              : kProfileOptionBytes;
  if (kept > 0 && !stream->Read(r.options, 1, kept)) return false;
  // Without this skip the level times would be read from the surplus option bytes.
  if (static_cast<size_t>(optionCount) > kept &&
      !stream->Seek(static_cast<int64_t>(static_cast<size_t>(optionCount) - kept), kStreamSeekCurrent)) {
    return false;
  }
  for (size_t i = 0; i < levelCount; ++i) {
    LevelTime& time = r.levelTimes[i];
    if (!ReadTime(stream, &time.part, &time.minutes, &time.hours)) return false;
  }
  return true;
}

bool WriteProfileStart(CUtilsStream* stream, const ProfileCounts& counts, const ProfileRecord& record) {
  const ProfileRecord& r = record;
  // Checked before the first write, so a refused record leaves the stream untouched.
  if (r.levelTimes == nullptr || counts.levels < 0) return false;
  // The chain stops at the first failed write, so false can leave a partial block behind. Times
  // are not checked here: one that IsSavedTimeValid refuses is written all the same and then fails
  // on reading.
  bool written = WriteSaveWord16(stream, kProfileVersion) && WriteInt(stream, counts.levels) &&
                 WriteInt(stream, counts.panels) && WriteInt(stream, counts.elements) &&
                 WriteInt(stream, counts.params) && WriteSaveByte(stream, r.started) &&
                 WriteSaveByte(stream, r.completed) && WriteSaveByte(stream, r.scoreSent) &&
                 WriteTime(stream, r.playTimePart, r.playMinutes, r.playHours) &&
                 WriteTime(stream, r.bestTimePart, r.bestMinutes, r.bestHours) &&
                 WriteSaveByte(stream, r.stampHour) && WriteSaveByte(stream, r.stampMinute) &&
                 WriteSaveByte(stream, r.stampSecond) && WriteSaveWord16(stream, r.stampYear) &&
                 WriteSaveByte(stream, r.stampMonth) && WriteSaveByte(stream, r.stampDay) &&
                 WriteSaveByte(stream, r.stamped) && WriteInt(stream, static_cast<int32_t>(kProfileOptionBytes)) &&
                 stream->Write(r.options, 1, kProfileOptionBytes);
  for (int32_t i = 0; written && i < counts.levels; ++i) {
    const LevelTime& time = r.levelTimes[i];
    written = WriteTime(stream, time.part, time.minutes, time.hours);
  }
  return written;
}

bool ReadProfileHead(CUtilsStream* stream, size_t levelCount, ProfileHead* head) {
  ProfileHead& h = *head;
  // The head is filled as the reading goes, so false can leave it partly changed. The click count
  // and the three text numbers are taken as they come, without a range test.
  return ReadLevelIndex(stream, levelCount, &h.currentLevel) && ReadLevelIndex(stream, levelCount, &h.pendingLevel) &&
         ReadRecordInt(stream, &h.pendingStage) && h.pendingStage >= -1 &&
         ReadFiniteFloat(stream, &h.wrongClickTime) && ReadSaveByte(stream, &h.wrongClickCount) &&
         ReadFiniteFloat(stream, &h.cameraZoom) && (h.cameraZoom == -1.0f || h.cameraZoom > 0.0f) &&
         ReadFiniteFloat(stream, &h.cameraX) && ReadFiniteFloat(stream, &h.cameraY) &&
         ReadRecordInt(stream, &h.objectiveText) && ReadRecordInt(stream, &h.waitingText) &&
         ReadRecordInt(stream, &h.inGameText);
}

bool WriteProfileHead(CUtilsStream* stream, const ProfileHead& head) {
  const ProfileHead& h = head;
  // Nothing is checked here, so a value outside the ranges of ReadProfileHead is written and makes
  // the whole head fail when it is read back.
  return WriteInt(stream, h.currentLevel) && WriteInt(stream, h.pendingLevel) &&
         WriteInt(stream, h.pendingStage) && WriteRecordFloat(stream, h.wrongClickTime) &&
         WriteSaveByte(stream, h.wrongClickCount) && WriteRecordFloat(stream, h.cameraZoom) &&
         WriteRecordFloat(stream, h.cameraX) && WriteRecordFloat(stream, h.cameraY) &&
         WriteInt(stream, h.objectiveText) && WriteInt(stream, h.waitingText) &&
         WriteInt(stream, h.inGameText);
}
