#pragma once
// A texture: a chain of level surfaces of exactly the size and format it was created with.
#include <cstdint>

#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8/RefCounted.h"

namespace platform::d3d8 {

class IDirect3DDevice8;
class IDirect3DSurface8;

// The largest texture side the layer makes, and the longest level chain that gives.
constexpr uint32_t kMaxTextureSize = 4096;
constexpr uint32_t kMaxTextureLevels = 13;

class IDirect3DTexture8 final : public RefCounted {
 public:
  uint32_t GetLevelCount() const { return levelCount_; }
  HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
  // The level's surface, referenced (it holds a reference on the texture).
  HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface8** surface);
  // The whole level (rect null), flags 0.
  HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
  HRESULT UnlockRect(uint32_t level);

  // For back ends: the level surfaces (null past the count).
  const IDirect3DSurface8* Level(uint32_t level) const { return level < levelCount_ ? levels_[level] : nullptr; }
  IDirect3DDevice8& Device() const { return device_; }

  // The number of levels `levels` asks for on a width x height texture (0: the whole chain), or 0
  // when it asks for more than the chain has.
  static uint32_t ChainLength(uint32_t width, uint32_t height, uint32_t levels);

 private:
  friend class IDirect3DDevice8;
  IDirect3DTexture8(IDirect3DDevice8& device, uint32_t usage, D3DPOOL pool);
  ~IDirect3DTexture8() override;

  // Makes the level surfaces; false when memory runs out.
  bool Allocate(uint32_t width, uint32_t height, uint32_t levels, D3DFORMAT format);

  IDirect3DDevice8& device_;
  const uint32_t usage_;
  const D3DPOOL pool_;
  IDirect3DSurface8* levels_[kMaxTextureLevels] = {};
  uint32_t levelCount_ = 0;
  bool announced_ = false;
};

}  // namespace platform::d3d8
