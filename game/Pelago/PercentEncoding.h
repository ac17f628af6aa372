#pragma once
// A value as it stands in a request's query: its UTF-8 bytes, each byte other than A-Z a-z 0-9
// - . _ ~ written as %XX in upper-case hexadecimal, so that no value can end its field or add
// one and the server reads back exactly the text that was typed.
#include <cstddef>

// Appends the encoded value at out[*length] (out holds capacity units); *length grows by what
// was written. False, with out cut at the old length, when it does not fit with its terminator.
bool AppendPercentEncoded(const char16_t* value, char16_t* out, size_t capacity, size_t* length);
