#pragma once
// The signature the scoring server expects of a score request's text, computed here with libmd
// from the build's prefix, independently of the game's own code.
#include <string>

namespace pelago_test {

// 32 lower-case hexadecimal digits of MD5(prefix + text).
std::string ExpectedSignature(const std::string& text);

}  // namespace pelago_test
