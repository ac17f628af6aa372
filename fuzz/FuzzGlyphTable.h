#pragma once
// A .glyph table for the fuzz targets that lay out text: the codes 32 to 127 are 1 unit wide at x
// scale 1, every other code has no glyph.
#include <cstdint>
#include <string>

namespace fuzz {

inline void Put32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

inline std::string GlyphTable() {
  std::string out = {2, 0};
  for (uint32_t code = 32; code < 288; ++code) {
    Put32(&out, 0);
    Put32(&out, 0);
    Put32(&out, code < 128 ? 0x3F000000u : 0);  // u1 0.5 of a page 200 wide, reference size 100
    Put32(&out, code < 128 ? 0x3F800000u : 0);
  }
  out += std::string{100, 0, 0, 0};
  Put32(&out, 0x43480000u);  // page width 200
  Put32(&out, 0x42C80000u);  // page height 100
  return out;
}

}  // namespace fuzz
