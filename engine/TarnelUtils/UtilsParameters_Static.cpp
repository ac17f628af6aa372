/*
 * Copies the block before adopting it, since AdoptText unscrambles in place and would otherwise
 * write to the source; the destructor frees the copy.
 */
#include "TarnelUtils/UtilsParameters_Static.h"

#include <cstring>

#include "TarnelUtils/UtilsMemory.h"

CUtilsParameters_Static::CUtilsParameters_Static(const void* source, int32_t size, uint32_t key) {
  if (source == nullptr || size <= 0) return;
  uint8_t* buffer = static_cast<uint8_t*>(MemoryAlloc(static_cast<size_t>(size), __FILE__, __LINE__));
  if (buffer == nullptr) return;
  memcpy(buffer, source, static_cast<size_t>(size));
  AdoptText(buffer, size, key);
}

CUtilsParameters_Static::~CUtilsParameters_Static() { FreeOwnedText(); }
