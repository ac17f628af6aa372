#pragma once
// The game's data-file name patterns (UTF-16, "%s" a text, "%d" a number) filled in as the game
// fills them, giving 8-bit names for the tools.
#include <string>
#include <vector>

namespace toolcommon {

// Each %s or %d takes the next argument as it stands, "%%" is "%". False for a pattern that
// holds another directive, a character above U+007F, or asks for more or fewer arguments than
// given.
bool FormatName(const char16_t* pattern, const std::vector<std::string>& arguments, std::string* name);
// FormatName for patterns fixed in the program, whose failure is a programming error: aborts.
std::string NameOf(const char16_t* pattern, const std::vector<std::string>& arguments = {});

}  // namespace toolcommon
