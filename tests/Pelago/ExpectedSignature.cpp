/*
 * Hashes the prefix and the text in one MD5 pass and writes the digest out as hexadecimal.
 */
#include "ExpectedSignature.h"

#include <md5.h>

#include <cstdint>
#include <cstdio>

namespace pelago_test {

std::string ExpectedSignature(const std::string& text) {
  const std::string bytes = PELAGO_SCORING_PREFIX + text;
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  uint8_t digest[MD5_DIGEST_LENGTH];
  MD5Final(digest, &context);
  std::string hex;
  // Two digits and the terminating zero; the byte 10 gives "0a".
  char digit[3];
  for (uint8_t byte : digest) {
    std::snprintf(digit, sizeof digit, "%02x", byte);
    hex += digit;
  }
  return hex;
}

}  // namespace pelago_test
