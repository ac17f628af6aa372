/*
 * Appends each block written, elementSize times elementCount bytes, to the caller's string.
 */
#include "modelwrite/StringStream.h"

namespace modelwrite {

bool StringStream::Write(const void* buffer, size_t elementSize, size_t elementCount) {
  m_out->append(static_cast<const char*>(buffer), elementSize * elementCount);
  return true;
}

}  // namespace modelwrite
