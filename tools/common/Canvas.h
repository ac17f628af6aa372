#pragma once
// A picture being drawn: RGBA8, top row first, straight (not premultiplied) alpha. Everything
// drawn onto it is blended over what is there.
#include <cstdint>
#include <vector>

namespace toolcommon {

// A colour as its ARGB word (0xAARRGGBB, the sources' "#AARRGGBB").
struct Colour {
  float r = 0, g = 0, b = 0, a = 0;  // 0..1

  static Colour FromArgb(uint32_t argb);
  // This colour and other mixed: t 0 is this one, 1 the other.
  Colour Mix(const Colour& other, float t) const;
};

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::vector<uint8_t>& Pixels() const { return m_pixels; }

  // Blends colour over pixel (x, y) with its alpha times coverage (0..1); nothing off the canvas.
  void Blend(int x, int y, const Colour& colour, float coverage);

 private:
  int m_width;
  int m_height;
  std::vector<uint8_t> m_pixels;
};

}  // namespace toolcommon
