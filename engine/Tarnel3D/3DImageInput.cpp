/*
 * Hands out an image's bytes from a file or a memory block through one bounded copy, and works out
 * how large a pixel block may be. The input's offset is the shared state: it moves forward by the
 * bytes really copied.
 */
#include "3DImageInput.h"

#include <cstring>

uint64_t ReadImageBytesUpTo(ImageInput* input, void* out, uint64_t count) {
  const uint64_t left = ImageBytesLeft(input);
  // With size 10 and offset 8, a request for 5 is cut to 2.
  if (count > left) count = left;
  if (count == 0) return 0;
  uint64_t copied;
  if (input->file != nullptr) {
    copied = fread(out, 1, count, input->file);
  } else {
    memcpy(out, input->block + input->offset, count);
    copied = count;
  }
  input->offset += copied;
  return copied;
}

bool ReadImageBytes(ImageInput* input, void* out, uint64_t count) {
  if (count > ImageBytesLeft(input)) return false;
  return ReadImageBytesUpTo(input, out, count) == count;
}

bool ImageBlockBytes(uint64_t width, uint64_t height, uint64_t channels, size_t* bytes) {
  if (width == 0 || height == 0 || width > UINT16_MAX || height > UINT16_MAX || channels == 0 || channels > 4) {
    return false;
  }
  // Sides up to 65535 and four channels stay below 2^34, so the 64-bit product cannot wrap.
  const uint64_t total = width * height * channels;
  if (total > kMaxImageBytes) return false;
  *bytes = static_cast<size_t>(total);
  return true;
}
