#pragma once
// The decoded image: 8-bit channels (grey; grey, alpha; red, green, blue; red, green, blue,
// alpha), rows stored bottom-up, read from a PNG, JPEG, TGA or raw file in memory, in an archive
// entry or on disk, and written as PNG. Every read is fitted to the world record's texture limits.
//
// Ownership: the image owns its pixels except after Attach. The destructor frees nothing:
// Release frees the block, so an owner calls Release before deleting an image that owns its
// pixels, and deletes an attached image without it.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;
struct ImageInput;

class C3DTextureRaw : public CRootObject {
 public:
  explicit C3DTextureRaw(CWorldData* world) : m_pWorld(world) {}
  C3DTextureRaw(const C3DTextureRaw&) = delete;
  C3DTextureRaw& operator=(const C3DTextureRaw&) = delete;

  virtual TResult Init() { return RESULT_OK; }
  virtual TResult Release();
  // An own copy of width x height x (bitsPerPixel / 8) bytes of source.
  virtual TResult CreateCopy(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* source);
  // Adopts the caller's block without copying; it stays the caller's.
  virtual TResult Attach(uint16_t width, uint16_t height, uint8_t bitsPerPixel, uint8_t* pixels);
  // The decoders: the extension of the name (".tga", ".png", ".jpg", ".raw", ASCII case ignored)
  // chooses the reader; a block without a name is read by its signature (PNG, JPEG), its size
  // (raw) or else as TGA. With the world's power-of-two flag set, a side that is not a non-zero
  // power of two fails with RESULT_MEMORY_IMAGE_NOT_POWER_OF_TWO (memory) or
  // RESULT_IMAGE_NOT_POWER_OF_TWO (the others), also stored as the world's last result.
  virtual TResult MakeFromAddress(const uint8_t* data, int32_t size, const char16_t* name);
  // Reads the entry the lookup found, from the archive file's current position.
  virtual TResult LoadFromPacker(PackerEntry* archive);
  // RESULT_FILE_MISSING (also the world's last result) when the file cannot be opened.
  virtual TResult LoadFromFile(const char16_t* path);
  // Writes an 8-bit PNG whose first row is memory row 0. The path must end in ".png".
  // RESULT_PNG_WRITE_FAILED (also the world's last result) when the file cannot be created.
  virtual TResult SaveToFile(const char16_t* path);

  // Halves the image (box mean, rounded down) by the world's downscale shift and then to the
  // renderer's maximum texture size; only power-of-two images against power-of-two maxima.
  // RESULT_FAILED, the image unchanged, when the new block cannot be allocated.
  TResult FitToLimits(const char16_t* name);

  uint8_t GetBitsPerPixel() const { return m_bitsPerPixel; }
  uint16_t GetWidth() const { return m_width; }
  uint16_t GetHeight() const { return m_height; }
  // The downscale shift that fitting applied, 0 when none.
  uint8_t GetDownscaleShift() const { return m_downscaleShift; }
  uint8_t* GetPixels() const { return m_pPixels; }

 private:
  // Runs the reader the name chooses, then the size test and the fitting that follow every read.
  TResult Decode(ImageInput* input, const char16_t* name, TResult sizeFailure);

  CWorldData* m_pWorld;
  uint8_t m_bitsPerPixel = 0;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  uint8_t m_downscaleShift = 0;
  uint8_t* m_pPixels = nullptr;
};
