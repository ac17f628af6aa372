/*
 * Decodes a TGA by comparing the first 12 header bytes with two fixed templates, which picks the
 * plain or the run-length path. The block is sized from the header and allocated before pixel data
 * is read, and either path must fill it completely or it is freed. Only a full block has red and
 * blue swapped and goes to the caller.
 */
#include "3DImageTga.h"

#include <cstring>

#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr size_t kTemplateBytes = 12;
constexpr uint8_t kUncompressedTemplate[kTemplateBytes] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kRunLengthTemplate[kTemplateBytes] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kRunPacket = 0x80;

// Blue, green, red (alpha) to red, green, blue (alpha), in place.
void SwapRedBlue(uint8_t* pixels, uint64_t pixelCount, size_t pixelBytes) {
  for (uint64_t i = 0; i < pixelCount; ++i, pixels += pixelBytes) {
    const uint8_t blue = pixels[0];
    pixels[0] = pixels[2];
    pixels[2] = blue;
  }
}

// Packets until the block is full; none may carry the count past it.
bool ReadRunLength(ImageInput* input, uint8_t* pixels, uint64_t pixelCount, size_t pixelBytes) {
  uint64_t written = 0;
  while (written < pixelCount) {
    uint8_t header;
    if (!ReadImageBytes(input, &header, 1)) return false;
    // The top bit marks a run. 0x80 is a run of 1 and 0xFF of 128; 0x00 is 1 literal pixel and
    // 0x7F is 128. No packet is empty, so the loop always advances.
    const uint64_t count = header >= kRunPacket ? header - 127u : header + 1u;
    // With 10 pixels wanted and 8 written, a count of 3 is refused before anything is stored.
    if (count > pixelCount - written) return false;
    uint8_t* out = pixels + written * pixelBytes;
    if (header >= kRunPacket) {
      if (!ReadImageBytes(input, out, pixelBytes)) return false;
      // The run's pixel was read straight into its first place and is copied from there to the
      // others.
      for (uint64_t i = 1; i < count; ++i) memcpy(out + i * pixelBytes, out, pixelBytes);
    } else if (!ReadImageBytes(input, out, count * pixelBytes)) {
      return false;
    }
    written += count;
  }
  return true;
}

}  // namespace

TResult ReadTgaImage(ImageInput* input, DecodedImage* image) {
  uint8_t header[kHeaderBytes];
  if (!ReadImageBytes(input, header, kHeaderBytes)) return RESULT_FAILED;
  // The comparison stops before the sides, depth and descriptor, which start at byte 12.
  const bool runLength = memcmp(header, kRunLengthTemplate, kTemplateBytes) == 0;
  if (!runLength && memcmp(header, kUncompressedTemplate, kTemplateBytes) != 0) return RESULT_FAILED;
  const uint16_t width = ReadLE16(header + 12);
  const uint16_t height = ReadLE16(header + 14);
  const uint8_t depth = header[16];
  size_t bytes;
  if ((depth != 24 && depth != 32) || !ImageBlockBytes(width, height, depth / 8, &bytes)) return RESULT_FAILED;

  auto* pixels = static_cast<uint8_t*>(MemoryAlloc(bytes, __FILE__, __LINE__));
  if (pixels == nullptr) return RESULT_OUT_OF_MEMORY;
  const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
  const size_t pixelBytes = depth / 8;
  const bool read = runLength ? ReadRunLength(input, pixels, pixelCount, pixelBytes) : ReadImageBytes(input, pixels, bytes);
  if (!read) {
    MemoryFree(pixels, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  SwapRedBlue(pixels, pixelCount, pixelBytes);
  image->width = width;
  image->height = height;
  image->bitsPerPixel = depth;
  image->pixels = pixels;
  return RESULT_OK;
}
