/*
 * Checks the parameter stores by comparing what their getters return and write with fixed
 * expectations. A text of sections and KEY=value lines goes in, and Describe folds the answers for
 * one key into a single string, so that one table row covers the getters from bool to path. The
 * first tests hand the text straight to the base store; later ones bring it in through a copied
 * block, a file and an archive entry, where a scrambled text has to be unscrambled before it is
 * searched. Tests that make an allocation fail arm a global switch and disarm it again before they
 * go on.
 */
#include "TarnelUtils/UtilsParameters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParameters_File.h"
#include "TarnelUtils/UtilsParameters_Packer.h"
#include "TarnelUtils/UtilsParameters_Static.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

using namespace std::string_literals;

// One text for the format's rules: mixed line ends, comments, blanks inside names, a duplicated
// section, an indented header, a NUL line end, a key before the first header and a last line
// without an end.
const std::string kFixture =
    "ORPHAN=1\r\n"
    "[WORLD]\r\n"
    "INT=42\r\n"
    "; COMMENTED=5\n"
    "// SLASHED=6\n"
    "NEG=-7\n"
    "BIG=99999999999\n"
    "SMALL=-99999999999\n"
    "WITHNOTE=1 ; note\n"
    "EMPTY=\n"
    "TRAIL=abc  \n"
    "MIXED=12abc\n"
    "SIGNS=+-5\n"
    "F O G_START = 2.5\r"
    "TWO=2\r"
    "KEY // note = 1\n"
    "SPACED=   x=y;//z\n"
    "TRUE=true\n"
    "BYTE=300\n"
    "SHORT=70000\n"
    "TAB\tKEY\t=\tv\n"
    "INT=43\n"
    "HEX8=0x1234ABcd\n"
    "HEXUP=FFFFFFFF\n"
    "HEXLOW=ffffffff\n"
    "HEXZERO=00000000\n"
    "HEXSHORT=FF\n"
    "HEXSHORTX=0xFF\n"
    "HEXLONG=123456789\n"
    "HEXBARE=0x\n"
    "  [INDENTED]\n"
    "AFTERINDENT=9\n"
    "[ S E C ]\n"
    "K=first\n"
    "[SEC]\n"
    "K=second\n"
    "ONLY2=x\n"
    "[Z]\0Z=1\0"s
    "[LAST]\n"
    "A=1\n"
    "NOEND=5";

const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }
// The stores take a signed 32-bit length, which is why a negative size is a case of its own
// further down.
int32_t Size(const std::string& text) { return static_cast<int32_t>(text.size()); }

// A result other than the two known codes shows up as "?" with its number, so an unexpected code
// is readable in the failure output.
std::string Code(TResult result) {
  return result == RESULT_OK ? "ok" : result == RESULT_FAILED ? "fail" : "?" + std::to_string(result);
}

// Every getter on one key, with defaults that no value of the fixture gives.
std::string Describe(CUtilsParametersBase& store, const char16_t* section, const char16_t* key) {
  // The order and the wording of the parts are fixed: kMissing, Digit and the table in the first
  // test spell out the same string, so a change here must be made there too.
  std::ostringstream s;
  // Asking with both defaults tells a real answer from a fallback: "0/1" means that each default
  // came back, while "0/0" and "1/1" mean that the value decided.
  s << "bool " << store.GetBool(section, key, false) << "/" << store.GetBool(section, key, true);
  // The byte is widened to int because a stream would print it as a character.
  s << " byte " << int{store.GetByte(section, key, 238)};
  s << " short " << store.GetShort(section, key, -1111);
  s << " int " << store.GetInt(section, key, -11111);
  // The stream stays in hexadecimal until it is switched back; without std::dec a later integer
  // would be printed in the wrong base.
  s << " hex " << std::hex << store.GetHex(section, key, 0xDEFA17) << std::dec;
  s << " float " << store.GetFloat(section, key, -0.25f);
  s << " double " << store.GetDouble(section, key, -0.5);
  // The buffer starts as "~", so a getter that leaves it alone shows '~' and cannot be mistaken
  // for one that wrote an empty string.
  char16_t text[32] = u"~";
  TResult result = store.GetString(section, key, u"def", text, 32);
  s << " string " << Code(result) << "'" << test::ToUtf8(text) << "'";
  char16_t path[32] = u"~";
  // The prefix "P/" is expected in front of the default as well as in front of a found value,
  // hence 'P/dp' for a missing key.
  result = store.GetPath(section, key, u"dp", path, 32, u"P/");
  s << " path " << Code(result) << "'" << test::ToUtf8(path) << "'";
  return s.str();
}

// A missing key gives the default from each getter. The two text getters report failure and still
// fill the buffer with their default.
const std::string kMissing =
    "bool 0/1 byte 238 short -1111 int -11111 hex defa17 float -0.25 double -0.5 string fail'def' path fail'P/dp'";

// The answers of a key whose value is a plain decimal number of one digit.
std::string Digit(int d) {
  // Works for 1 to 9 only. GetHex puts the digit in the top nibble, so 2 is expected as 20000000;
  // for 0 the stream would print a single "0" and GetBool would not give 1.
  const std::string n = std::to_string(d);
  return "bool 1/1 byte " + n + " short " + n + " int " + n + " hex " + n + "0000000 float " + n + " double " + n +
         " string ok'" + n + "' path ok'P/" + n + "'";
}

// Each row fixes one rule of the text format. INT occurs twice in WORLD and the first line, 42,
// wins. Blanks inside a key or a section name do not count, so "F O G_START" is found as FOG_START
// and "[ S E C ]" as SEC. Names are case-sensitive, and a last line without a line end is not
// found.
TEST(UtilsParameters, AnswersEveryGetterByTheTextsRules) {
  CUtilsParameters store(Bytes(kFixture), Size(kFixture));
  // In the hex column a character that is no hex digit still fills a nibble. The expected values
  // fit its code minus 'a' plus 10, with the low four bits kept: "true" has t = 29, r = 27, u = 30
  // and e = 14, which leaves d, b, e, e and gives dbee0000.
  struct Case {
    const char16_t* section;
    // The key is written without the blanks or tabs that the text has in it: TABKEY finds the line
    // that starts with "TAB\tKEY\t=".
    const char16_t* key;
    // The narrow getters show which bits they keep: 300 is 256 + 44, so the byte is 44, and 70000
    // - 65536 leaves the short 4464, whose low byte is 112. A value that the integer getters
    // refuse, such as "12abc", gives their defaults, while float and double still read the leading
    // 12.
    std::string expected;
  } cases[] = {
      {u"WORLD", u"INT",
       "bool 1/1 byte 42 short 42 int 42 hex 42000000 float 42 double 42 string ok'42' path ok'P/42'"},
      {u"WORLD", u"NEG",
       "bool 1/1 byte 249 short -7 int -7 hex 67000000 float -7 double -7 string ok'-7' path ok'P/-7'"},
      // Integers saturate to 32 bits before the narrow getters keep their low bits.
      {u"WORLD", u"BIG",
       "bool 1/1 byte 255 short -1 int 2147483647 hex 99999999 float 1e+11 double 1e+11 string ok'99999999999' "
       "path ok'P/99999999999'"},
      {u"WORLD", u"SMALL",
       "bool 1/1 byte 0 short 0 int -2147483648 hex 69999999 float -1e+11 double -1e+11 "
       "string ok'-99999999999' path ok'P/-99999999999'"},
      {u"WORLD", u"BYTE",
       "bool 1/1 byte 44 short 300 int 300 hex 30000000 float 300 double 300 string ok'300' path ok'P/300'"},
      {u"WORLD", u"SHORT",
       "bool 1/1 byte 112 short 4464 int 70000 hex 70000000 float 70000 double 70000 string ok'70000' "
       "path ok'P/70000'"},
      // A ";" after the "=" belongs to the value: the integer guard refuses it, GetBool reads 1.
      {u"WORLD", u"WITHNOTE",
       "bool 1/1 byte 238 short -1111 int -11111 hex 194978de float 1 double 1 string ok'1 ; note' "
       "path ok'P/1 ; note'"},
      {u"WORLD", u"EMPTY",
       "bool 0/1 byte 238 short -1111 int -11111 hex defa17 float -0.25 double -0.5 string ok'' path fail'P/dp'"},
      {u"WORLD", u"TRAIL",
       "bool 0/0 byte 238 short -1111 int -11111 hex abc99000 float 0 double 0 string ok'abc  ' "
       "path ok'P/abc  '"},
      {u"WORLD", u"MIXED",
       "bool 1/1 byte 238 short -1111 int -11111 hex 12abc000 float 12 double 12 string ok'12abc' "
       "path ok'P/12abc'"},
      {u"WORLD", u"SIGNS",
       "bool 0/0 byte 0 short 0 int 0 hex 46500000 float 0 double 0 string ok'+-5' path ok'P/+-5'"},
      {u"WORLD", u"FOG_START",
       "bool 1/1 byte 238 short -1111 int -11111 hex 27500000 float 2.5 double 2.5 string ok'2.5' "
       "path ok'P/2.5'"},
      {u"WORLD", u"TWO", Digit(2)},  // behind a CR line end
      {u"WORLD", u"SPACED",
       "bool 0/0 byte 238 short -1111 int -11111 hex 16248830 float 0 double 0 string ok'x=y;//z' "
       "path ok'P/x=y;//z'"},
      {u"WORLD", u"TRUE",
       "bool 0/0 byte 238 short -1111 int -11111 hex dbee0000 float 0 double 0 string ok'true' path ok'P/true'"},
      {u"WORLD", u"TABKEY",
       "bool 0/0 byte 238 short -1111 int -11111 hex f0000000 float 0 double 0 string ok'v' path ok'P/v'"},
      // An indented header does not end the section before it, yet opens its own.
      {u"WORLD", u"AFTERINDENT", Digit(9)},
      {u"INDENTED", u"AFTERINDENT", Digit(9)},
      {u"Z", u"Z", Digit(1)},
      {u"LAST", u"A", Digit(1)},
      {u"SEC", u"K",
       "bool 0/0 byte 238 short -1111 int -11111 hex f2bcd000 float 0 double 0 string ok'first' "
       "path ok'P/first'"},
      {u"SEC", u"ONLY2", kMissing},  // the second section of a name is never consulted
      {u"INDENTED", u"INT", kMissing},
      {u"WORLD", u"fog_start", kMissing},
      {u"world", u"INT", kMissing},
      {u"WORLD", u"COMMENTED", kMissing},
      {u"WORLD", u"SLASHED", kMissing},
      {u"WORLD", u"KEY", kMissing},
      {u"WORLD", u"ORPHAN", kMissing},
      {u"", u"ORPHAN", kMissing},
      {u"LAST", u"NOEND", kMissing},
      {u"NOSUCH", u"INT", kMissing},
  };
  for (const Case& c : cases) {
    // The section and key are added to the message because the loop runs through many rows and the
    // expected string does not name them.
    EXPECT_EQ(c.expected, Describe(store, c.section, c.key)) << test::ToUtf8(c.section) << "." << test::ToUtf8(c.key);
  }
}

// Digits fill the word from the left, so "FF" becomes FF000000 and not FF. A leading "0x" is
// skipped, a ninth digit is dropped (123456789 gives 12345678), and a bare "0x" counts as a value
// of 0. The default is used for the empty value.
TEST(UtilsParameters, GetHexPlacesDigitsFromTheTopNibbleAndStopsAtTheValuesEnd) {
  CUtilsParameters store(Bytes(kFixture), Size(kFixture));
  const struct {
    const char16_t* key;
    uint32_t expected;
  } cases[] = {
      {u"HEX8", 0x1234ABCDu},    {u"HEXUP", 0xFFFFFFFFu},      {u"HEXLOW", 0xFFFFFFFFu},
      {u"HEXZERO", 0u},          {u"HEXSHORT", 0xFF000000u},  {u"HEXSHORTX", 0xFF000000u},
      {u"HEXLONG", 0x12345678u}, {u"HEXBARE", 0u},            {u"EMPTY", 0xDEFA17u},
  };
  // The default 0xDEFA17 differs from the other results in the table, so a row can tell a parsed 0
  // from a fallback.
  for (const auto& c : cases) EXPECT_EQ(c.expected, store.GetHex(u"WORLD", c.key, 0xDEFA17)) << test::ToUtf8(c.key);
}

// The maximum counts the terminating NUL: "abc  " with 4 gives "abc", and "P/" plus the same value
// with 5 gives "P/ab". A maximum of 0 writes nothing, yet the result still says that the key was
// found.
TEST(UtilsParameters, CopiesIntoOutWithinMaxAndLeavesItAloneWhereTold) {
  CUtilsParameters store(Bytes(kFixture), Size(kFixture));
  const char16_t* const kString = u"<string>";  // marks the rows that call GetString
  const struct {
    const char16_t* key;
    // For a missing key, GetString turns a null default into an empty string. GetPath treats a
    // null or empty default differently: it fails and leaves the buffer as it was, even when a
    // prefix is given.
    const char16_t* defaultValue;
    size_t max;
    // Null means a path without a prefix. The kString pointer is a marker and is never passed on
    // as a prefix.
    const char16_t* prefix;
    TResult result;
    std::u16string out;
  } cases[] = {
      {u"TRAIL", u"def", 4, kString, RESULT_OK, u"abc"},
      {u"MISSING", nullptr, 8, kString, RESULT_FAILED, u""},
      {u"MISSING", u"default", 4, kString, RESULT_FAILED, u"def"},
      {u"INT", u"def", 0, kString, RESULT_OK, u"~~~~~~~"},
      {u"INT", u"dp", 8, nullptr, RESULT_OK, u"42"},
      {u"TRAIL", u"dp", 5, u"P/", RESULT_OK, u"P/ab"},
      {u"MISSING", u"dp", 8, nullptr, RESULT_FAILED, u"dp"},
      {u"MISSING", u"dp", 8, u"Data\\", RESULT_FAILED, u"Data\\dp"},
      {u"EMPTY", u"", 8, u"P/", RESULT_FAILED, u"~~~~~~~"},
      {u"EMPTY", nullptr, 8, u"P/", RESULT_FAILED, u"~~~~~~~"},
      {u"MISSING", u"", 8, nullptr, RESULT_FAILED, u"~~~~~~~"},
  };
  for (const auto& c : cases) {
    // Seven tildes and the NUL fill the array exactly, so a row that expects "~~~~~~~" proves that
    // the first character was not written.
    char16_t out[8] = u"~~~~~~~";
    // The marker is recognised by its address and not by its text, so rows must use kString
    // itself; an equal literal could have another address and would be taken for a path prefix.
    const TResult result = c.prefix == kString ? store.GetString(u"WORLD", c.key, c.defaultValue, out, c.max)
                                               : store.GetPath(u"WORLD", c.key, c.defaultValue, out, c.max, c.prefix);
    EXPECT_EQ(c.result, result) << test::ToUtf8(c.key);
    EXPECT_EQ(c.out, std::u16string(out)) << test::ToUtf8(c.key);
  }
}

// FindKey hands back three views of a hit: the raw line including its carriage return, a pointer
// to the "=" inside that line, and the value without the blank before it or the line end.
TEST(UtilsParameters, FindKeyGivesTheLineAndItsEqualsSign) {
  CUtilsParameters store(Bytes(kFixture), Size(kFixture));
  // Both buffers have the full line size, since the function gets no length for them.
  char16_t value[kParameterLineUnits];
  char16_t line[kParameterLineUnits];
  const char16_t* equals = nullptr;
  ASSERT_TRUE(store.FindKey(Bytes(kFixture), Size(kFixture), u"WORLD", u"FOG_START", value, &equals, line));
  EXPECT_EQ(u"F O G_START = 2.5\r", std::u16string(line));
  // "F O G_START " is 12 characters long with its blanks, so the "=" has index 12. The position
  // refers to the raw line and not to the key with its blanks removed.
  EXPECT_EQ(12, equals - line);
  EXPECT_EQ(u"2.5", std::u16string(value));
  // The length passed here decides what is searched, not the text the store was made with: with 0
  // bytes nothing is found.
  EXPECT_FALSE(store.FindKey(Bytes(kFixture), 0, u"WORLD", u"INT", value, &equals, line));
}

// The store is read-only. Each setter reports failure, both for a key that exists and for one that
// would be new.
TEST(UtilsParameters, SettersChangeNothing) {
  CUtilsParameters store(Bytes(kFixture), Size(kFixture));
  // The setters are called through the base type, so the test covers what a caller sees who holds
  // only a CUtilsParametersBase.
  CUtilsParametersBase& base = store;
  EXPECT_EQ(RESULT_FAILED, base.SetBool(u"WORLD", u"INT", false));
  EXPECT_EQ(RESULT_FAILED, base.SetByte(u"WORLD", u"INT", 1));
  EXPECT_EQ(RESULT_FAILED, base.SetShort(u"WORLD", u"INT", 1));
  EXPECT_EQ(RESULT_FAILED, base.SetInt(u"WORLD", u"INT", 1));
  EXPECT_EQ(RESULT_FAILED, base.SetHex(u"WORLD", u"INT", 1));
  EXPECT_EQ(RESULT_FAILED, base.SetFloat(u"WORLD", u"INT", 1));
  EXPECT_EQ(RESULT_FAILED, base.SetDouble(u"WORLD", u"INT", 1));
  EXPECT_EQ(RESULT_FAILED, base.SetString(u"WORLD", u"NEW", u"1"));
  EXPECT_EQ(42, base.GetInt(u"WORLD", u"INT", 0));
  // The default coming back shows that the refused SetString did not add the key either.
  EXPECT_EQ(-1, base.GetInt(u"WORLD", u"NEW", -1));
}

TEST(UtilsParameters, EmptyStoresAnswerDefaults) {
  CUtilsParameters none(nullptr, 0);
  // The pointer is valid and the text holds the key, so only the negative size can make this store
  // empty.
  CUtilsParameters negative(Bytes(kFixture), -5);
  EXPECT_EQ(kMissing, Describe(none, u"WORLD", u"INT"));
  EXPECT_EQ(kMissing, Describe(negative, u"WORLD", u"INT"));
}

// A line is cut to kParameterLineChars characters, but the rest of it must still be skipped;
// otherwise the tail would be read as a line of its own or the next key would be lost.
TEST(UtilsParameters, LongLinesKeepTheirStartAndDoNotHideTheNextLine) {
  // "EXACT=" takes 6 characters, so this line fills the limit to the last one. It checks the
  // boundary, where a reader could drop a character or take the following line end for a new line.
  const std::string exact = "EXACT=" + std::string(kParameterLineChars - 6, 'y');
  ASSERT_EQ(kParameterLineChars, exact.size());
  const std::string text = "[S]\n"
                           "LONG=" + std::string(5000, 'x') + "\n"
                           "AFTERLONG=1\n" +
                           std::string(5000, ' ') + "HIDDEN=2\n"
                           "AFTERBLANKS=3\n" +
                           exact + "\r\n"
                           "AFTEREXACT=4\n";
  CUtilsParameters store(Bytes(text), Size(text));
  // The buffer is larger than the longest value, so a shortened result comes from the line limit
  // and not from the maximum passed in.
  std::vector<char16_t> out(8192);
  EXPECT_EQ(RESULT_OK, store.GetString(u"S", u"LONG", u"", out.data(), out.size()));
  // "LONG=" uses 5 of the kept characters, which leaves kParameterLineChars - 5 of the 5000 x.
  EXPECT_EQ(std::u16string(kParameterLineChars - 5, u'x'), out.data());
  EXPECT_EQ(1, store.GetInt(u"S", u"AFTERLONG", 0));
  EXPECT_EQ(0, store.GetInt(u"S", u"HIDDEN", 0));  // its "=" lies beyond the kept characters
  EXPECT_EQ(3, store.GetInt(u"S", u"AFTERBLANKS", 0));
  EXPECT_EQ(RESULT_OK, store.GetString(u"S", u"EXACT", u"", out.data(), out.size()));
  EXPECT_EQ(std::u16string(kParameterLineChars - 6, u'y'), out.data());
  EXPECT_EQ(4, store.GetInt(u"S", u"AFTEREXACT", 0));
}

// Sections with overlapping key names, a duplicate and an indented header, so that a cache
// started behind the wrong header would give a wrong answer.
std::string MultiSectionText() {
  std::string text = "X=orphan\n";
  for (int s = 0; s < 12; ++s) {
    // S4 and S9 get the indented header. Since such a header does not end the section before it, a
    // lookup of K1 in S3, which has none of its own, runs on into S4 and gives 401.
    text += (s % 5 == 4 ? "  [S" : "[S") + std::to_string(s) + "]\n";
    for (int k = 0; k < 6; ++k) {
      // Leaves gaps in each section, in different places: S3 has no K1 and no K5, S4 no K0 and no
      // K4.
      if ((s + k) % 4 == 0) continue;
      text += "K" + std::to_string(k) + "=" + std::to_string(s * 100 + k) + "\n";
    }
  }
  // The first S3 already holds K0=300 and K4=304, so "duplicate" as an answer would mean that the
  // second section was consulted.
  text += "[S3]\nK0=duplicate\nK4=duplicate\n";
  return text;
}

// The store without a cache serves as the reference. A second store keeps the cache on, and a
// third turns it on and off between lookups, so that a position remembered earlier would show if
// it were used when it no longer fits.
TEST(UtilsParameters, CacheModesGiveTheSameAnswers) {
  const std::string text = MultiSectionText();
  CUtilsParameters plain(Bytes(text), Size(text));
  CUtilsParameters cached(Bytes(text), Size(text));
  CUtilsParameters switching(Bytes(text), Size(text));
  cached.SetCacheMode(1);
  // The fixed seed makes each run repeat the same lookups, so the number in a failure message
  // leads back to the same step.
  std::mt19937 random(20240611);
  std::u16string section = u"S0";
  for (int i = 0; i < 3000; ++i) {
    // Mostly runs in one section, as loaders read, with jumps to others and to missing names.
    if (random() % 6 == 0) section = test::ToUtf16("S" + std::to_string(random() % 14));
    // Numbers up to 6 include K6, which no section has, just as the section numbers up to 13
    // include the absent S12 and S13.
    const std::u16string key = test::ToUtf16("K" + std::to_string(random() % 7));
    if (random() % 10 == 0) switching.SetCacheMode(static_cast<int>(random() % 2));
    // One call to Describe makes several lookups of the same key, so the caching stores are also
    // tested on repeated hits and misses.
    const std::string expected = Describe(plain, section.c_str(), key.c_str());
    ASSERT_EQ(expected, Describe(cached, section.c_str(), key.c_str())) << "lookup " << i;
    ASSERT_EQ(expected, Describe(switching, section.c_str(), key.c_str())) << "lookup " << i;
  }
}

// If the cache cannot store the section's name, it must not keep a position without it. Otherwise
// the lookup in B could be answered from A and give "a".
TEST(UtilsParameters, CacheKeepsAnsweringWhenTheSectionNameCannotBeCopied) {
  const std::string text = "[A]\nK=a\n[B]\nK=b\n";
  CUtilsParameters store(Bytes(text), Size(text));
  store.SetCacheMode(1);
  char16_t out[8];
  // Makes the next allocation fail, which falls into the lookup below; passing 0 later switches
  // this off.
  MemoryFailNthAllocation(1);
  EXPECT_EQ(RESULT_OK, store.GetString(u"A", u"K", u"", out, 8));
  EXPECT_EQ(u"a", std::u16string(out));
  MemoryFailNthAllocation(0);
  EXPECT_EQ(RESULT_OK, store.GetString(u"B", u"K", u"", out, 8));
  EXPECT_EQ(u"b", std::u16string(out));
  // A lies before B in the text, so this lookup also shows that the search can go back after a
  // later section was used.
  EXPECT_EQ(RESULT_OK, store.GetString(u"A", u"K", u"", out, 8));
  EXPECT_EQ(u"a", std::u16string(out));
}

// The text as a scrambling writer leaves it: XORed with the key, then the first word set to the
// length, so that the unscrambled text starts with four bytes of noise.
std::string Scramble(std::string text, uint32_t key) {
  // The text must have at least four bytes, because its first word is overwritten. Callers start
  // it with "....\n": the dots are lost, and the line end keeps the noise away from the header.
  uint8_t keyBytes[4];
  KeyBytes(key, keyBytes);
  XorBuffer(text.data(), text.size(), keyBytes, 4);
  // This has to follow the XOR: the reader looks for the length in clear, before it applies the
  // key.
  WriteLE32(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
  return text;
}

// A plain text whose first word happens to hold its length.
std::string WithLengthWord(std::string text) {
  // For the 13 bytes of the test's text the first word becomes 13, 0, 0, 0 in little-endian order,
  // which is the mark of a scrambled text.
  WriteLE32(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
  return text;
}

// Two conditions must hold before a text is changed: the first word equals the length, and the key
// is not 0. Hence a plain text that happens to carry the mark stays readable with key 0, and a
// scrambled one stays unreadable with it.
TEST(UtilsParameters, UnscramblesOnlyTextsMarkedWithTheirLength) {
  const std::string body = "....\n[S]\nK=7\n";
  const std::string scrambled = Scramble(body, kBuildScrambleKey);
  const struct {
    const char* what;
    std::string text;
    uint32_t key;
    // The value of K in S, or the default -1 when the text could not be read.
    int expected;
  } cases[] = {
      {"scrambled, right key", scrambled, kBuildScrambleKey, 7},
      {"scrambled, wrong key", scrambled, kBuildScrambleKey ^ 0x01010101u, -1},
      {"scrambled, key 0", scrambled, 0, -1},
      {"plain, first word differs", body, kBuildScrambleKey, 7},
      {"plain with length word, key 0", WithLengthWord(body), 0, 7},
  };
  for (const auto& c : cases) {
    CUtilsParameters_Static store(c.text.data(), Size(c.text), c.key);
    EXPECT_EQ(c.expected, store.GetInt(u"S", u"K", -1)) << c.what;
  }
  // Too short to hold a length word: nothing is read beyond the three bytes.
  const uint8_t tiny[3] = {3, 0, 0};
  CUtilsParameters_Static store(tiny, 3, kBuildScrambleKey);
  EXPECT_EQ(-1, store.GetInt(u"S", u"K", -1));
}

TEST(UtilsParameters, StaticStoreOwnsItsCopy) {
  std::string block = kFixture;
  CUtilsParameters_Static store(block.data(), Size(block), kBuildScrambleKey);
  // Overwrites the caller's bytes at the same length, so a store that still pointed at them would
  // find nothing but line ends.
  block.assign(block.size(), '\n');
  EXPECT_EQ(42, store.GetInt(u"WORLD", u"INT", 0));
  // A null block with a positive length must count as empty and not be read.
  CUtilsParameters_Static none(nullptr, 10, kBuildScrambleKey);
  EXPECT_EQ(-1, none.GetInt(u"WORLD", u"INT", -1));
}

// The allocation that fails is the one for the store's copy. The constructor cannot return an
// error, so the store behaves like one without text and gives defaults.
TEST(UtilsParameters, StaticStoreWithoutMemoryIsEmpty) {
  MemoryFailNthAllocation(1);
  CUtilsParameters_Static store(kFixture.data(), Size(kFixture), kBuildScrambleKey);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(kMissing, Describe(store, u"WORLD", u"INT"));
}

TEST(UtilsParameters, FileStoreReadsTheWholeFile) {
  test::TempFolder folder;
  test::WriteFileBytes(folder.File("plain.ini"), kFixture);
  test::WriteFileBytes(folder.File("scrambled.ini"), Scramble("....\n[S]\nK=7\n", kBuildScrambleKey));
  test::WriteFileBytes(folder.File("empty.ini"), "");

  // The build key is passed for the plain file too; the text stays as it is because its first word
  // does not match its length.
  CUtilsParameters_File plain(test::ToUtf16(folder.File("plain.ini")).c_str(), kBuildScrambleKey);
  EXPECT_EQ(42, plain.GetInt(u"WORLD", u"INT", 0));
  // This key stands near the end of the text and behind NUL bytes, so finding it shows that
  // reading did not stop at the first NUL.
  EXPECT_EQ(1, plain.GetInt(u"LAST", u"A", 0));
  CUtilsParameters_File scrambled(test::ToUtf16(folder.File("scrambled.ini")).c_str(), kBuildScrambleKey);
  EXPECT_EQ(7, scrambled.GetInt(u"S", u"K", 0));
  // A file that does not exist leaves an empty store, the same outcome as the file of 0 bytes
  // below.
  CUtilsParameters_File missing(test::ToUtf16(folder.File("missing.ini")).c_str(), kBuildScrambleKey);
  EXPECT_EQ(kMissing, Describe(missing, u"WORLD", u"INT"));
  CUtilsParameters_File empty(test::ToUtf16(folder.File("empty.ini")).c_str(), kBuildScrambleKey);
  EXPECT_EQ(kMissing, Describe(empty, u"WORLD", u"INT"));
}

// A stand-in for the archive lookup: the entry "SETTINGS" lies at kEntryOffset of an open file.
struct FakeArchive {
  FILE* file = nullptr;
  int32_t entrySize = 0;
};
// The lookup callback receives only a name and a record, so the open file and the entry size reach
// it through this global.
FakeArchive g_archive;
// Must be at least the length of the text in front of the entry, which is 13 bytes here; the
// filler count is an unsigned difference and would wrap around below that.
constexpr long kEntryOffset = 37;

// The position of the file is part of the result: it is left on the entry's first byte, and the
// record carries only the file and the size.
TResult FakeLookup(const char16_t* name, PackerEntry* record) {
  if (std::u16string(name) != u"SETTINGS") return RESULT_FAILED;
  if (fseek(g_archive.file, kEntryOffset, SEEK_SET) != 0) return RESULT_FAILED;
  record->file = g_archive.file;
  record->entrySize = g_archive.entrySize;
  return RESULT_OK;
}

// The texts before and after the entry also have a K in S, so a read from the wrong place gives
// "before" or "after". X in T lies behind the entry and is found only when the size reaches that
// far.
TEST(UtilsParameters, PackerStoreReadsTheEntryWhereTheLookupLeftTheFile) {
  test::TempFolder folder;
  const std::string before = "[S]\nK=before\n";
  const std::string entry = "[S]\nK=entry\n";
  const std::string after = "[S]\nK=after\n[T]\nX=1\n";
  const std::string archive = before + std::string(kEntryOffset - before.size(), '\n') + entry + after;
  test::WriteFileBytes(folder.File("data.pak"), archive);
  g_archive.file = fopen(folder.File("data.pak").c_str(), "rb");
  ASSERT_NE(nullptr, g_archive.file);

  // The bytes from the entry to the end of the archive: 12 of the entry and 20 behind it make 32.
  // One more than that cannot be read in full, and the store then stays empty instead of keeping a
  // part.
  const int32_t rest = static_cast<int32_t>(archive.size() - kEntryOffset);
  const struct {
    const char16_t* name;
    int32_t entrySize;
    std::u16string k;
    int x;
  } cases[] = {
      {u"SETTINGS", Size(entry), u"entry", -1},  // only the entry's bytes are read
      {u"SETTINGS", rest, u"entry", 1},
      {u"OTHER", Size(entry), u"none", -1},       // lookup fails
      {u"SETTINGS", 0, u"none", -1},              // empty entry
      {u"SETTINGS", -4, u"none", -1},
      {u"SETTINGS", rest + 1, u"none", -1},       // runs past the end of the file
  };
  for (const auto& c : cases) {
    // Set before the store is made, because the lookup copies the size into the record when it is
    // called.
    g_archive.entrySize = c.entrySize;
    PackerEntry record;
    CUtilsParameters_Packer store(c.name, FakeLookup, &record, kBuildScrambleKey);
    char16_t out[16];
    store.GetString(u"S", u"K", u"none", out, 16);
    EXPECT_EQ(c.k, std::u16string(out)) << c.entrySize;
    EXPECT_EQ(c.x, store.GetInt(u"T", u"X", -1)) << c.entrySize;
  }
  PackerEntry record;
  // Without a lookup function the store is empty; the open file in g_archive plays no part.
  CUtilsParameters_Packer noLookup(u"SETTINGS", nullptr, &record, kBuildScrambleKey);
  EXPECT_EQ(-1, noLookup.GetInt(u"S", u"K", -1));
  fclose(g_archive.file);
  g_archive.file = nullptr;
}

}  // namespace
