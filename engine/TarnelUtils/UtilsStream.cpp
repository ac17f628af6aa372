/*
 * Supplies the defaults that a concrete stream falls back on: operations it does not override
 * report failure, or position 0. Read moves no bytes itself; an override fills the buffer first
 * and then calls it to have the elements swapped if the flags ask for it.
 */
#include "TarnelUtils/UtilsStream.h"

#include <cstring>

#include "TarnelUtils/UtilsBytes.h"

bool CUtilsStream::Read(void* buffer, size_t elementSize, size_t elementCount) {
  // The result is ignored because false only means that nothing had to be swapped.
  SwapBytes(buffer, elementSize, elementCount);
  return true;
}

bool CUtilsStream::Write(const void*, size_t, size_t) { return false; }

bool CUtilsStream::Seek(int64_t, int) { return false; }

int64_t CUtilsStream::Tell() { return 0; }

bool CUtilsStream::Rewind() { return false; }

bool CUtilsStream::IsEOF() { return false; }

bool CUtilsStream::SwapBytes(void* buffer, size_t elementSize, size_t elementCount) {
  if ((m_flags & kStreamSwapOnRead) == 0 || (elementSize != 2 && elementSize != 4)) return false;
  ReverseElements(buffer, elementSize, elementCount);
  return true;
}

// Tests no flag, so writers can use it too. The bytes 11 22 33 44 become 44 33 22 11.
void CUtilsStream::ReverseElements(void* buffer, size_t elementSize, size_t elementCount) {
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  // The buffer need not be aligned: each element is moved through a local value.
  if (elementSize == 2) {
    for (size_t i = 0; i < elementCount; ++i, bytes += 2) {
      uint16_t value;
      memcpy(&value, bytes, 2);
      value = SwapBytes16(value);
      memcpy(bytes, &value, 2);
    }
  } else if (elementSize == 4) {
    for (size_t i = 0; i < elementCount; ++i, bytes += 4) {
      uint32_t value;
      memcpy(&value, bytes, 4);
      value = SwapBytes32(value);
      memcpy(bytes, &value, 4);
    }
  }
}
