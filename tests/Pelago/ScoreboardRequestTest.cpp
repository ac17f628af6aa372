// The scoreboard's request texts without a world: every value percent-encoded, the level times in
// whole seconds, the signature recomputed with libmd from the build's prefix, and the addresses a
// request may go to.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "ExpectedSignature.h"
#include "Pelago/PercentEncoding.h"
#include "Pelago/ScoreboardAddress.h"
#include "Pelago/ScoreboardRequest.h"
#include "support/Text16.h"

namespace {

using test::ToUtf8;

LevelTime Time(float part, uint8_t minutes, uint8_t hours) { return {part, minutes, hours}; }
// The mark for a level without a time is defined by its bit pattern, so the bits are taken over as
// they are; a numeric conversion would give another float.
const LevelTime kNone = Time(std::bit_cast<float>(kNoTimePartBits), kNoTimeUnits, kNoTimeUnits);

TEST(PercentEncoding, EncodesEveryByteButTheUnreservedOnesAsUpperCaseHex) {
  struct Case {
    std::u16string value;
    std::string expected;
  } cases[] = {
      {u"a b", "a%20b"},
      {u"x+y@z.org", "x%2By%40z.org"},
      {u"AZaz09-._~", "AZaz09-._~"},
      {u"&=?#%/", "%26%3D%3F%23%25%2F"},
      {u"\u00e9\u20ac", "%C3%A9%E2%82%AC"},
      {u"", ""},
  };
  for (const Case& c : cases) {
    // The buffer already holds "k=" and length starts at 2, which shows that the text is appended
    // behind what is there and that length moves on by the units added. A character outside ASCII
    // gives one escape for each of its UTF-8 bytes, so the euro sign becomes three.
    char16_t out[64] = u"k=";
    size_t length = 2;
    EXPECT_TRUE(AppendPercentEncoded(c.value.c_str(), out, 64, &length)) << c.expected;
    EXPECT_EQ(ToUtf8(out), "k=" + c.expected);
    EXPECT_EQ(length, 2 + c.expected.size());
  }
  // "a%20b" and its terminator need six units: with five the text stays as it was.
  char16_t small[8] = u"k=";
  size_t length = 2;
  // The capacity is that of the whole buffer, with "k=" included: 2 + 5 + 1 for the terminator
  // makes 8. Six is therefore refused with nothing written, and eight just fits.
  EXPECT_FALSE(AppendPercentEncoded(u"a b", small, 6, &length));
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(ToUtf8(small), "k=");
  EXPECT_TRUE(AppendPercentEncoded(u"a b", small, 8, &length));
}

TEST(ScoreboardAddress, OnlyHttpsOrLoopbackHttpInPrintableAscii) {
  struct Case {
    const char16_t* request;
    bool allowed;
  } cases[] = {
      {u"https://scores.example.org/s.php?action=set_user", true},
      {u"http://127.0.0.1:8080/s.php?action=set_user", true},
      {u"http://127.0.0.1/s.php", true},
      {u"http://127.0.0.1?action=set_user", true},
      {u"http://scores.example.org/s.php?action=set_user", false},
      {u"http://localhost:8080/s.php", false},
      {u"http://127.0.0.1.example.org/s.php", false},
      {u"http://127.0.0.1@example.org/s.php", false},
      {u"http://127.0.0.1:/s.php", false},
      {u"http://127.0.0.1:80x/s.php", false},
      {u"HTTPS://scores.example.org/", false},
      {u"https://", false},
      {u"ftp://scores.example.org/", false},
      {u"?action=set_user&login=ann", false},
      {u"", false},
      {u"https://scores.example.org/s.php?a=b c", false},
      {u"https://scores.example.org/s.php?a=\u00e9", false},
      {u"https://scores.example.org/\r\nHost: x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllowedScoreboardRequest(c.request), c.allowed) << ToUtf8(c.request);
}

TEST(ScoreboardRequest, AccountRequestEncodesEveryValueAndRefusesWhatDoesNotFit) {
  const ScoreboardAccount account{u"https://scores.example.org/s.php", u"Ann", u"a b", u"x+y@z.org"};
  char16_t out[kAccountRequestUnits];
  ASSERT_TRUE(BuildAccountRequest(account, out, kAccountRequestUnits));
  EXPECT_EQ(ToUtf8(out), "https://scores.example.org/s.php?action=set_user&login=Ann&password=a%20b&email=x%2By%40z.org");

  // A server address that leaves no room for the values.
  const std::u16string longServer = u"https://scores.example.org/" + std::u16string(200, u'p');
  const ScoreboardAccount tooLong{longServer.c_str(), u"Ann", u"a b", u"x+y@z.org"};
  EXPECT_FALSE(BuildAccountRequest(tooLong, out, kAccountRequestUnits));
  // The buffer still held the request built above, so this shows that a refusal empties it and no
  // earlier request can be sent by mistake.
  EXPECT_EQ(out[0], 0);
}

TEST(ScoreboardRequest, ScoreRequestCarriesSecondsModesDateAndTheSignatureOfWhatPrecedesIt) {
  const ScoreboardAccount account{u"https://scores.example.org/s.php", u"Ann", u"p w", u"unused@z.org"};
  // The first time is 3600 + 120 + 59 = 3779 seconds: a part of 1799 at 30 to the second is 59.97,
  // cut to 59. In the same way 45 gives 1, and the level without a time is sent as 0.
  std::vector<LevelTime> times = {Time(1799.0f, 2, 1), kNone, Time(45.0f, 0, 0)};
  ProfileRecord record{};
  record.completed = 1;
  record.stampYear = 2026;
  record.stampMonth = 3;
  record.stampDay = 7;
  record.stampHour = 9;
  record.stampMinute = 5;
  record.stampSecond = 1;
  // The record only points at the times, so the vector must stay alive and unresized until the
  // last request is built.
  record.levelTimes = times.data();
  const ScoreboardGame game{u"WIN32", u"Pelago Deluxe", 4, times.size()};
  std::vector<char16_t> out(kScoreRequestUnits);
  ASSERT_TRUE(BuildScoreRequest(account, game, record, out.data(), out.size()));
  const std::string request = ToUtf8(out.data());
  const std::string signedPart =
      "https://scores.example.org/s.php?action=set_score&login=Ann&password=p%20w&plateforme=WIN32"
      "&jeu=Pelago%20Deluxe&version=4&score1=3779&score2=0&score3=1&mode1=story&mode2=story&mode3=story"
      "&date=2026-03-07_090501";
  // The signature covers everything before "&crc=", server address included, and the values in
  // their encoded form.
  EXPECT_EQ(request, signedPart + "&crc=" + pelago_test::ExpectedSignature(signedPart));

  // Without levels: no score and no mode pairs.
  const ScoreboardGame noLevels{u"WIN32", u"Pelago", 0, 0};
  ASSERT_TRUE(BuildScoreRequest(account, noLevels, record, out.data(), out.size()));
  const std::string bare = ToUtf8(out.data());
  const std::string bareSigned =
      "https://scores.example.org/s.php?action=set_score&login=Ann&password=p%20w&plateforme=WIN32&jeu=Pelago"
      "&version=0&date=2026-03-07_090501";
  EXPECT_EQ(bare, bareSigned + "&crc=" + pelago_test::ExpectedSignature(bareSigned));

  // The signature needs its 37 units behind the text: a request that leaves fewer is refused.
  const size_t room = bare.size() + 1;
  EXPECT_TRUE(BuildScoreRequest(account, noLevels, record, out.data(), room));
  EXPECT_FALSE(BuildScoreRequest(account, noLevels, record, out.data(), room - 1));
  EXPECT_EQ(out[0], 0);
  // The server address alone is longer than the buffer here, so the request is refused before any
  // signature could matter.
  const std::u16string longServer = u"https://scores.example.org/" + std::u16string(kScoreRequestUnits, u'p');
  const ScoreboardAccount tooLong{longServer.c_str(), u"Ann", u"p w", u""};
  EXPECT_FALSE(BuildScoreRequest(tooLong, noLevels, record, out.data(), out.size()));
}

}  // namespace
