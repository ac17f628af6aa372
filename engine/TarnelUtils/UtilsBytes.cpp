/*
 * Swaps byte order and XORs buffers in place with a repeating key; running XorBuffer twice with
 * the same key restores the bytes.
 */
#include "TarnelUtils/UtilsBytes.h"

uint16_t SwapBytes16(uint16_t value) { return static_cast<uint16_t>((value >> 8) | (value << 8)); }

uint32_t SwapBytes32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

void XorBuffer(void* buffer, size_t length, const void* key, size_t keyLength) {
  // Without a key the remainder below would divide by zero.
  if (keyLength == 0) return;
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  const uint8_t* keyBytes = static_cast<const uint8_t*>(key);
  for (size_t i = 0; i < length; ++i) bytes[i] ^= keyBytes[i % keyLength];
}

void KeyBytes(uint32_t key, uint8_t out[4]) { WriteLE32(out, key); }
