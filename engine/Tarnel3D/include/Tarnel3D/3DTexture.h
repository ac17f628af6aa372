#pragma once
// The renderer-neutral texture: size, pixel format, name, reference count and the loading
// protocol that turns a file, an archive entry or a block in memory into a device texture through
// a decoded image. It holds no pixels itself: each renderer's subclass copies them into its
// device in MakeFromRaw. The renderer creates, lists and shares textures through its texture
// cache; callers hand them back through the renderer's DeleteTexture.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;
class C3DTextureRaw;

// Creation flags.
constexpr uint32_t kTextureShareable = 0x1;
constexpr uint32_t kTextureWrapU = 0x2;
constexpr uint32_t kTextureWrapV = 0x4;
// Asks the texture cache to hold the texture (one use, one lock) however often it is asked for.
constexpr uint32_t kTextureCacheLock = 0x10000000;

class C3DTexture : public CRootObject {
 public:
  explicit C3DTexture(CWorldData* world) : m_pWorld(world) {}
  ~C3DTexture() override;
  C3DTexture(const C3DTexture&) = delete;
  C3DTexture& operator=(const C3DTexture&) = delete;

  // Runs once the flags and key are stored; a failure leaves the texture to be released and
  // deleted by whoever made it.
  virtual TResult Init() { return RESULT_OK; }
  // Drops the size; the renderers also drop the device texture.
  virtual TResult Release();
  // The slots 3, 7 and 13 do nothing in any class; they keep the renderers' tables aligned.
  virtual void NoOp() {}
  // Sets the stage's blending, filtering and addressing states and binds the texture.
  virtual void ApplyStates(uint32_t objectFlags, uint32_t stage);
  virtual void Bind(uint32_t stage);
  // Fills the texture from the current picture.
  virtual TResult CopyFromScreen(uint8_t subImage, uint8_t windowSize, uint8_t alpha, int32_t level);
  virtual void NoOp3(uint32_t first, uint32_t second, uint32_t third);
  // The texel at (u, v), fractions of the width and height, as 0xAARRGGBB.
  virtual uint32_t GetPixel(float u, float v);
  // The renderers create the device texture from the pixels (rows bottom-up; grey, grey-alpha,
  // RGB or RGBA), store the size and then call this base, which keeps the name relative to the
  // data folder. A null name keeps the previous one.
  virtual TResult MakeFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels,
                              const char16_t* name);
  // The loaders decode through a C3DTextureRaw and hand its pixels to MakeFromRaw: 0, or
  // RESULT_FAILED with the texture unchanged when decoding fails and empty when the device
  // texture cannot be made. The name kept is the name, the entry's name or the path.
  virtual TResult MakeFromAddress(const uint8_t* data, uint32_t size, const char16_t* name);
  virtual TResult LoadFromPacker(PackerEntry* archive);
  virtual TResult LoadFromFile(const char16_t* path);
  virtual TResult NotSupported(uintptr_t argument);
  virtual bool HasSize();
  virtual TResult ClearSize();
  // Overwrites the device texture's pixels; the size must be the texture's.
  virtual TResult UpdateFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels);
  // The texture's own uses, apart from the renderer's list; they never delete anything.
  virtual int32_t AddRef() { return ++m_refCount; }
  virtual int32_t ReleaseRef() { return --m_refCount; }
  virtual int32_t GetRefCount() { return m_refCount; }

  void SetCreation(uint32_t flags, uint32_t key) {
    m_flags = flags;
    m_key = key;
  }
  uint32_t GetFlags() const { return m_flags; }
  uint32_t GetKey() const { return m_key; }
  // Null until a load named the texture.
  const char16_t* GetName() const { return m_pName; }
  uint16_t GetBitsPerPixel() const { return m_bitsPerPixel; }
  uint16_t GetWidth() const { return m_width; }
  uint16_t GetHeight() const { return m_height; }
  // The downscale shift the decoded image applied at the last load.
  uint8_t GetDownscaleShift() const { return m_downscaleShift; }

 protected:
  // Keeps a copy of name (null clears it); RESULT_OUT_OF_MEMORY leaves the old name.
  TResult SetName(const char16_t* name);

  CWorldData* m_pWorld;
  uint32_t m_flags = 0;
  uint32_t m_key = 0;  // part of the cache identity; its bits choose filtering and blending
  uint16_t m_bitsPerPixel = 0;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  uint8_t m_downscaleShift = 0;
  char16_t* m_pName = nullptr;
  int32_t m_refCount = 0;

 private:
  // The loaders' common ending: the decoded pixels become the device texture, then the decoded
  // image goes.
  TResult TakeDecoded(C3DTextureRaw* raw, TResult decoded, const char16_t* name);
};
