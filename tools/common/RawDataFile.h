#pragma once
// A raw data file of the game: the raw file header (version, application name) and the body.
#include <string>

namespace toolcommon {

// False, with a reason, for an application name the header cannot carry.
bool RawDataFile(const std::string& appName, const std::string& body, std::string* file, std::string* error);

}  // namespace toolcommon
