/*
 * Decodes a PNG into a block of 8-bit channels and encodes such a block into a file, both through
 * libpng. Reading tests the first byte, lets libpng pull the rest through the ImageInput, requests
 * the transformations, and only then sizes the block and the row table from the updated header.
 * Errors raised by libpng or by this code go through png_error to the setjmp point of the running
 * call, which frees what was made and returns the failure. On success the pixel block passes to
 * the caller, while the row table is freed in either case.
 */
#include "3DImagePng.h"

#include <png.h>

#include <csetjmp>

#include "TarnelUtils/UtilsMemory.h"

namespace {

// libpng's read callback returns nothing, so a short read can only be reported through png_error,
// which does not return.
void ReadFromInput(png_structp png, png_bytep out, size_t count) {
  auto* input = static_cast<ImageInput*>(png_get_io_ptr(png));
  if (!ReadImageBytes(input, out, count)) png_error(png, "Read past the end of the data");
}

int ChannelsOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
  }
}

// The transformations that turn every PNG into 8-bit channels of one of the four layouts.
void RequestEightBitChannels(png_structp png, png_infop info) {
  const int bitDepth = png_get_bit_depth(png, info);
  const int colorType = png_get_color_type(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  // Transparency becomes a full alpha channel: grey turns into grey and alpha, RGB or an expanded
  // palette into RGBA. The type fetched above is out of date from here on.
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) {
    png_set_strip_16(png);
  } else if (bitDepth < 8) {
    png_set_packing(png);
  }
  png_set_interlace_handling(png);
  // Applies the requests to info, so the size, colour type and row bytes fetched afterwards
  // describe the output rows and not the file's.
  png_read_update_info(png, info);
}

// The refusal value is -1 because PNG_COLOR_TYPE_GRAY is itself 0.
int ColorTypeOf(uint8_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8: return PNG_COLOR_TYPE_GRAY;
    case 16: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 24: return PNG_COLOR_TYPE_RGB;
    case 32: return PNG_COLOR_TYPE_RGB_ALPHA;
    default: return -1;
  }
}

}  // namespace

TResult ReadPngImage(ImageInput* input, DecodedImage* image) {
  png_byte signature;
  if (!ReadImageBytes(input, &signature, 1) || png_sig_cmp(&signature, 0, 1) != 0) return RESULT_FAILED;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return RESULT_FAILED;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return RESULT_FAILED;
  }
  // Written after the jump is armed and read after a jump back: kept in memory.
  uint8_t* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  // Stays RESULT_FAILED unless an allocation fails, which changes it just before raising the
  // error.
  volatile TResult failure = RESULT_FAILED;
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    MemoryFree(rows, __FILE__, __LINE__);
    MemoryFree(pixels, __FILE__, __LINE__);
    return failure;
  }
  png_set_read_fn(png, input, &ReadFromInput);
  // The first signature byte is already taken from the input; libpng must know this to check the
  // remaining seven.
  png_set_sig_bytes(png, 1);
  png_set_user_limits(png, UINT16_MAX, UINT16_MAX);
  png_read_info(png, info);
  RequestEightBitChannels(png, info);

  png_uint_32 width, height;
  int bitDepth, colorType;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  const int channels = ChannelsOf(colorType);
  size_t bytes;
  // The row table spaces rows by width x channels, so libpng must write exactly that many bytes
  // per row: 300 for 100 RGB pixels. A larger row would run into its neighbour.
  if (channels == 0 || !ImageBlockBytes(width, height, channels, &bytes) ||
      png_get_rowbytes(png, info) != static_cast<size_t>(width) * channels) {
    png_error(png, "Unsupported image size or layout");
  }
  pixels = static_cast<uint8_t*>(MemoryAlloc(bytes, __FILE__, __LINE__));
  rows = static_cast<png_bytep*>(MemoryAlloc(sizeof(png_bytep) * height, __FILE__, __LINE__));
  if (pixels == nullptr || rows == nullptr) {
    failure = RESULT_OUT_OF_MEMORY;
    png_error(png, "Out of memory");
  }
  const size_t stride = static_cast<size_t>(width) * channels;
  // Flips the picture while decoding: with height 3, file row 0 goes to offset 2 x stride and file
  // row 2 to offset 0.
  for (png_uint_32 row = 0; row < height; ++row) rows[row] = pixels + (height - 1 - row) * stride;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  MemoryFree(rows, __FILE__, __LINE__);

  image->width = static_cast<uint16_t>(width);
  image->height = static_cast<uint16_t>(height);
  image->bitsPerPixel = static_cast<uint8_t>(8 * channels);
  image->pixels = pixels;
  return RESULT_OK;
}

TResult WritePngImage(FILE* file, uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels) {
  const int colorType = ColorTypeOf(bitsPerPixel);
  if (colorType < 0 || pixels == nullptr) return RESULT_FAILED;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return RESULT_FAILED;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return RESULT_FAILED;
  }
  png_bytep* volatile rows = nullptr;
  // An error during writing also lands here; bytes that already reached the file stay in it.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    MemoryFree(rows, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  rows = static_cast<png_bytep*>(MemoryAlloc(sizeof(png_bytep) * (height != 0 ? height : 1), __FILE__, __LINE__));
  if (rows == nullptr) png_error(png, "Out of memory");
  // Memory rows follow each other without padding: 10 pixels of 24 bits make a stride of 30 bytes.
  const size_t stride = static_cast<size_t>(width) * (bitsPerPixel / 8);
  // libpng only reads through the row pointers it is given.
  for (uint16_t row = 0; row < height; ++row) rows[row] = const_cast<uint8_t*>(pixels) + row * stride;
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  MemoryFree(rows, __FILE__, __LINE__);
  return RESULT_OK;
}
