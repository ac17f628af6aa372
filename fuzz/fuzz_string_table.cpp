// Reads the input as a string table the three ways the engine does: as the game file and as the
// commons file of one language (joined), as the commons file alone, and as a screen's own table.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Strings/StringsManager.h"
#include "Strings/StringsRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "FuzzRawSource.h"

namespace {

using fuzz::InputSource;

// Touches every unit of every string, so a string that runs out of its block is caught.
size_t WalkStrings(const char16_t* text, const int32_t* offsets, int32_t count) {
  size_t units = 0;
  for (int32_t i = 0; i < count; ++i) {
    for (const char16_t* s = text + offsets[i]; *s != 0; ++s) ++units;
  }
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t empty = 0;
  if (size == 0) data = &empty;
  auto world = std::make_unique<CWorldData>();
  InputSource source(data, size);
  CStringsManager manager(world.get(), &source);
  for (uint8_t commonsOnly : {0, 1}) {
    if (manager.OnRawLanguage(0, u"strings/", 0, commonsOnly) == RESULT_OK) {
      WalkStrings(manager.m_pText, manager.m_pOffsets, manager.m_count);
    }
  }
  manager.Release();

  CUtilsStream_Memory stream(kStreamRead, data, size);
  if (stream.Open() == RESULT_OK) {
    CStringsRaw raw(world.get());
    if (raw.Load(&stream) == RESULT_OK) {
      // Index count answers the empty text.
      for (int32_t i = 0; i <= raw.m_count; ++i) {
        for (const char16_t* s = raw.GetString(i); *s != 0; ++s) {
        }
      }
    }
    raw.Release();
    stream.Close();
  }
  return 0;
}
