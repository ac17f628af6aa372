/*
 * Builds each wider field from Put8 calls, low byte first, whatever the host's byte order:
 * Put32(0x11223344) appends 44 33 22 11.
 */
#include "common/LittleEndianWriter.h"

#include <cstring>

namespace toolcommon {

void LittleEndianWriter::Put16(uint16_t value) {
  Put8(static_cast<uint8_t>(value & 0xFF));
  Put8(static_cast<uint8_t>(value >> 8));
}

void LittleEndianWriter::Put32(uint32_t value) {
  for (int i = 0; i < 4; ++i) Put8(static_cast<uint8_t>(value >> (8 * i)));
}

void LittleEndianWriter::PutFloat(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  Put32(bits);
}

}  // namespace toolcommon
