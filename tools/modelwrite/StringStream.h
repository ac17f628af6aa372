#pragma once
// An engine stream that appends whatever is written to a string the caller keeps.
#include <string>

#include "TarnelUtils/UtilsStream.h"

namespace modelwrite {

class StringStream : public CUtilsStream {
 public:
  explicit StringStream(std::string* out) : CUtilsStream(kStreamWrite), m_out(out) {}

  TResult Open() override { return RESULT_OK; }
  TResult Close() override { return RESULT_OK; }
  bool Write(const void* buffer, size_t elementSize, size_t elementCount) override;
  int64_t Tell() override { return static_cast<int64_t>(m_out->size()); }

 private:
  std::string* m_out;
};

}  // namespace modelwrite
