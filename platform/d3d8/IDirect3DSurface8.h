#pragma once
// A surface: one level of a texture, or the device's back buffer. Its references are counted on
// the surface and hold one reference on its owner (the texture or the device) while any exist.
// Texels live in system memory, rows top-down, each row `Pitch` bytes (16-byte aligned). Locking
// the back buffer reads the picture drawn so far from the back end; writes to it are not shown.
#include <cstdint>

#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

class IDirect3DDevice8;
class IDirect3DTexture8;
class RefCounted;

class IDirect3DSurface8 {
 public:
  IDirect3DSurface8(const IDirect3DSurface8&) = delete;
  IDirect3DSurface8& operator=(const IDirect3DSurface8&) = delete;

  uint32_t AddRef();
  uint32_t Release();

  HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
  // The whole surface (rect null), flags 0; one lock at a time. The back buffer can be locked
  // only when it was created lockable.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
  HRESULT UnlockRect();

  // What back ends, the utility calls and tests read.
  const D3DSURFACE_DESC& Desc() const { return desc_; }
  uint32_t Pitch() const { return pitch_; }
  const uint8_t* Bits() const { return bits_; }
  bool IsLocked() const { return locked_; }
  bool IsBackBuffer() const { return texture_ == nullptr; }
  // Raised by every unlock and by every copy into the surface.
  uint64_t ContentVersion() const { return version_; }
  // The texture and level, or null and 0 for the back buffer.
  IDirect3DTexture8* Container() const { return texture_; }
  uint32_t Level() const { return level_; }
  IDirect3DDevice8& Device() const { return device_; }
  uint32_t References() const { return references_; }

  // The back buffer can be read only when it was created lockable.
  bool IsReadable() const;
  // For the utility calls: the texels, with the back buffer's picture read first.
  HRESULT PrepareRead();
  uint8_t* WritableBits() { return bits_; }
  void Written() { ++version_; }

 private:
  friend class IDirect3DDevice8;
  friend class IDirect3DTexture8;

  // texture null: the device's back buffer, shaped by Reshape.
  IDirect3DSurface8(RefCounted& owner, IDirect3DDevice8& device, IDirect3DTexture8* texture, uint32_t level);
  ~IDirect3DSurface8();

  // Zero-filled texels of the size and format; false when memory runs out.
  bool Allocate(const D3DSURFACE_DESC& desc);
  // The back buffer takes a new size and format; its texels are made again at the next read.
  void Reshape(const D3DSURFACE_DESC& desc);
  HRESULT ReadBackBuffer();

  RefCounted& owner_;
  IDirect3DDevice8& device_;
  IDirect3DTexture8* const texture_;
  const uint32_t level_;
  D3DSURFACE_DESC desc_{};
  uint32_t pitch_ = 0;
  uint8_t* bits_ = nullptr;
  uint32_t references_ = 0;
  uint64_t version_ = 0;
  bool locked_ = false;
};

}  // namespace platform::d3d8
