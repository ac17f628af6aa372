#pragma once
// Raw data files served from memory by name, recording every name and mode asked for.
#include <map>
#include <string>
#include <vector>

#include "Strings/RawStreamSource.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace test {

class MemoryRawSource : public CRawStreamSource {
 public:
  int32_t GetRawSourceKind() override { return kind; }
  CUtilsStream* OpenRawStream(const char16_t* name, int32_t mode) override {
    opened.emplace_back(name);
    modes.push_back(mode);
    auto found = files.find(name);
    if (found == files.end()) return nullptr;
    auto* stream = new CUtilsStream_Memory(kStreamRead, found->second.data(), found->second.size());
    if (stream == nullptr) return nullptr;  // out of memory
    if (stream->Open() != RESULT_OK) {
      delete stream;
      return nullptr;
    }
    return stream;
  }

  int32_t kind = kSourcePacker;
  std::map<std::u16string, std::string> files;
  std::vector<std::u16string> opened;
  std::vector<int32_t> modes;
};

}  // namespace test
