/*
 * Lets the header writer fill the output first, then appends the body unchanged; a refused header
 * stops before the body.
 */
#include "common/RawDataFile.h"

#include "textwrite/TextWriter.h"

namespace toolcommon {

bool RawDataFile(const std::string& appName, const std::string& body, std::string* file, std::string* error) {
  if (!textwrite::RawFileHeader(appName, textwrite::kRawFileVersion, file, error)) return false;
  *file += body;
  return true;
}

}  // namespace toolcommon
