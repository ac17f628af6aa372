#pragma once
// A texture of the recording renderer. By default its loads only take the name a real load
// keeps; with the script's texturesDecode they decode for real, and MakeFromRaw and UpdateFromRaw
// keep a copy of the pixels they are handed, as a device texture would.
#include <cstdint>
#include <string>
#include <vector>

#include "Tarnel3D/3DDataName.h"
#include "Tarnel3D/3DTexture.h"
#include "support/RecordingScript.h"

namespace test {

class RecordingTexture : public C3DTexture {
 public:
  explicit RecordingTexture(CWorldData* world) : C3DTexture(world) {}
  ~RecordingTexture() override { Record("Texture.Delete"); }

  TResult Init() override {
    Record("Texture.Init");
    return Script().textureInit;
  }
  TResult Release() override {
    Record("Texture.Release");
    pixels.clear();
    return C3DTexture::Release();
  }
  TResult MakeFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) override {
    return Script().texturesDecode ? C3DTexture::MakeFromAddress(data, size, name) : Loaded(name);
  }
  TResult LoadFromPacker(PackerEntry* archive) override {
    return Script().texturesDecode ? C3DTexture::LoadFromPacker(archive) : Loaded(archive->entryName);
  }
  TResult LoadFromFile(const char16_t* path) override {
    return Script().texturesDecode ? C3DTexture::LoadFromFile(path) : Loaded(GetDataRelativeName(m_pWorld, path));
  }
  // Fails with the script's textureLoad, as a device that cannot make the texture.
  TResult MakeFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* data,
                      const char16_t* name) override {
    Record("Texture.MakeFromRaw");
    if (Failed(Script().textureLoad)) return RESULT_FAILED;
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    Keep(data);
    return C3DTexture::MakeFromRaw(width, height, bitsPerPixel, data, name);
  }
  TResult CopyFromScreen(uint8_t subImage, uint8_t windowSize, uint8_t alpha, int32_t level) override {
    Record("Texture.CopyFromScreen(" + std::to_string(subImage) + "," + std::to_string(windowSize) + "," +
           std::to_string(alpha) + "," + std::to_string(level) + ")");
    return RESULT_OK;
  }
  TResult UpdateFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* data) override {
    Record("Texture.UpdateFromRaw");
    if (width != m_width || height != m_height || bitsPerPixel != m_bitsPerPixel) return RESULT_FAILED;
    Keep(data);
    ++updates;
    return RESULT_OK;
  }

  // The texture's own uses, which the renderer's delete rules read.
  void SetRefCount(int32_t count) { m_refCount = count; }

  // The pixels last handed over, rows bottom-up as the device takes them.
  std::vector<uint8_t> pixels;
  int updates = 0;

 private:
  TResult Loaded(const char16_t* name) {
    Record("Texture.Load");
    if (Failed(Script().textureLoad)) return Script().textureLoad;
    return SetName(name);
  }
  void Keep(const uint8_t* data) {
    if (data == nullptr) {
      pixels.clear();
      return;
    }
    const size_t bytes = static_cast<size_t>(m_width) * m_height * m_bitsPerPixel / 8;
    pixels.assign(data, data + bytes);
  }
};

}  // namespace test
