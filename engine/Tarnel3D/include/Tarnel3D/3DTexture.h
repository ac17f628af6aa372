#pragma once
// The renderer-neutral texture. The renderer creates, lists and shares it through its texture
// cache; callers hand it back through the renderer's DeleteTexture.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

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
  virtual TResult Init() = 0;
  virtual TResult Release() = 0;
  // The loads keep the name the texture was loaded under, so the cache can find it again.
  virtual TResult MakeFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) = 0;
  virtual TResult LoadFromPacker(PackerEntry* archive) = 0;
  virtual TResult LoadFromFile(const char16_t* path) = 0;

  void SetCreation(uint32_t flags, uint32_t key) {
    m_flags = flags;
    m_key = key;
  }
  uint32_t GetFlags() const { return m_flags; }
  uint32_t GetKey() const { return m_key; }
  // Null until a load named the texture.
  const char16_t* GetName() const { return m_pName; }
  // Uses the texture itself counts, apart from the renderer's list: every mesh slot that shows it
  // holds one.
  int32_t GetRefCount() const { return m_refCount; }
  int32_t AddRef() { return ++m_refCount; }
  // Not below 0; returns the new count.
  int32_t ReleaseRef() { return m_refCount > 0 ? --m_refCount : 0; }

 protected:
  // Keeps a copy of name (null clears it); RESULT_OUT_OF_MEMORY leaves the old name.
  TResult SetName(const char16_t* name);

  CWorldData* m_pWorld;
  uint32_t m_flags = 0;
  uint32_t m_key = 0;  // part of the cache identity; its bits choose filtering and blending
  char16_t* m_pName = nullptr;
  int32_t m_refCount = 0;
};
