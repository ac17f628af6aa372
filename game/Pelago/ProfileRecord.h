#pragma once
// What the game keeps of each profile slot in memory: progress, completion stamp, play and best
// times, the time spent in each level and the profile's option bytes.
#include <cstddef>
#include <cstdint>

// Times count thirtieths of a second within the running minute, then whole minutes and hours.
struct LevelTime {
  float part;
  uint8_t minutes;
  uint8_t hours;
};

// A time that was never set: the largest finite float and 255 minutes and hours.
constexpr uint32_t kNoTimePartBits = 0x7F7FFFFF;
constexpr uint8_t kNoTimeUnits = 255;

constexpr size_t kProfileSlots = 3;
constexpr size_t kProfileOptionBytes = 9;
constexpr size_t kProfileTimeTextUnits = 32;

struct ProfileRecord {
  uint8_t started;
  uint8_t completed;
  uint8_t scoreSent;
  uint8_t stampHour, stampMinute, stampSecond;
  uint16_t stampYear;
  uint8_t stampMonth, stampDay;
  uint8_t stamped;
  float playTimePart;
  uint8_t playMinutes, playHours;
  float bestTimePart;
  uint8_t bestMinutes, bestHours;
  LevelTime* levelTimes;  // one per level, owned by the record
  char16_t timeText[kProfileTimeTextUnits];
  uint8_t options[kProfileOptionBytes];
};

// A slot holds a game once it was started or finished.
inline bool ProfileInUse(const ProfileRecord& record) { return record.started != 0 || record.completed != 0; }
