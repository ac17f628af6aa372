#pragma once
// The only addresses the game hands to the desktop: web pages.
#include <cstddef>

namespace platform {

// Longest address, in UTF-16 units, without the zero unit.
constexpr size_t kMaxWebAddress = 259;

// True for 1 to kMaxWebAddress units that start with "http://" or "https://" (in any case) and
// hold no control character.
bool IsWebAddress(const char16_t* address);

}  // namespace platform
