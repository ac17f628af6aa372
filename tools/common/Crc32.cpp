/*
 * Computes the checksum bit by bit without a table, low bit first.
 */
#include "common/Crc32.h"

namespace toolcommon {

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char byte : bytes) {
    crc ^= static_cast<uint8_t>(byte);
    // Negating the low bit gives a mask of all ones or zero.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace toolcommon
