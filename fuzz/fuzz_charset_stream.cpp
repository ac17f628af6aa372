// Reads the input as a charset stream into a font without a mesh, then measures, wraps and
// remaps a text through whatever pages stand.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Font/FontEx.h"
#include "Tarnel3D/3DWorldData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  auto world = std::make_unique<CWorldData>();
  CTarnelFontEx font(world.get());
  font.MakeFontCharsetFromAddress(data, static_cast<uint32_t>(size));
  char16_t text[] = u"\x0041\x0141\x0241\x0341 \x00FF\n\x1000";
  font.MeasureText(text, 2.0f, 10.0f);
  char16_t wrapped[8];
  font.WrapTextEx(1.0f, 10.0f, text, wrapped, 8, 3, u' ', nullptr, nullptr);
  font.RemapText(text);
  font.SetPageTextures(nullptr, 0);
  font.Release();
  return 0;
}
