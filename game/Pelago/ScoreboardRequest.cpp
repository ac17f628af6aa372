/*
 * Builds the two scoreboard requests piece by piece in the caller's buffer. A shared length marks
 * the end of the text; every append moves it on, and the first that does not fit stops the rest
 * through the && chains. A failed build ends in Refuse, so no cut-off request is left behind. The
 * score request is signed last, over all the text before it.
 */
#include "Pelago/ScoreboardRequest.h"

#include "Pelago/PercentEncoding.h"
#include "Pelago/ProfileFile.h"
#include "Pelago/ScoreSignature.h"
#include "TarnelUtils/UtilsFormat.h"

namespace {

constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kMinutesPerHour = 60;

// Appends the formatted text at out[*length]; false when it does not fit.
template <typename... Args>
bool Append(char16_t* out, size_t capacity, size_t* length, const char16_t* format, const Args&... args) {
  // Keeps the subtraction below from wrapping around when the buffer is full or has no room at
  // all.
  if (*length >= capacity) return false;
  const int written = StringPrintf(out + *length, capacity - *length, format, args...);
  if (written < 0) return false;
  *length += static_cast<size_t>(written);
  return true;
}

// The text of the format, then the encoded value.
bool AppendField(char16_t* out, size_t capacity, size_t* length, const char16_t* name, const char16_t* value) {
  // The name serves as the format itself, so it must hold no percent sign; the value is never used
  // as a format.
  return Append(out, capacity, length, name) && AppendPercentEncoded(value, out, capacity, length);
}

// Whole seconds of a level's time; "none" counts 0, and 64 bits hold any hours and minutes.
int64_t LevelSeconds(const LevelTime& time) {
  if (IsNoTime(time.part, time.minutes, time.hours)) return 0;
  // With 1 hour, 2 minutes and 5 seconds from the part, this is 5 + 60 * (2 + 60 * 1) = 3725.
  return TimePartSeconds(time.part) +
         kSecondsPerMinute * (static_cast<int64_t>(time.minutes) + kMinutesPerHour * static_cast<int64_t>(time.hours));
}

bool Refuse(char16_t* out, size_t capacity) {
  // With a capacity of 0 there is no unit to write, not even the terminator.
  if (capacity > 0) out[0] = 0;
  return false;
}

}  // namespace

bool BuildAccountRequest(const ScoreboardAccount& account, char16_t* out, size_t capacity) {
  size_t length = 0;
  const bool fits = Append(out, capacity, &length, u"%s?action=set_user", account.server) &&
                    AppendField(out, capacity, &length, u"&login=", account.login) &&
                    AppendField(out, capacity, &length, u"&password=", account.password) &&
                    AppendField(out, capacity, &length, u"&email=", account.email);
  return fits || Refuse(out, capacity);
}

bool BuildScoreRequest(const ScoreboardAccount& account, const ScoreboardGame& game, const ProfileRecord& record,
                       char16_t* out, size_t capacity) {
  size_t length = 0;
  bool fits = Append(out, capacity, &length, u"%s?action=set_score", account.server) &&
              AppendField(out, capacity, &length, u"&login=", account.login) &&
              AppendField(out, capacity, &length, u"&password=", account.password) &&
              Append(out, capacity, &length, u"&plateforme=%s", game.platform) &&
              AppendField(out, capacity, &length, u"&jeu=", game.appName) &&
              Append(out, capacity, &length, u"&version=%d", game.version);
  for (size_t i = 0; fits && i < game.levelCount; ++i) {
    // Levels are numbered from 1 in the request, so levelTimes[0] goes out as score1.
    fits = Append(out, capacity, &length, u"&score%d=%d", i + 1, LevelSeconds(record.levelTimes[i]));
  }
  // A loop of its own puts all modes after all scores; the signature covers the text in exactly
  // this order.
  for (size_t i = 0; fits && i < game.levelCount; ++i) fits = Append(out, capacity, &length, u"&mode%d=story", i + 1);
  fits = fits && Append(out, capacity, &length, u"&date=%04d-%02d-%02d_%02d%02d%02d", record.stampYear,
                        record.stampMonth, record.stampDay, record.stampHour, record.stampMinute, record.stampSecond);
  char16_t signature[kScoreSignatureDigits + 1];
  // The signature is taken before the crc field is added, so it does not cover itself. A text that
  // fits in kScoreRequestUnits has at most 4095 characters, which is just what SignScoreRequest
  // accepts.
  fits = fits && SignScoreRequest(out, length, signature) && Append(out, capacity, &length, u"&crc=%s", signature);
  return fits || Refuse(out, capacity);
}
