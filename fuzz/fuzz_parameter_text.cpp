// Builds parameter stores over the input, plain and with the build's key, and checks that the
// cached lookups (mode 1) answer exactly as the uncached ones (mode 0).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsParameters_Static.h"

namespace {

// Runs of lookups in one section, jumps between sections and back, missing names.
const struct {
  const char16_t* section;
  const char16_t* key;
} kLookups[] = {
    {u"WORLD", u"INT"}, {u"WORLD", u"K"},   {u"WORLD", u"FOG_START"}, {u"S", u"K"},   {u"S", u"X"},
    {u"S", u"MISSING"}, {u"WORLD", u"X"},   {u"A", u"K"},             {u"B", u"K"},   {u"A", u"X"},
    {u"A", u"INT"},     {u"MISSING", u"K"}, {u"A", u"K"},             {u"", u"K"},    {u"S", u""},
    {u"S", u"INT"},
};
// Counted in char16_t units, not bytes: it sizes both text arrays and is the capacity handed to
// GetString and GetPath.
constexpr size_t kOutUnits = 48;

struct Answers {
  bool boolean;
  uint8_t byte;
  int16_t shortValue;
  int32_t integer;
  uint32_t hex;
  float real;
  double precise;
  TResult stringResult;
  TResult pathResult;
  char16_t text[kOutUnits];
  char16_t path[kOutUnits];
};

// Puts one name through every typed getter. The numeric defaults are non-zero, so falling back to
// a default cannot be mistaken for a zeroed result.
void Ask(CUtilsParametersBase& store, const char16_t* section, const char16_t* key, Answers* answers) {
  answers->boolean = store.GetBool(section, key, true);
  answers->byte = store.GetByte(section, key, 7);
  answers->shortValue = store.GetShort(section, key, -7);
  answers->integer = store.GetInt(section, key, -77);
  answers->hex = store.GetHex(section, key, 0xDEFA17);
  answers->real = store.GetFloat(section, key, -0.25f);
  answers->precise = store.GetDouble(section, key, -0.5);
  // Same compares both arrays whole, so units past the end of a text count too. Filling them with
  // one pattern first makes units neither store writes compare equal, and a write by just one
  // store shows up.
  memset(answers->text, 0x55, sizeof answers->text);
  memset(answers->path, 0x55, sizeof answers->path);
  answers->stringResult = store.GetString(section, key, u"default", answers->text, kOutUnits);
  answers->pathResult = store.GetPath(section, key, u"dp", answers->path, kOutUnits, u"Data\\");
}

// Floating-point answers are compared by their bits, so that NaN equals NaN.
bool Same(const Answers& a, const Answers& b) {
  // Compared member by member because padding inside Answers is never set and could differ between
  // two equal results. Comparing bits also tells 0.0 from -0.0.
  return a.boolean == b.boolean && a.byte == b.byte && a.shortValue == b.shortValue && a.integer == b.integer &&
         a.hex == b.hex && memcmp(&a.real, &b.real, sizeof a.real) == 0 &&
         memcmp(&a.precise, &b.precise, sizeof a.precise) == 0 && a.stringResult == b.stringResult &&
         a.pathResult == b.pathResult && memcmp(a.text, b.text, sizeof a.text) == 0 &&
         memcmp(a.path, b.path, sizeof a.path) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The stores take a signed 32-bit length, so a larger size would not survive the casts below.
  if (size > INT32_MAX) return 0;
  for (const uint32_t key : {0u, kBuildScrambleKey}) {
    CUtilsParameters_Static plain(data, static_cast<int32_t>(size), key);
    CUtilsParameters_Static cached(data, static_cast<int32_t>(size), key);
    cached.SetCacheMode(1);
    // One cached store serves the whole table in order, so whatever a lookup leaves behind is in
    // place for the next: A/K, then B/K, then A/X must still answer from A.
    for (const auto& lookup : kLookups) {
      Answers expected;
      Answers actual;
      Ask(plain, lookup.section, lookup.key, &expected);
      Ask(cached, lookup.section, lookup.key, &actual);
      if (!Same(expected, actual)) abort();
    }
  }
  return 0;
}
