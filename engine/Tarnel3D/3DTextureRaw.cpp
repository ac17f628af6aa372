/*
 * Decodes an image from a memory block, an archive entry or a file into a pixel buffer, and
 * shrinks it to the world's limits. The three loaders describe their source in an ImageInput and
 * meet in Decode, which picks a reader, takes over the pixels it produced, applies the
 * power-of-two rule and calls FitToLimits. The size fields describe the layout of m_pPixels, so
 * the two have to change together. SaveToFile writes the held pixels as PNG.
 */
#include "Tarnel3D/3DTextureRaw.h"

#include <bit>
#include <cstring>

#include "3DImageInput.h"
#include "3DImageJpeg.h"
#include "3DImagePng.h"
#include "3DImageRaw.h"
#include "3DImageTga.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/file/FileOpen.h"

namespace {

using ImageReader = TResult (*)(ImageInput* input, DecodedImage* image);

struct ReaderChoice {
  const char16_t* extension;
  ImageReader reader;
};

// Compared in this order; ".jpeg" and every other extension have no reader.
constexpr ReaderChoice kReaders[] = {
    {u".tga", &ReadTgaImage}, {u".png", &ReadPngImage}, {u".jpg", &ReadJpegImage}, {u".raw", &ReadRawImage}};

// The comparison ignores case, so ".TGA" works as well. A null result makes Decode fail; the
// content is not examined when a name was given.
ImageReader ChooseReader(const char16_t* name) {
  const char16_t* extension = GetFileExtension(name);
  for (const ReaderChoice& choice : kReaders) {
    if (StringCompareNoCase(extension, choice.extension) == RESULT_OK) return choice.reader;
  }
  return nullptr;
}

// Without a name, the block's own first bytes choose: PNG and JPEG signatures, the raw size, and
// TGA for everything else (its reader checks its header).
ImageReader ChooseReaderByContent(const ImageInput* input) {
  // Only a memory block can be examined; a file input without a name gets no reader.
  if (input->block == nullptr || input->size == 0) return nullptr;
  const uint8_t* bytes = input->block;
  if (bytes[0] == 0x89) return &ReadPngImage;
  if (input->size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return &ReadJpegImage;
  // The raw format has no signature, so it is known by its exact length of 196608 bytes, and only
  // after the signatures have been ruled out.
  if (input->size == 256 * 256 * 3) return &ReadRawImage;
  return &ReadTgaImage;
}

// Zero is not a power of two, so an image without width or height fails this test.
bool IsPowerOfTwo(uint32_t value) { return std::has_single_bit(value); }

// A side halved shift times, never below one pixel.
uint32_t Halved(uint32_t side, uint8_t shift) {
  // Shifting a 32-bit value by 32 or more is undefined in C++. For smaller shifts, 256 by 2 gives
  // 64, while 4 by 3 gives 0 and is raised to 1.
  if (shift >= 32) return 1;
  const uint32_t halved = side >> shift;
  return halved != 0 ? halved : 1;
}

// Every channel of each output pixel is the mean, rounded down, of its blockX x blockY source
// pixels.
void BoxMean(const uint8_t* source, uint32_t sourceWidth, uint8_t* out, uint32_t width, uint32_t height,
             uint32_t channels, uint32_t blockX, uint32_t blockY) {
  // Area and sums are 64 bits wide because the sum over a very large block can exceed 32 bits.
  const uint64_t area = static_cast<uint64_t>(blockX) * blockY;
  // Rows are taken as tightly packed, without padding at their ends.
  const size_t sourceStride = static_cast<size_t>(sourceWidth) * channels;
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t column = 0; column < width; ++column) {
      // There is room for four channels, so channels must not exceed 4.
      uint64_t sums[4] = {};
      for (uint32_t y = 0; y < blockY; ++y) {
        const uint8_t* pixel = source + (static_cast<size_t>(row) * blockY + y) * sourceStride +
                               static_cast<size_t>(column) * blockX * channels;
        for (uint32_t x = 0; x < blockX; ++x, pixel += channels) {
          for (uint32_t c = 0; c < channels; ++c) sums[c] += pixel[c];
        }
      }
      // Integer division rounds down: a 2x2 block of 10, 11, 11 and 11 sums to 43 and gives 10.
      for (uint32_t c = 0; c < channels; ++c) *out++ = static_cast<uint8_t>(sums[c] / area);
    }
  }
}

}  // namespace

TResult C3DTextureRaw::Release() {
  MemoryFree(m_pPixels, __FILE__, __LINE__);
  m_pPixels = nullptr;
  return RESULT_OK;
}

// The source must hold width * height whole pixels without row padding; a 4x4 image of 24 bits is
// 48 bytes. The caller keeps its own buffer.
TResult C3DTextureRaw::CreateCopy(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* source) {
  m_width = width;
  m_height = height;
  m_bitsPerPixel = bitsPerPixel;
  const size_t bytes = static_cast<size_t>(width) * height * (bitsPerPixel / 8);
  // An empty image still gets a one-byte buffer, so a null pointer here means that the allocation
  // failed.
  auto* pixels = static_cast<uint8_t*>(MemoryAlloc(bytes != 0 ? bytes : 1, __FILE__, __LINE__));
  if (pixels == nullptr || (source == nullptr && bytes != 0)) {
    MemoryFree(pixels, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  if (bytes != 0) memcpy(pixels, source, bytes);
  m_pPixels = pixels;
  return RESULT_OK;
}

// Adopts the buffer without copying it. Release later hands it to MemoryFree, so it must come from
// the matching allocator and the caller must not free it.
TResult C3DTextureRaw::Attach(uint16_t width, uint16_t height, uint8_t bitsPerPixel, uint8_t* pixels) {
  m_width = width;
  m_height = height;
  m_bitsPerPixel = bitsPerPixel;
  m_pPixels = pixels;
  return RESULT_OK;
}

TResult C3DTextureRaw::MakeFromAddress(const uint8_t* data, int32_t size, const char16_t* name) {
  ImageInput input;
  input.block = data;
  // A negative size cast to 64 unsigned bits would become enormous, so it counts as empty, as does
  // a null block.
  input.size = data != nullptr && size > 0 ? static_cast<uint64_t>(size) : 0;
  return Decode(&input, name, RESULT_MEMORY_IMAGE_NOT_POWER_OF_TWO);
}

// The archive's file handle is borrowed and stays open, unlike the one LoadFromFile opens for
// itself. Without an archive or its file the input stays empty and Decode fails.
TResult C3DTextureRaw::LoadFromPacker(PackerEntry* archive) {
  ImageInput input;
  const char16_t* name = nullptr;
  if (archive != nullptr && archive->file != nullptr) {
    input.file = archive->file;
    input.size = archive->entrySize > 0 ? static_cast<uint64_t>(archive->entrySize) : 0;
    name = archive->entryName;
  }
  return Decode(&input, name, RESULT_IMAGE_NOT_POWER_OF_TWO);
}

TResult C3DTextureRaw::LoadFromFile(const char16_t* path) {
  FILE* file = path != nullptr ? platform::OpenFile(path, "rb") : nullptr;
  if (file == nullptr) {
    m_pWorld->lastResult = RESULT_FILE_MISSING;
    return RESULT_FILE_MISSING;
  }
  ImageInput input;
  // The length is found by seeking to the end. If a seek fails or the file is empty, the input
  // gets no file, and Decode turns that into a failure while the handle is still closed below.
  if (fseeko(file, 0, SEEK_END) == 0) {
    const off_t size = ftello(file);
    if (size > 0 && fseeko(file, 0, SEEK_SET) == 0) {
      input.file = file;
      input.size = static_cast<uint64_t>(size);
    }
  }
  const TResult result = Decode(&input, path, RESULT_IMAGE_NOT_POWER_OF_TWO);
  fclose(file);
  return result;
}

// The name chooses the reader and labels the log line. sizeFailure is the code for a side that is
// not a power of two, which lets memory images report a different one from files.
TResult C3DTextureRaw::Decode(ImageInput* input, const char16_t* name, TResult sizeFailure) {
  const ImageReader reader = name != nullptr ? ChooseReader(name) : ChooseReaderByContent(input);
  DecodedImage image;
  // An input with nothing to read still goes to its reader, which refuses it.
  TResult result = reader != nullptr && (input->file != nullptr || input->block != nullptr) ? reader(input, &image)
                                                                                            : RESULT_FAILED;
  if (Succeeded(result)) {
    m_width = image.width;
    m_height = image.height;
    m_bitsPerPixel = image.bitsPerPixel;
    // The reader's buffer now belongs to this object, so the failure paths below free it through
    // Release.
    m_pPixels = image.pixels;
  } else if (result == RESULT_OUT_OF_MEMORY) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
  }
  if (m_pWorld->powerOfTwoRequired != 0 && (!IsPowerOfTwo(m_width) || !IsPowerOfTwo(m_height))) {
    Release();
    m_pWorld->lastResult = sizeFailure;
    return sizeFailure;
  }
  if (Failed(FitToLimits(name))) {
    Release();
    return RESULT_FAILED;
  }
  return result;
}

// Shrinks by averaging whole blocks, which divides evenly because every side involved is a power
// of two. Take a 1024x256 image with a shift of 1 and limits of 256: halving gives 512x128, the
// width limit gives 256x128, and each output pixel averages a block of 4x2.
TResult C3DTextureRaw::FitToLimits(const char16_t* name) {
  const CWorldData* world = m_pWorld;
  // An image or limit that is not a power of two switches resizing off, so such an image keeps its
  // size even above the limit.
  if (!IsPowerOfTwo(world->maxTextureWidth) || !IsPowerOfTwo(world->maxTextureHeight) || !IsPowerOfTwo(m_width) ||
      !IsPowerOfTwo(m_height)) {
    return RESULT_OK;
  }
  uint32_t width = m_width;
  uint32_t height = m_height;
  if (world->downscaleShift != 0) {
    // This records the world's shift, not the total reduction: narrowing to the limits below is
    // not included. C3DTexture copies it in TakeDecoded.
    m_downscaleShift = world->downscaleShift;
    width = Halved(m_width, world->downscaleShift);
    height = Halved(m_height, world->downscaleShift);
  }
  if (width > world->maxTextureWidth) width = world->maxTextureWidth;
  if (height > world->maxTextureHeight) height = world->maxTextureHeight;
  const uint32_t blockX = m_width / width;
  const uint32_t blockY = m_height / height;
  if (blockX == 1 && blockY == 1) return RESULT_OK;

  LogPrint(world->logPath, 0, u"# C3DTextureRaw resized texture from %dx%d to %dx%d : \"%s\"\n",
           static_cast<int32_t>(m_width), static_cast<int32_t>(m_height), static_cast<int32_t>(width),
           static_cast<int32_t>(height), name != nullptr ? name : u"N/A texture name");
  const uint32_t channels = m_bitsPerPixel / 8;
  const size_t bytes = static_cast<size_t>(width) * height * channels;
  auto* pixels = static_cast<uint8_t*>(MemoryAlloc(bytes != 0 ? bytes : 1, __FILE__, __LINE__));
  if (pixels == nullptr || m_pPixels == nullptr) {
    MemoryFree(pixels, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  // The averaging needs the old m_width as its row length, so the size fields are changed only
  // after it.
  BoxMean(m_pPixels, m_width, pixels, width, height, channels, blockX, blockY);
  MemoryFree(m_pPixels, __FILE__, __LINE__);
  m_pPixels = pixels;
  m_width = static_cast<uint16_t>(width);
  m_height = static_cast<uint16_t>(height);
  return RESULT_OK;
}

TResult C3DTextureRaw::SaveToFile(const char16_t* path) {
  // The extension is tested before opening, because opening for writing would empty an existing
  // file.
  if (path == nullptr || StringCompareNoCase(GetFileExtension(path), u".png") != RESULT_OK) return RESULT_FAILED;
  FILE* file = platform::OpenFile(path, "wb");
  if (file == nullptr) {
    m_pWorld->lastResult = RESULT_PNG_WRITE_FAILED;
    return RESULT_PNG_WRITE_FAILED;
  }
  TResult result = WritePngImage(file, m_width, m_height, m_bitsPerPixel, m_pPixels);
  // A file that could not be completed on disk is a failed write too.
  if (fclose(file) != 0) result = RESULT_FAILED;
  return result;
}
