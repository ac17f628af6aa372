#include "3DImageJpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "3DJpegSource.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

struct JpegErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// The standard manager's error exit ends the program; this one reports and jumps back.
[[noreturn]] void JumpBack(j_common_ptr decompressor) {
  (*decompressor->err->output_message)(decompressor);
  longjmp(reinterpret_cast<JpegErrorManager*>(decompressor->err)->jump, 1);
}

}  // namespace

TResult ReadJpegImage(ImageInput* input, DecodedImage* image) {
  jpeg_decompress_struct decompressor;
  JpegErrorManager errors;
  decompressor.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = &JumpBack;
  // Written after the jump is armed and read after a jump back: kept in memory.
  uint8_t* volatile pixels = nullptr;
  volatile TResult failure = RESULT_FAILED;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&decompressor);
    MemoryFree(pixels, __FILE__, __LINE__);
    return failure;
  }
  jpeg_create_decompress(&decompressor);
  if (input->file != nullptr) {
    JpegFileSource(&decompressor, input);
  } else {
    JpegMemorySource(&decompressor, input);
  }
  size_t bytes;
  // The header's size is checked before the library allocates anything for the picture.
  if (jpeg_read_header(&decompressor, TRUE) != JPEG_HEADER_OK ||
      !ImageBlockBytes(decompressor.image_width, decompressor.image_height, decompressor.num_components, &bytes)) {
    jpeg_destroy_decompress(&decompressor);
    return RESULT_FAILED;
  }
  jpeg_start_decompress(&decompressor);
  const uint32_t width = decompressor.output_width;
  const uint32_t height = decompressor.output_height;
  const uint32_t channels = static_cast<uint32_t>(decompressor.output_components);
  if (!ImageBlockBytes(width, height, channels, &bytes)) {
    jpeg_destroy_decompress(&decompressor);
    return RESULT_FAILED;
  }
  // Every row is written below: a cut image still delivers all its rows.
  pixels = static_cast<uint8_t*>(MemoryAlloc(bytes, __FILE__, __LINE__));
  if (pixels == nullptr) {
    failure = RESULT_OUT_OF_MEMORY;
    jpeg_destroy_decompress(&decompressor);
    return failure;
  }
  const size_t stride = static_cast<size_t>(width) * channels;
  while (decompressor.output_scanline < height) {
    JSAMPROW row = pixels + (height - 1 - decompressor.output_scanline) * stride;
    // This source never suspends, so every call delivers a row.
    if (jpeg_read_scanlines(&decompressor, &row, 1) != 1) {
      jpeg_destroy_decompress(&decompressor);
      MemoryFree(pixels, __FILE__, __LINE__);
      return RESULT_FAILED;
    }
  }
  jpeg_finish_decompress(&decompressor);
  jpeg_destroy_decompress(&decompressor);

  image->width = static_cast<uint16_t>(width);
  image->height = static_cast<uint16_t>(height);
  image->bitsPerPixel = static_cast<uint8_t>(8 * channels);
  image->pixels = pixels;
  return RESULT_OK;
}
