#pragma once
// Little-endian fields appended to a byte string, for the game's binary data files.
#include <cstdint>
#include <string>

namespace toolcommon {

class LittleEndianWriter {
 public:
  void Put8(uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
  void Put16(uint16_t value);
  void Put32(uint32_t value);
  void PutInt32(int32_t value) { Put32(static_cast<uint32_t>(value)); }
  // The IEEE single-precision bits of value.
  void PutFloat(float value);
  void PutBytes(const std::string& bytes) { m_bytes += bytes; }

  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

}  // namespace toolcommon
