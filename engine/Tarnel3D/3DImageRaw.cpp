/*
 * Reads an image that has no header: the input's size alone identifies it, since only 196608 bytes
 * (256 x 256 x 3) are accepted, and they become the pixel block unchanged.
 */
#include "3DImageRaw.h"

#include "TarnelUtils/UtilsMemory.h"

namespace {

constexpr uint16_t kRawSide = 256;
constexpr uint64_t kRawBytes = uint64_t{kRawSide} * kRawSide * 3;

}  // namespace

TResult ReadRawImage(ImageInput* input, DecodedImage* image) {
  if (input->size != kRawBytes) return RESULT_FAILED;
  auto* pixels = static_cast<uint8_t*>(MemoryAlloc(kRawBytes, __FILE__, __LINE__));
  if (pixels == nullptr) return RESULT_OUT_OF_MEMORY;
  // A file can end before its stated size, so the block is given back here.
  if (!ReadImageBytes(input, pixels, kRawBytes)) {
    MemoryFree(pixels, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  image->width = kRawSide;
  image->height = kRawSide;
  image->bitsPerPixel = 24;
  image->pixels = pixels;
  return RESULT_OK;
}
