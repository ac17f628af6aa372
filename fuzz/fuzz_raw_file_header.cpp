// The managed world's raw data-file header check over arbitrary bytes, for the program's own
// application name and for none: a file that opens is positioned after its header and reads to
// its end; one that does not leaves nothing open.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "FuzzWorld.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

const uint8_t* g_data = nullptr;
uint32_t g_size = 0;

TResult LookupInput(const char16_t*, EmbeddedData* result) {
  result->data = g_data;
  result->size = g_size;
  return RESULT_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t empty = 0;
  if (size > UINT32_MAX) return 0;
  g_data = size == 0 ? &empty : data;
  g_size = static_cast<uint32_t>(size);
  static fuzz::FuzzWorld* world = [] {
    auto* made = new fuzz::FuzzWorld();
    made->m_sourceSelector = 0x1000;  // raw data from the embedded block
    made->GetWorldData()->embeddedLookup = LookupInput;
    return made;
  }();
  for (const char* appName : {"Pelago", static_cast<const char*>(nullptr)}) {
    CUtilsStream* stream = world->OpenRawFile(u"screen.raw", kRawFileVersion, appName, kRawOpenAny);
    if (stream == nullptr) continue;
    uint8_t byte;
    for (size_t i = 0; i <= size && stream->Read(&byte, 1, 1); ++i) {
    }
    stream->Close();
    delete stream;
  }
  return 0;
}
