// Reads the input as the symbol file, then maps a text both ways through whatever table stands.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Strings/StringsManager.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "FuzzRawSource.h"

namespace {

using fuzz::InputSource;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t empty = 0;
  if (size == 0) data = &empty;
  auto world = std::make_unique<CWorldData>();
  InputSource source(data, size);
  CStringsManager manager(world.get(), &source);
  manager.OnRawSymbols(0, u"strings/");
  manager.OnRawSymbols(2, u"strings/");
  manager.InitBreakRules(2);
  char16_t text[] = u"Aa 0\u00e9\u65e5\uFFFF";
  manager.SymbolsToText(text);
  manager.TextToSymbols(text);
  manager.Release();
  return 0;
}
