#pragma once
// A raw-stream source for readers that ask the managed world for their files: every name opens the
// fuzz input as a memory stream.
#include <cstddef>
#include <cstdint>

#include "Strings/RawStreamSource.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace fuzz {

class InputSource : public CRawStreamSource {
 public:
  InputSource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  int32_t GetRawSourceKind() override { return kSourcePacker; }
  CUtilsStream* OpenRawStream(const char16_t*, int32_t) override {
    auto* stream = new CUtilsStream_Memory(kStreamRead, m_data, m_size);
    if (stream != nullptr && stream->Open() != RESULT_OK) {
      delete stream;
      return nullptr;
    }
    return stream;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
};

}  // namespace fuzz
