/*
 * Writes pixel arrays to PNG files, reads them back and counts how far two pictures agree. Saving
 * and reading build the path in the same way, so a name is enough to find a picture again. Alpha
 * is dropped on writing, and the comparisons therefore look at red, green and blue alone. Failures
 * are reported through the return value, including errors that libpng raises by a long jump.
 */
#include "PngPicture.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace test {

namespace {

std::string PathOf(const std::string& name) { return std::string(TARNEL_PICTURE_FOLDER) + "/" + name + ".png"; }

}  // namespace

bool NearRgb(uint32_t pixel, uint32_t colour, int tolerance) {
  // Stops before shift 24, so a drawn 0xFFC00000 equals the 0x00C00000 that ReadPicture returns
  // for it.
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
    if (d < -tolerance || d > tolerance) return false;
  }
  return true;
}

size_t DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
  size_t differing = 0;
  // Pixels beyond the end of the shorter picture are not counted; MatchingShare rules out unequal
  // sizes before calling.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) differing += NearRgb(a[i], b[i], tolerance) ? 0 : 1;
  return differing;
}

bool SavePicture(const std::string& name, const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
  // Keeps the indexing below in range, and turns away the empty vector of a failed read before a
  // file is created.
  if (pixels.size() != static_cast<size_t>(width) * height) return false;
  std::error_code ignored;
  // An error here needs no check of its own: without the folder, fopen fails.
  std::filesystem::create_directories(TARNEL_PICTURE_FOLDER, ignored);
  FILE* file = fopen(PathOf(name).c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Volatile because it is changed after setjmp and read after a possible longjmp, when an
  // ordinary local could hold a stale value.
  volatile bool written = false;
  // A libpng error returns here with a nonzero value, which skips the body and goes on to the
  // cleanup.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
        row[x * 3] = static_cast<png_byte>(pixel >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(pixel >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(pixel);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
  // The file is closed whether or not writing worked, and a failed close counts as a failure since
  // buffered bytes may be lost.
  return fclose(file) == 0 && written;
}

bool ReadPicture(const std::string& name, std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) {
  FILE* file = fopen(PathOf(name).c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  volatile bool read = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    // Only the layout that SavePicture writes is accepted. For another one the outputs stay
    // untouched and the result is false.
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
      *width = png_get_image_width(png, info);
      *height = png_get_image_height(png, info);
      std::vector<png_byte> row(static_cast<size_t>(*width) * 3);
      pixels->assign(static_cast<size_t>(*width) * *height, 0);
      for (uint32_t y = 0; y < *height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (uint32_t x = 0; x < *width; ++x) {
          (*pixels)[static_cast<size_t>(y) * *width + x] = static_cast<uint32_t>(row[x * 3]) << 16 |
                                                            static_cast<uint32_t>(row[x * 3 + 1]) << 8 | row[x * 3 + 2];
        }
      }
      read = true;
    }
  }
  png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr, nullptr);
  fclose(file);
  return read;
}

double MatchingShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
  // Also avoids dividing by zero. For equal sizes, 1024 differing pixels out of 4096 give 0.75.
  if (a.size() != b.size() || a.empty()) return 0.0;
  const size_t matching = a.size() - DifferingPixels(a, b, tolerance);
  return static_cast<double>(matching) / static_cast<double>(a.size());
}

}  // namespace test
