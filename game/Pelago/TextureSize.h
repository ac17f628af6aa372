#pragma once
// The pixel size a texture's file name states: "name.WidthxHeight.ext".
#include <cstdint>

struct TextureSize {
  int32_t width;
  int32_t height;
};

// The name narrowed to 8 bits and cut at its last '.'; the part from the '.' before that is read
// as ".<width>x<height>" (each number as a signed decimal with optional leading blanks, and
// anything after the height ignored). A name without that part, or a number that does not fit
// in 32 bits, gives (-1, -1).
TextureSize ParseTextureSize(const char16_t* name);
