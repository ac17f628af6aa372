#pragma once
// The signature of a score request, which the server recomputes with the prefix it shares with
// the game: the MD5 digest of the prefix followed by the request's text, as 32 lower-case
// hexadecimal digits.
#include <cstddef>

constexpr size_t kScoreSignatureDigits = 32;
// The longest text a signature covers, in characters.
constexpr size_t kScoreSignedUnits = 4095;

// Signs the first length units of text (each narrowed to its low byte: the text is the request
// as it goes on the wire, pure ASCII) into out, kScoreSignatureDigits digits and a terminator.
// False, out empty, when length is above kScoreSignedUnits.
bool SignScoreRequest(const char16_t* text, size_t length, char16_t* out);
