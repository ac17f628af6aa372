/*
 * Stores and measures names in fixed-size records, cutting text to kRawNameBytes - 1 bytes so the
 * terminator fits; null text gives an empty name.
 */
#include "Tarnel3D/RawModelData.h"

#include <cstring>

void SetRawName(RawName* name, const char* text, size_t length) {
  const size_t limit = length < kRawNameBytes - 1 ? length : kRawNameBytes - 1;
  const size_t used = text != nullptr ? strnlen(text, limit) : 0;
  if (used != 0) memcpy(name->text, text, used);
  name->text[used] = '\0';
}

size_t RawNameLength(const RawName& name) { return strnlen(name.text, kRawNameBytes - 1); }
