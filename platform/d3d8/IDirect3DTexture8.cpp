/*
 * Builds a texture as a chain of surfaces, each half the size of the one before, and routes level
 * calls to them. ChainLength settles the count before the object exists, then Allocate makes the
 * surfaces. The texture owns its levels, and a referenced level in turn keeps the texture alive.
 */
#include "platform/d3d8/IDirect3DTexture8.h"

#include <new>

#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DSurface8.h"

namespace platform::d3d8 {
namespace {

// Halves once per level and stops at 1: side 5 gives 5, 2, 1, 1. Shifting a 32-bit value by 32 or
// more is undefined, hence the level test.
uint32_t LevelSide(uint32_t side, uint32_t level) { return level < 32 && (side >> level) != 0 ? side >> level : 1; }

}  // namespace

IDirect3DTexture8::IDirect3DTexture8(IDirect3DDevice8& device, uint32_t usage, D3DPOOL pool)
    : device_(device), usage_(usage), pool_(pool) {
  device_.AddRef();
}

IDirect3DTexture8::~IDirect3DTexture8() {
  device_.ResourceDestroyed(CallKind::DestroyTexture, this, announced_);
  for (IDirect3DSurface8* level : levels_) delete level;
  // Last, because it may destroy the device that ResourceDestroyed was called on.
  device_.Release();
}

// Counts until both sides reach 1, so the longer side decides.
uint32_t IDirect3DTexture8::ChainLength(uint32_t width, uint32_t height, uint32_t levels) {
  uint32_t chain = 1;
  while (LevelSide(width, chain - 1) > 1 || LevelSide(height, chain - 1) > 1) ++chain;
  if (levels == 0) return chain;
  return levels <= chain ? levels : 0;
}

bool IDirect3DTexture8::Allocate(uint32_t width, uint32_t height, uint32_t levels, D3DFORMAT format) {
  for (uint32_t level = 0; level < levels; ++level) {
    IDirect3DSurface8* surface = new (std::nothrow) IDirect3DSurface8(*this, device_, this, level);
    if (surface == nullptr) return false;
    // Stored before its texels are allocated, so that the destructor frees it if that fails.
    levels_[level] = surface;
    const D3DSURFACE_DESC desc{format, usage_, pool_, LevelSide(width, level), LevelSide(height, level)};
    if (!surface->Allocate(desc)) return false;
    // Counts only levels that have texels.
    levelCount_ = level + 1;
  }
  return true;
}

HRESULT IDirect3DTexture8::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
  if (level >= levelCount_) return D3DERR_INVALIDCALL;
  return levels_[level]->GetDesc(desc);
}

HRESULT IDirect3DTexture8::GetSurfaceLevel(uint32_t level, IDirect3DSurface8** surface) {
  Call call = MakeCall(CallKind::GetSurfaceLevel, this);
  call.args[0] = level;
  if (level >= levelCount_ || surface == nullptr) return device_.Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = device_.Execute(call);
  if (result < 0) return result;
  levels_[level]->AddRef();
  *surface = levels_[level];
  return D3D_OK;
}

HRESULT IDirect3DTexture8::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
  // With no surface to pass the call to, the texture reports the refusal itself.
  if (level >= levelCount_) {
    Call call = MakeCall(CallKind::LockRect, this);
    call.args[0] = flags;
    return device_.Refuse(call, D3DERR_INVALIDCALL);
  }
  return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT IDirect3DTexture8::UnlockRect(uint32_t level) {
  if (level >= levelCount_) {
    Call call = MakeCall(CallKind::UnlockRect, this);
    return device_.Refuse(call, D3DERR_INVALIDCALL);
  }
  return levels_[level]->UnlockRect();
}

}  // namespace platform::d3d8
