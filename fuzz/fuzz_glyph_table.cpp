// Reads the input as a .glyph table into a font without a mesh, then measures and wraps a text
// with what it holds. The font gets its tables from a one-page charset stream first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Font/FontEx.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

std::string OnePage() {
  std::string bytes = {6, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  bytes.append(12, '\0');  // mask, second value, no remap units
  bytes.append(4096 + 12, '\0');
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  auto world = std::make_unique<CWorldData>();
  CTarnelFontEx font(world.get());
  static const std::string page = OnePage();
  font.MakeFontCharsetFromAddress(reinterpret_cast<const uint8_t*>(page.data()), static_cast<uint32_t>(page.size()));
  font.MakeGlyphTableFromAddress(data, static_cast<uint32_t>(size));
  font.MeasureText(u"Az 09\n\x00FF", 1.5f, 10.0f);
  char16_t wrapped[16];
  font.WrapText(1.0f, 10.0f, u"Az 09 Az 09 Az 09 Az", wrapped, 16, 20, u' ', u"(", u")", false);
  return 0;
}
