/*
 * Computes the MD5 signature of a score request in one pass, prefix first and then the text.
 */
#include "Pelago/ScoreSignature.h"

#include <md5.h>

#include <cstdint>

#include "TarnelUtils/UtilsFormat.h"

namespace {

// The build's setting; a deployment gives the value its server expects.
constexpr char kScoringPrefix[] = PELAGO_SCORING_PREFIX;
// The fourth byte is the terminator, which the digest leaves out.
static_assert(sizeof kScoringPrefix == 4, "the scoring prefix has three characters");

}  // namespace

bool SignScoreRequest(const char16_t* text, size_t length, char16_t* out) {
  out[0] = 0;
  if (length > kScoreSignedUnits) return false;
  uint8_t narrowed[kScoreSignedUnits + 1] = {};
  for (size_t i = 0; i < length; ++i) narrowed[i] = static_cast<uint8_t>(text[i] & 0xFF);
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, reinterpret_cast<const uint8_t*>(kScoringPrefix), sizeof kScoringPrefix - 1);
  MD5Update(&context, narrowed, length);
  uint8_t digest[MD5_DIGEST_LENGTH];
  MD5Final(digest, &context);
  // Each byte writes two digits and a terminator that the next byte overwrites; 0x0A becomes "0a".
  // So out needs 33 units.
  for (size_t i = 0; i < MD5_DIGEST_LENGTH; ++i) StringPrintf(out + 2 * i, 3, u"%02x", digest[i]);
  return true;
}
