#pragma once
// The profile file's own fields: the version and counts that tie a save to the game's data, the
// profile record with its level times, and the head of the saved game (levels, wrong clicks,
// camera, popup texts). The components' blocks follow the head and are their owners' business.
// Every reader checks what it reads, so a damaged file is refused rather than half applied.
#include <cstddef>
#include <cstdint>

#include "Pelago/ProfileRecord.h"

class CUtilsStream;

constexpr uint16_t kProfileVersion = 101;
// Thirtieths of a second in a minute.
constexpr float kTimeUnitsPerMinute = 1800.0f;

// What a save must agree with: the game's level and panel counts and its data totals.
struct ProfileCounts {
  int32_t levels;
  int32_t panels;
  int32_t elements;
  int32_t params;
};

// Which check of the file's start refused it.
enum class ProfileStartCheck { kMatches, kVersion, kLevels, kPanels, kElements, kParams };

struct ProfileHead {
  int32_t currentLevel;
  int32_t pendingLevel;
  int32_t pendingStage;
  float wrongClickTime;
  uint8_t wrongClickCount;
  float cameraZoom;
  float cameraX, cameraY;
  int32_t objectiveText;
  int32_t waitingText;  // -1: none
  int32_t inGameText;
};

bool IsNoTime(float part, uint8_t minutes, uint8_t hours);
void SetNoTime(float* part, uint8_t* minutes, uint8_t* hours);
// "none", or a finite part in [0, 1800] with at most 60 minutes.
bool IsSavedTimeValid(float part, uint8_t minutes, uint8_t hours);
// The whole seconds of a time's part: trunc(part / 30) for a finite part in [0, 1800], else 0.
int32_t TimePartSeconds(float part);
// Adds units to the time; "none" counts from 0, minutes carry into hours, hours stop at 255. A
// count that is not finite and positive adds nothing.
void AddTimeUnits(float* part, uint8_t* minutes, uint8_t* hours, float units);

// Version and counts; a short read counts as a mismatch of the field it stopped in.
ProfileStartCheck ReadProfileStart(CUtilsStream* stream, const ProfileCounts& expected);
// The record's fields and levelCount level times into *record, whose levelTimes holds levelCount
// entries. False, with *record partly written, for a short read or a value no save holds; the
// caller reads into a scratch record.
bool ReadProfileRecord(CUtilsStream* stream, size_t levelCount, ProfileRecord* record);
// Version, counts, record and level times.
bool WriteProfileStart(CUtilsStream* stream, const ProfileCounts& counts, const ProfileRecord& record);

// False for a short read or a value out of range (levels -1 or below levelCount, pending stage
// -1 or more, floats finite, zoom -1 or above 0).
bool ReadProfileHead(CUtilsStream* stream, size_t levelCount, ProfileHead* head);
bool WriteProfileHead(CUtilsStream* stream, const ProfileHead& head);
