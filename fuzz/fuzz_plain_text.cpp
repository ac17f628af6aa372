// The input as a plain text file of the strings folder, read whole and as the legal text: the
// text always ends inside its buffer, and every legal line's texts inside theirs.
#include <cstdlib>

#include "FuzzInputWorld.h"

namespace {

bool EndsWithin(const char16_t* text, size_t units) {
  for (size_t unit = 0; unit < units; ++unit) {
    if (text[unit] == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputWorld world(data, size);
  char16_t text[kPlainTextUnits];
  for (char16_t& unit : text) unit = 0xFFFF;
  world.OnWhoisTextEx(u"strings/_strings.en.credits_main.utf8.ucs2.raw", text);
  if (!EndsWithin(text, kPlainTextUnits)) abort();
  if (world.Load_Legals(0) == RESULT_OK) {
    for (uintptr_t entry = world.m_LegalLines.GetHead(); entry != 0; entry = world.m_LegalLines.GetNext()) {
      const LegalLine* line = reinterpret_cast<const LegalLine*>(entry);
      if (line->isLink > 1 || !EndsWithin(line->laidOut, kPlainTextUnits) ||
          !EndsWithin(line->linkText, kPlainTextUnits)) {
        abort();
      }
    }
  } else if (world.m_LegalLines.GetHead() != 0) {
    abort();
  }
  return 0;
}
