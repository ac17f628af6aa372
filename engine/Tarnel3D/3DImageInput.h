#pragma once
// What the image readers read from and what they hand back. The input is a file read from its
// current position or a block in memory, either way limited to the bytes that belong to the
// image, so a reader never runs into whatever follows (the next archive entry).
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct ImageInput {
  FILE* file = nullptr;            // read from its current position when set
  const uint8_t* block = nullptr;  // otherwise the bytes are here
  uint64_t size = 0;               // bytes that belong to the image
  uint64_t offset = 0;             // bytes taken so far
};

// A reader's result on success: the pixel block (MemoryAlloc'd, the caller's from then on).
struct DecodedImage {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bitsPerPixel = 0;
  uint8_t* pixels = nullptr;
};

// Largest pixel block a reader makes: 64 MiB, a 4096 x 4096 image of four channels. Headers that
// claim more are refused before anything is allocated.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 26;

inline uint64_t ImageBytesLeft(const ImageInput* input) {
  return input->offset < input->size ? input->size - input->offset : 0;
}

// Copies exactly count bytes and advances; false when fewer are left or the file runs short.
bool ReadImageBytes(ImageInput* input, void* out, uint64_t count);
// Copies up to count bytes and advances; answers how many it copied.
uint64_t ReadImageBytesUpTo(ImageInput* input, void* out, uint64_t count);

// Size of a width x height block of channels bytes per pixel into bytes: false for a side of 0 or
// above 65535 (the image's sides are 16-bit) and for a block above kMaxImageBytes.
bool ImageBlockBytes(uint64_t width, uint64_t height, uint64_t channels, size_t* bytes);
