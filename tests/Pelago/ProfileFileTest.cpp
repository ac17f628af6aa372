// The profile file's record and head: round trips, the values a damaged save may hold, and the
// counting of play time.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Pelago/ProfileFile.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace pelago_test {
namespace {

constexpr size_t kLevels = 3;
// The counts a reader must find in the file's start, in the order levels, panels, elements,
// params. The start tests below use values one off from these.
constexpr ProfileCounts kCounts = {static_cast<int32_t>(kLevels), 2, 40, 7};
// Offsets in the file.
constexpr size_t kAtPlayPart = 21;
constexpr size_t kAtPlayMinutes = 25;
constexpr size_t kAtOptionCount = 41;
constexpr size_t kAtOptions = 45;
// Each level time takes six bytes: a four-byte part, then minutes and hours. With nine option
// bytes and three levels the record ends at 45 + 9 + 18 = 72, where the head begins.
constexpr size_t kRecordBytes = kAtOptions + kProfileOptionBytes + 6 * kLevels;
constexpr size_t kAtCurrentLevel = kRecordBytes;
constexpr size_t kAtPendingStage = kRecordBytes + 8;
constexpr size_t kAtZoom = kRecordBytes + 17;
// Ten four-byte values and the one-byte wrong click count at 16, which is why the zoom sits at 17.
constexpr size_t kHeadBytes = 41;

// Holds the level times that a ProfileRecord only points to, so it must outlive the record that
// uses it.
struct Times {
  LevelTime levels[kLevels];
};

// The returned record points into times. The best time is left at "none" so that this special
// value makes the round trip too.
ProfileRecord SampleRecord(Times* times) {
  ProfileRecord record = {};
  record.started = 1;
  record.stampYear = 2024;
  record.stamped = 1;
  // A minute is 1800 units of the part and a second is 30, so this play time is 1 hour, 12 minutes
  // and 30 seconds.
  record.playTimePart = 900.0f;
  record.playMinutes = 12;
  record.playHours = 1;
  SetNoTime(&record.bestTimePart, &record.bestMinutes, &record.bestHours);
  for (size_t i = 0; i < kLevels; ++i) times->levels[i] = {static_cast<float>(i * 30), static_cast<uint8_t>(i), 0};
  record.levelTimes = times->levels;
  // Counting from 1 makes each option byte different and nonzero, so a lost or shifted byte shows.
  for (size_t i = 0; i < kProfileOptionBytes; ++i) record.options[i] = static_cast<uint8_t>(i + 1);
  return record;
}

// Current level 1 is below kLevels and the zoom of -1 is one the reader accepts, so the undamaged
// file is read in full.
constexpr ProfileHead kHead = {1, -1, 2, 60.0f, 1, -1.0f, 12.5f, -3.0f, 4, -1, 7};

// Start and record are written by one call, the head by a second one that carries on at the same
// stream position. The checks are EXPECTs because gtest's ASSERTs cannot be used in a function
// that returns a value.
std::vector<uint8_t> SampleFile() {
  std::vector<uint8_t> bytes(kRecordBytes + kHeadBytes);
  Times times;
  const ProfileRecord record = SampleRecord(&times);
  CUtilsStream_Memory stream(kStreamWrite, bytes.data(), bytes.size());
  EXPECT_TRUE(Succeeded(stream.Open()));
  EXPECT_TRUE(WriteProfileStart(&stream, kCounts, record));
  EXPECT_TRUE(WriteProfileHead(&stream, kHead));
  // Ties the offsets above to the real format: a field added to the writer or dropped from it
  // fails here.
  EXPECT_EQ(stream.Tell(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// Copied with memcpy because offsets such as 21 and 25 are not aligned for a four-byte value.
void Set32(std::vector<uint8_t>* bytes, size_t at, uint32_t value) { std::memcpy(bytes->data() + at, &value, 4); }
void SetFloat(std::vector<uint8_t>* bytes, size_t at, float value) { Set32(bytes, at, std::bit_cast<uint32_t>(value)); }

// The whole file read: start, record, head. False at the first refusal.
bool ReadAll(const std::vector<uint8_t>& bytes, ProfileRecord* record, ProfileHead* head) {
  // The three reads share one stream, each starting where the one before stopped, so their order
  // is fixed. The caller must have pointed record->levelTimes at room for kLevels entries.
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  if (Failed(stream.Open())) return false;
  return ReadProfileStart(&stream, kCounts) == ProfileStartCheck::kMatches &&
         ReadProfileRecord(&stream, kLevels, record) && ReadProfileHead(&stream, kLevels, head);
}

TEST(ProfileFile, RecordAndHeadReadBackAsWritten) {
  const std::vector<uint8_t> bytes = SampleFile();
  Times read = {};
  ProfileRecord record = {};
  record.levelTimes = read.levels;
  ProfileHead head = {};
  ASSERT_TRUE(ReadAll(bytes, &record, &head));
  Times sampleTimes;
  const ProfileRecord sample = SampleRecord(&sampleTimes);
  EXPECT_EQ(record.started, 1);
  EXPECT_EQ(record.stampYear, 2024);
  EXPECT_EQ(record.playTimePart, 900.0f);
  EXPECT_EQ(record.playHours, 1);
  EXPECT_TRUE(IsNoTime(record.bestTimePart, record.bestMinutes, record.bestHours));
  EXPECT_EQ(std::memcmp(record.options, sample.options, kProfileOptionBytes), 0);
  EXPECT_EQ(read.levels[2].part, 60.0f);
  EXPECT_EQ(read.levels[2].minutes, 2);
  EXPECT_EQ(head.currentLevel, 1);
  EXPECT_EQ(head.pendingStage, 2);
  EXPECT_EQ(head.cameraY, -3.0f);
  EXPECT_EQ(head.inGameText, 7);

  // Written again, the bytes are the same.
  std::vector<uint8_t> again(bytes.size());
  // Comparing the whole output also covers the fields that have no check of their own above.
  CUtilsStream_Memory stream(kStreamWrite, again.data(), again.size());
  ASSERT_TRUE(Succeeded(stream.Open()));
  ASSERT_TRUE(WriteProfileStart(&stream, kCounts, record));
  ASSERT_TRUE(WriteProfileHead(&stream, head));
  EXPECT_EQ(again, bytes);
}

TEST(ProfileFile, EveryPrefixIsRefused) {
  const std::vector<uint8_t> bytes = SampleFile();
  // Lengths run from 0 to 112 of the file's 113 bytes, so the longest prefix lacks just the last
  // byte of the head.
  for (size_t length = 0; length < bytes.size(); ++length) {
    Times read = {};
    ProfileRecord record = {};
    record.levelTimes = read.levels;
    ProfileHead head = {};
    EXPECT_FALSE(ReadAll(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length), &record, &head)) << length;
  }
}

TEST(ProfileFile, EachStartFieldNamesItsRefusal) {
  const struct {
    size_t at;
    uint32_t value;
    ProfileStartCheck check;
  } cases[] = {{0, 100, ProfileStartCheck::kVersion}, {2, 4, ProfileStartCheck::kLevels},
               {6, 3, ProfileStartCheck::kPanels},    {10, 39, ProfileStartCheck::kElements},
               {14, 8, ProfileStartCheck::kParams}};
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = SampleFile();
    // The version has only two bytes before the level count at 2, so a 32-bit write here would
    // damage the level count as well.
    if (c.at == 0) {
      bytes[0] = static_cast<uint8_t>(c.value);
    } else {
      Set32(&bytes, c.at, c.value);
    }
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    ASSERT_TRUE(Succeeded(stream.Open()));
    EXPECT_EQ(ReadProfileStart(&stream, kCounts), c.check) << c.at;
    // Cut short inside the field, it is refused by the same check.
    CUtilsStream_Memory cut(kStreamRead, bytes.data(), c.at + 1);
    ASSERT_TRUE(Succeeded(cut.Open()));
    // For the panels at 6 the stream holds 7 bytes: version and level count still pass, and the
    // read fails inside the panel count.
    EXPECT_EQ(ReadProfileStart(&cut, kCounts), c.check) << c.at;
  }
}

// One change to a good file, and whether ReadAll should still accept the result.
struct DamageCase {
  const char* name;
  void (*damage)(std::vector<uint8_t>*);
  bool read;
};

// Many cases sit in pairs at the edge of a range: 60 minutes are read but 61 refused, and level -1
// (none) is read but -2 and 3, one past the last, are refused. A part of 1800, a full minute, is
// still read. The level time damaged is that of level 1, six bytes past the start of the times.
const DamageCase kDamageCases[] = {
    {"OptionCountNegative", [](std::vector<uint8_t>* b) { Set32(b, kAtOptionCount, static_cast<uint32_t>(-1)); }, false},
    {"OptionCountHuge", [](std::vector<uint8_t>* b) { Set32(b, kAtOptionCount, 0x7FFFFFFF); }, false},
    {"PlayPartNaN", [](std::vector<uint8_t>* b) { SetFloat(b, kAtPlayPart, std::nanf("")); }, false},
    {"PlayPartNegative", [](std::vector<uint8_t>* b) { SetFloat(b, kAtPlayPart, -1.0f); }, false},
    {"PlayPartHuge", [](std::vector<uint8_t>* b) { SetFloat(b, kAtPlayPart, 1e30f); }, false},
    {"PlayPartMinute", [](std::vector<uint8_t>* b) { SetFloat(b, kAtPlayPart, 1800.0f); }, true},
    {"PlayMinutes61", [](std::vector<uint8_t>* b) { (*b)[kAtPlayMinutes] = 61; }, false},
    {"PlayMinutes60", [](std::vector<uint8_t>* b) { (*b)[kAtPlayMinutes] = 60; }, true},
    {"LevelTimeNaN", [](std::vector<uint8_t>* b) { SetFloat(b, kAtOptions + kProfileOptionBytes + 6, std::nanf("")); },
     false},
    {"CurrentLevelCount", [](std::vector<uint8_t>* b) { Set32(b, kAtCurrentLevel, kLevels); }, false},
    {"CurrentLevelMinus2", [](std::vector<uint8_t>* b) { Set32(b, kAtCurrentLevel, static_cast<uint32_t>(-2)); }, false},
    {"CurrentLevelNone", [](std::vector<uint8_t>* b) { Set32(b, kAtCurrentLevel, static_cast<uint32_t>(-1)); }, true},
    {"PendingStageMinus2", [](std::vector<uint8_t>* b) { Set32(b, kAtPendingStage, static_cast<uint32_t>(-2)); }, false},
    {"ZoomZero", [](std::vector<uint8_t>* b) { SetFloat(b, kAtZoom, 0.0f); }, false},
    {"ZoomInfinite", [](std::vector<uint8_t>* b) { SetFloat(b, kAtZoom, std::numeric_limits<float>::infinity()); },
     false},
    {"ZoomPositive", [](std::vector<uint8_t>* b) { SetFloat(b, kAtZoom, 0.5f); }, true},
    {"WrongClickTimeNaN", [](std::vector<uint8_t>* b) { SetFloat(b, kAtCurrentLevel + 12, std::nanf("")); }, false},
};

// gtest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class ProfileFileDamage : public ::testing::TestWithParam<DamageCase> {};

// Every case starts from a fresh good file, so a refusal can only come from the one damaged value.
TEST_P(ProfileFileDamage, IsReadOrRefused) {
  std::vector<uint8_t> bytes = SampleFile();
  GetParam().damage(&bytes);
  Times read = {};
  ProfileRecord record = {};
  record.levelTimes = read.levels;
  ProfileHead head = {};
  EXPECT_EQ(ReadAll(bytes, &record, &head), GetParam().read);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileFileDamage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// n other than 9: the first nine bytes are kept, the rest skipped; fewer leave zeros.
TEST(ProfileFile, OptionCountOtherThanNine) {
  for (const uint32_t count : {12u, 4u, 0u}) {
    const std::vector<uint8_t> sample = SampleFile();
    std::vector<uint8_t> bytes(sample.begin(), sample.begin() + kAtOptions);
    Set32(&bytes, kAtOptionCount, count);
    for (uint32_t i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(0x40 + i));
    // The level times and the head follow directly after the count bytes. With 12, the values 0x40
    // to 0x48 are kept and 0x49 to 0x4B skipped; with 4, the last five options are 0.
    bytes.insert(bytes.end(), sample.begin() + kAtOptions + kProfileOptionBytes, sample.end());
    Times read = {};
    ProfileRecord record = {};
    record.levelTimes = read.levels;
    ProfileHead head = {};
    ASSERT_TRUE(ReadAll(bytes, &record, &head)) << count;
    for (uint32_t i = 0; i < kProfileOptionBytes; ++i) {
      EXPECT_EQ(record.options[i], i < count ? 0x40 + i : 0) << count << " " << i;
    }
    // Right only if the reader moved on by the count in the file and not by nine.
    EXPECT_EQ(read.levels[2].minutes, 2) << count;
  }
}

struct TimeCase {
  const char* name;
  LevelTime start;
  float units;
  LevelTime end;
};

// The part carries into minutes at 1800: 1790 + 20 gives one minute more and 10 left. Minutes
// carry into hours only above 60, so 59 + 1 stays 60, while 60 + 1 becomes 1 hour and 1 minute.
// 1e9 units are over 9000 hours, more than the 255 a byte holds, so the time stops at 255 hours
// and 60 minutes.
TEST(ProfileFile, AddTimeUnits) {
  const float none = std::bit_cast<float>(kNoTimePartBits);
  const TimeCase cases[] = {
      {"OneMinute", {0.0f, 0, 0}, 1800.0f, {0.0f, 1, 0}},
      {"IntoTheMinute", {1790.0f, 3, 0}, 20.0f, {10.0f, 4, 0}},
      {"SixtyMinutesStay", {0.0f, 59, 0}, 1800.0f, {0.0f, 60, 0}},
      {"SixtyOneMinutes", {0.0f, 60, 0}, 1800.0f, {0.0f, 1, 1}},
      {"NoneCountsFromZero", {none, 255, 255}, 30.0f, {30.0f, 0, 0}},
      {"HugeFactorSaturates", {0.0f, 0, 0}, 1e9f, {0.0f, 60, 255}},
      {"AtTheTopStays", {0.0f, 60, 255}, 3600.0f, {0.0f, 60, 255}},
      {"NaNAddsNothing", {5.0f, 1, 2}, std::nanf(""), {5.0f, 1, 2}},
  };
  for (const TimeCase& c : cases) {
    LevelTime time = c.start;
    AddTimeUnits(&time.part, &time.minutes, &time.hours, c.units);
    EXPECT_EQ(time.minutes, c.end.minutes) << c.name;
    EXPECT_EQ(time.hours, c.end.hours) << c.name;
    // At the top the part left over is not fixed by this test; it only has to pass the validity
    // check below.
    if (c.end.hours != 255) {
      EXPECT_FLOAT_EQ(time.part, c.end.part) << c.name;
    }
    EXPECT_TRUE(IsSavedTimeValid(time.part, time.minutes, time.hours)) << c.name;
  }
}

// The part is divided by 30 and cut, not rounded: 59.9 gives 1 and 1799 gives 59. A full minute's
// part gives 60.
TEST(ProfileFile, TimePartSeconds) {
  EXPECT_EQ(TimePartSeconds(0.0f), 0);
  EXPECT_EQ(TimePartSeconds(59.9f), 1);
  EXPECT_EQ(TimePartSeconds(1799.0f), 59);
  EXPECT_EQ(TimePartSeconds(1800.0f), 60);
  // Negative, huge, NaN and "none" parts give 0; converting such a float to an integer directly
  // could be undefined.
  for (const float bad : {-1.0f, 1e30f, std::nanf(""), std::bit_cast<float>(kNoTimePartBits)}) {
    EXPECT_EQ(TimePartSeconds(bad), 0) << bad;
  }
}

}  // namespace
}  // namespace pelago_test
