/*
 * Writes an 18-byte TGA header and then packs the canvas row by row. Each row is cut into packets
 * greedily: a repeated pixel becomes a run, and what lies between runs is stored as a stretch.
 * Packets restart with each row, so none crosses a row's end.
 */
#include "common/TgaFile.h"

#include <cstdint>
#include <cstring>

namespace toolcommon {
namespace {

constexpr uint8_t kRunLengthTruecolour = 10;
constexpr uint8_t kBitsPerPixel = 32;
constexpr uint8_t kAlphaBits = 8;  // bottom-left origin
constexpr int kLongestPacket = 128;
constexpr uint8_t kRunPacket = 0x80;

// TGA stores its 16-bit numbers low byte first.
void Put16(std::string* bytes, int value) {
  bytes->push_back(static_cast<char>(value & 0xFF));
  bytes->push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Blue, green, red, alpha of the canvas's red, green, blue, alpha pixel.
void PutPixel(std::string* bytes, const uint8_t* rgba) {
  for (int channel : {2, 1, 0, 3}) bytes->push_back(static_cast<char>(rgba[channel]));
}

bool Same(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 4) == 0; }

void PutRow(std::string* bytes, const uint8_t* row, int width) {
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < kLongestPacket && Same(row + 4 * x, row + 4 * (x + run))) ++run;
    if (run > 1) {
      // The low seven bits hold the length less one, so 128 pixels is the longest packet: a run of
      // 5 is written as 0x84, followed by one pixel.
      bytes->push_back(static_cast<char>(kRunPacket | (run - 1)));
      PutPixel(bytes, row + 4 * x);
      x += run;
      continue;
    }
    // A stretch ends where a run of two begins.
    int stretch = 1;
    // The pixels A A B C C become a run of two A, a stretch holding only B, and a run of two C.
    // The check x + stretch + 1 < width keeps the comparison inside the row.
    while (x + stretch < width && stretch < kLongestPacket &&
           !(x + stretch + 1 < width && Same(row + 4 * (x + stretch), row + 4 * (x + stretch + 1)))) {
      ++stretch;
    }
    bytes->push_back(static_cast<char>(stretch - 1));
    for (int i = 0; i < stretch; ++i) PutPixel(bytes, row + 4 * (x + i));
    x += stretch;
  }
}

}  // namespace

bool TgaRleBytes(const Canvas& canvas, std::string* bytes, std::string* error) {
  const int width = canvas.Width(), height = canvas.Height();
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) {
    *error = "a picture's sides must be 1 to 65535 pixels";
    return false;
  }
  bytes->clear();
  bytes->push_back(0);  // no identifier
  bytes->push_back(0);  // no colour map
  bytes->push_back(static_cast<char>(kRunLengthTruecolour));
  bytes->append(5, '\0');  // colour map specification
  Put16(bytes, 0);         // origin
  Put16(bytes, 0);
  Put16(bytes, width);
  Put16(bytes, height);
  bytes->push_back(static_cast<char>(kBitsPerPixel));
  bytes->push_back(static_cast<char>(kAlphaBits));
  const uint8_t* pixels = canvas.Pixels().data();
  // The descriptor byte above leaves the origin at the bottom left, so the last canvas row goes
  // first. The size_t cast keeps the offset of a large picture from overflowing int.
  for (int y = height - 1; y >= 0; --y) PutRow(bytes, pixels + static_cast<size_t>(y) * width * 4, width);
  return true;
}

}  // namespace toolcommon
