#pragma once
// Byte-order swaps and the XOR that scrambles archive names and parameter texts.
#include <cstddef>
#include <cstdint>

uint16_t SwapBytes16(uint16_t value);
uint32_t SwapBytes32(uint32_t value);

// Byte i of buffer is XORed with byte (i mod keyLength) of key.
void XorBuffer(void* buffer, size_t length, const void* key, size_t keyLength);

// The build key's bytes in little-endian order, as XorBuffer takes them.
void KeyBytes(uint32_t key, uint8_t out[4]);

// Little-endian field access for binary records: never copy a C++ struct to or from bytes.
inline uint16_t ReadLE16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline uint32_t ReadLE32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
inline void WriteLE16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}
inline void WriteLE32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
