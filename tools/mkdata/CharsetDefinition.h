#pragma once
// fonts.def: "charset family=\"...\" size=N spacing=N", the face and sizes the charset font is
// baked with.
#include <cstdint>
#include <string>

#include "mkdata/Statements.h"

namespace mkdata {

struct CharsetDefinition {
  Origin origin;
  std::string family;
  uint32_t referenceSize = 32;
  int32_t spacing = 2;
};

// Exactly one charset statement with a family.
bool ParseCharsetDefinition(const SourceFile& file, CharsetDefinition* charset, Diagnostics* diagnostics);

}  // namespace mkdata
