/*
 * Encodes a canvas as the bytes of a picture file, in the format that the name's ending selects.
 * PictureFileBytes hands the canvas to one encoder, which fills bytes and returns true, or sets
 * error and returns false. PNG is delegated to PngBytes; the other formats are written here from
 * the canvas's top-first RGBA rows. TGA and raw output reverse the row order, and JPEG and raw
 * output drop the alpha.
 */
#include "common/PictureFile.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/PngFile.h"

namespace toolcommon {
namespace {

constexpr int kJpegQuality = 92;
constexpr int kRawSide = 256;
// A run-length packet repeats or lists up to 128 pixels.
constexpr size_t kLongestPacket = 128;

bool EndsWith(const std::string& name, const char* extension) {
  const std::string tail(extension);
  // Compares letter case exactly and needs at least one character before the extension, so a bare
  // ".png" does not match.
  return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// Pixel i of row y in the canvas, RGBA.
const uint8_t* PixelAt(const Canvas& canvas, int x, int y) {
  return canvas.Pixels().data() + (static_cast<size_t>(y) * static_cast<size_t>(canvas.Width()) + static_cast<size_t>(x)) * 4;
}

bool JpegBytes(const Canvas& canvas, std::string* bytes, std::string* error) {
  jpeg_compress_struct compress{};
  jpeg_error_mgr errors{};
  compress.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compress);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer, libjpeg allocates the memory itself and grows it as needed, and the caller
  // must free it.
  jpeg_mem_dest(&compress, &buffer, &size);
  compress.image_width = static_cast<JDIMENSION>(canvas.Width());
  compress.image_height = static_cast<JDIMENSION>(canvas.Height());
  compress.input_components = 3;
  compress.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it has to be set before this call; the quality then
  // adjusts those defaults.
  jpeg_set_defaults(&compress);
  jpeg_set_quality(&compress, kJpegQuality, TRUE);
  jpeg_start_compress(&compress, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(canvas.Width()) * 3);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const uint8_t* pixel = PixelAt(canvas, x, y);
      // Copies three of the four channels, as JPEG holds no alpha.
      for (int c = 0; c < 3; ++c) row[static_cast<size_t>(x) * 3 + static_cast<size_t>(c)] = pixel[c];
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&compress, rows, 1);
  }
  // Finishing flushes the last data and settles buffer and size, so neither may be read before it.
  jpeg_finish_compress(&compress);
  jpeg_destroy_compress(&compress);
  if (buffer == nullptr) {
    *error = "libjpeg wrote no picture";
    return false;
  }
  bytes->assign(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return true;
}

void PutPixelBgra(const uint8_t* pixel, std::string* out) {
  const char bgra[4] = {static_cast<char>(pixel[2]), static_cast<char>(pixel[1]), static_cast<char>(pixel[0]),
                        static_cast<char>(pixel[3])};
  out->append(bgra, 4);
}

bool TgaBytes(const Canvas& canvas, std::string* bytes, std::string* error) {
  // The header stores each side in 16 bits, hence the upper limit.
  if (canvas.Width() < 1 || canvas.Height() < 1 || canvas.Width() > 0xFFFF || canvas.Height() > 0xFFFF) {
    *error = "a TGA picture's sides are 1 to 65535 pixels";
    return false;
  }
  // Header: no identifier, no colour map, run-length truecolour (10), 32 bits, 8 alpha bits.
  std::string out(18, '\0');
  out[2] = 10;
  // Sides are stored low byte first: a width of 300 becomes 2C 01.
  out[12] = static_cast<char>(canvas.Width() & 0xFF);
  out[13] = static_cast<char>(canvas.Width() >> 8);
  out[14] = static_cast<char>(canvas.Height() & 0xFF);
  out[15] = static_cast<char>(canvas.Height() >> 8);
  out[16] = 32;
  out[17] = 8;
  // The descriptor byte 8 leaves the origin bits clear, which in TGA means the bottom row comes
  // first.
  for (int y = canvas.Height() - 1; y >= 0; --y) {
    // Packets stay within a row: runs of equal pixels repeat, others are listed.
    for (int x = 0; x < canvas.Width();) {
      size_t run = 1;
      while (x + static_cast<int>(run) < canvas.Width() && run < kLongestPacket &&
             std::equal(PixelAt(canvas, x, y), PixelAt(canvas, x, y) + 4, PixelAt(canvas, x + static_cast<int>(run), y))) {
        ++run;
      }
      if (run > 1) {
        // The high bit marks a repeat and the low seven bits hold the count less one: 3 equal
        // pixels give 0x82 and one pixel, and 128 give 0xFF.
        out.push_back(static_cast<char>(0x80 | (run - 1)));
        PutPixelBgra(PixelAt(canvas, x, y), &out);
        x += static_cast<int>(run);
        continue;
      }
      size_t listed = 1;
      // Lists pixels until one equals its predecessor. For A B B B this lists A and B, and the two
      // remaining B pixels follow as a repeat.
      while (x + static_cast<int>(listed) < canvas.Width() && listed < kLongestPacket &&
             !std::equal(PixelAt(canvas, x + static_cast<int>(listed) - 1, y),
                         PixelAt(canvas, x + static_cast<int>(listed) - 1, y) + 4,
                         PixelAt(canvas, x + static_cast<int>(listed), y))) {
        ++listed;
      }
      // With the high bit clear the packet is a list: 3 pixels give 0x02 and twelve bytes.
      out.push_back(static_cast<char>(listed - 1));
      for (size_t i = 0; i < listed; ++i) PutPixelBgra(PixelAt(canvas, x + static_cast<int>(i), y), &out);
      x += static_cast<int>(listed);
    }
  }
  *bytes = std::move(out);
  return true;
}

bool RawBytes(const Canvas& canvas, std::string* bytes, std::string* error) {
  if (canvas.Width() != kRawSide || canvas.Height() != kRawSide) {
    *error = "a .raw picture is 256 x 256 pixels";
    return false;
  }
  bytes->clear();
  for (int y = kRawSide - 1; y >= 0; --y) {
    // Takes the red, green and blue bytes of each pixel, bottom row first and with no header, so
    // the result is 256 x 256 x 3 = 196608 bytes.
    for (int x = 0; x < kRawSide; ++x) bytes->append(reinterpret_cast<const char*>(PixelAt(canvas, x, y)), 3);
  }
  return true;
}

}  // namespace

bool PictureFileBytes(const Canvas& canvas, const std::string& name, std::string* bytes, std::string* error) {
  if (EndsWith(name, ".png")) return PngBytes(canvas, bytes, error);
  if (EndsWith(name, ".jpg")) return JpegBytes(canvas, bytes, error);
  if (EndsWith(name, ".tga")) return TgaBytes(canvas, bytes, error);
  if (EndsWith(name, ".raw")) return RawBytes(canvas, bytes, error);
  *error = "a picture's name ends in .png, .jpg, .tga or .raw: " + name;
  return false;
}

}  // namespace toolcommon
