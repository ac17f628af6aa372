#pragma once
// The texts of the scoreboard's two requests: the account (set_user) and one profile's level
// times (set_score), every value percent-encoded and the score request signed.
#include <cstddef>
#include <cstdint>

#include "Pelago/ProfileRecord.h"

constexpr size_t kAccountRequestUnits = 260;
constexpr size_t kScoreRequestUnits = 4096;

// The account as it was typed, and the server it is sent to.
struct ScoreboardAccount {
  const char16_t* server;
  const char16_t* login;
  const char16_t* password;
  const char16_t* email;
};

// What a score request says of the game.
struct ScoreboardGame {
  const char16_t* platform;
  const char16_t* appName;
  int32_t version;
  size_t levelCount;
};

// False, out empty, when the request does not fit in capacity units.
bool BuildAccountRequest(const ScoreboardAccount& account, char16_t* out, size_t capacity);
// The record's level times in whole seconds ("none" as 0), one "story" mode per level, its
// completion stamp and the signature of all that; record.levelTimes holds game.levelCount
// entries. False, out empty, when the request does not fit in capacity units.
bool BuildScoreRequest(const ScoreboardAccount& account, const ScoreboardGame& game, const ProfileRecord& record,
                       char16_t* out, size_t capacity);
