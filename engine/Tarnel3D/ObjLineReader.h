#pragma once
// The lines of a UTF-16 little-endian text read through a stream, the way the OBJ import takes
// them: each line up to and including its line feed, or up to 259 units when it is longer (the
// rest comes as the next line). A last odd byte is not a unit and is dropped.
#include <cstddef>
#include <cstdint>

class CUtilsStream;

constexpr size_t kObjLineUnits = 260;  // a line and its terminator

class CObjLineReader {
 public:
  explicit CObjLineReader(CUtilsStream* stream);
  CObjLineReader(const CObjLineReader&) = delete;
  CObjLineReader& operator=(const CObjLineReader&) = delete;

  // The next line, NUL-terminated, in line; false once the text has ended or cannot be read.
  bool Next(char16_t line[kObjLineUnits]);

 private:
  // Refills the buffer; false at the end.
  bool Fill();

  static constexpr size_t kBufferBytes = 16384;
  CUtilsStream* m_pStream;
  uint64_t m_bytesLeft;  // in the stream
  uint8_t m_buffer[kBufferBytes];
  size_t m_used = 0;  // bytes of the buffer taken
  size_t m_filled = 0;
};
