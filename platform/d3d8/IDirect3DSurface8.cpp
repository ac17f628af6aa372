/*
 * Holds the texels of one texture level or of the back buffer and lends them out under a single
 * lock. The first reference to a surface takes one on its owner and the last gives it back. A
 * texture level gets its texels from Allocate, while the back buffer makes them at the first read
 * after Reshape and fills them from the back end at each lock or PrepareRead. Read-backs and
 * unlocks raise version_, so a reader can tell that the content may have changed.
 */
#include "platform/d3d8/IDirect3DSurface8.h"

#include <cstdlib>

#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/PixelFormat.h"
#include "platform/d3d8/RefCounted.h"

namespace platform::d3d8 {
namespace {

constexpr uint32_t kRowAlignment = 16;

}  // namespace

IDirect3DSurface8::IDirect3DSurface8(RefCounted& owner, IDirect3DDevice8& device, IDirect3DTexture8* texture,
                                     uint32_t level)
    : owner_(owner), device_(device), texture_(texture), level_(level) {}

IDirect3DSurface8::~IDirect3DSurface8() { free(bits_); }

uint32_t IDirect3DSurface8::AddRef() {
  if (references_++ == 0) owner_.AddRef();
  return references_;
}

uint32_t IDirect3DSurface8::Release() {
  // A Release at zero must neither wrap the count nor release the owner again.
  if (references_ == 0) return 0;
  if (--references_ != 0) return references_;
  owner_.Release();  // may destroy this surface with its owner
  // A literal, since references_ may be gone with the surface.
  return 0;
}

bool IDirect3DSurface8::Allocate(const D3DSURFACE_DESC& desc) {
  const uint64_t row = uint64_t{desc.Width} * ColorFormatSize(desc.Format);
  // Rounds up to a multiple of 16: five 4-byte texels make a 20-byte row and a pitch of 32.
  const uint64_t pitch = (row + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  uint8_t* bits = static_cast<uint8_t*>(calloc(pitch * desc.Height, 1));
  if (bits == nullptr) return false;
  // Freed only once the new block exists, so a failed Allocate leaves the surface as it was.
  free(bits_);
  bits_ = bits;
  desc_ = desc;
  pitch_ = static_cast<uint32_t>(pitch);
  return true;
}

void IDirect3DSurface8::Reshape(const D3DSURFACE_DESC& desc) {
  free(bits_);
  bits_ = nullptr;
  pitch_ = 0;
  desc_ = desc;
}

HRESULT IDirect3DSurface8::GetDesc(D3DSURFACE_DESC* desc) const {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}

HRESULT IDirect3DSurface8::ReadBackBuffer() {
  if (bits_ == nullptr && !Allocate(desc_)) return D3DERR_OUTOFMEMORY;
  const D3DLOCKED_RECT target{static_cast<int32_t>(pitch_), bits_};
  const HRESULT result = device_.GetBackend().ReadBackBuffer(device_, desc_, target);
  if (result >= 0) ++version_;
  return result;
}

bool IDirect3DSurface8::IsReadable() const {
  return !IsBackBuffer() || (device_.PresentParameters().Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
}

// Unlike LockRect, this refuses without telling the device. A texture level needs no further work.
HRESULT IDirect3DSurface8::PrepareRead() {
  if (locked_ || !IsReadable()) return D3DERR_INVALIDCALL;
  return IsBackBuffer() ? ReadBackBuffer() : D3D_OK;
}

HRESULT IDirect3DSurface8::LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) {
  Call call = MakeCall(CallKind::LockRect, this);
  call.args[0] = flags;
  if (locked == nullptr || rect != nullptr || flags != 0 || locked_ || !IsReadable()) {
    return device_.Refuse(call, D3DERR_INVALIDCALL);
  }
  HRESULT result = device_.Execute(call);
  if (result < 0) return result;
  if (IsBackBuffer()) {
    result = ReadBackBuffer();
    if (result < 0) return result;
  }
  // Set after the read, so a failed read-back leaves the surface unlocked.
  locked_ = true;
  locked->Pitch = static_cast<int32_t>(pitch_);
  locked->pBits = bits_;
  return D3D_OK;
}

HRESULT IDirect3DSurface8::UnlockRect() {
  Call call = MakeCall(CallKind::UnlockRect, this);
  if (!locked_) return device_.Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = device_.Execute(call);
  if (result < 0) return result;
  locked_ = false;
  ++version_;
  return D3D_OK;
}

}  // namespace platform::d3d8
