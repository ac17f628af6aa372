// The device's resource factories. A resource exists for the back end from the moment it accepts
// the creation call; one it refuses is destroyed without a word to it.
#include <new>

#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DIndexBuffer8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "platform/d3d8/IDirect3DVertexBuffer8.h"
#include "platform/d3d8/PixelFormat.h"
#include "platform/d3d8/VertexFormat.h"

namespace platform::d3d8 {
namespace {

// The longest buffer the layer makes.
constexpr uint32_t kMaxBufferLength = 256u << 20;

// The default pool is refused, and with it every factory here that passes it on.
bool IsResourcePool(D3DPOOL pool) { return pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM; }

// Clears the two permitted bits and requires nothing left, so 0, either flag or both together
// pass.
bool IsBufferUsage(uint32_t usage) { return (usage & ~(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC)) == 0; }

}  // namespace

template <typename Resource>
HRESULT IDirect3DDevice8::Publish(Call& call, Resource* created, Resource** out) {
  call.object = created;
  const HRESULT result = Execute(call);
  if (result < 0) {
    created->Release();
    return result;
  }
  // Set only after acceptance, because the destructor passes this flag to ResourceDestroyed; the
  // refused object above dies with it still false.
  created->announced_ = true;
  *out = created;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t vertexFormat, D3DPOOL pool,
                                             IDirect3DVertexBuffer8** buffer) {
  Call call = MakeCall(CallKind::CreateVertexBuffer);
  call.args[0] = length;
  call.args[1] = usage;
  call.args[2] = vertexFormat;
  call.args[3] = pool;
  // Format 0 leaves the vertex size open, so 1 stands in and any nonzero length passes that test.
  // Otherwise one whole vertex must fit: with a 32-byte format, length 31 is refused and 32
  // accepted.
  const uint32_t vertexSize = vertexFormat != 0 ? VertexFormatSize(vertexFormat) : 1;
  if (buffer == nullptr || length == 0 || length > kMaxBufferLength || !IsBufferUsage(usage) ||
      !IsResourcePool(pool) || vertexSize == 0 || length < vertexSize) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  IDirect3DVertexBuffer8* created = new (std::nothrow) IDirect3DVertexBuffer8(*this, vertexFormat);
  if (created == nullptr) return D3DERR_OUTOFMEMORY;
  if (!created->storage_.Allocate(length)) {
    // The buffer is destroyed with announced_ still false, as it never reached Publish.
    created->Release();
    return D3DERR_OUTOFMEMORY;
  }
  return Publish(call, created, buffer);
}

HRESULT IDirect3DDevice8::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer8** buffer) {
  Call call = MakeCall(CallKind::CreateIndexBuffer);
  call.args[0] = length;
  call.args[1] = usage;
  call.args[2] = format;
  call.args[3] = pool;
  // Letting just these two formats through is what allows IndexSize to treat everything but
  // D3DFMT_INDEX32 as 2 bytes.
  if (buffer == nullptr || length == 0 || length > kMaxBufferLength || !IsBufferUsage(usage) ||
      !IsResourcePool(pool) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  IDirect3DIndexBuffer8* created = new (std::nothrow) IDirect3DIndexBuffer8(*this, format);
  if (created == nullptr) return D3DERR_OUTOFMEMORY;
  if (!created->storage_.Allocate(length)) {
    created->Release();
    return D3DERR_OUTOFMEMORY;
  }
  return Publish(call, created, buffer);
}

HRESULT IDirect3DDevice8::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                        D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) {
  Call call = MakeCall(CallKind::CreateTexture);
  call.args[0] = width;
  call.args[1] = height;
  call.args[2] = levels;
  call.args[3] = usage;
  call.args[4] = format;
  call.args[5] = pool;
  // Sides are bounded before ChainLength runs: 4096 gives 13 levels, exactly what levels_ can
  // hold.
  const bool sized = width != 0 && height != 0 && width <= kMaxTextureSize && height <= kMaxTextureSize &&
                     width <= caps_.MaxTextureWidth && height <= caps_.MaxTextureHeight;
  // 0 stands for a bad size or too many levels. For 256 x 64, levels 0 gives 9, levels 3 gives 3,
  // and levels 10 gives 0 and is refused.
  const uint32_t chain = sized ? IDirect3DTexture8::ChainLength(width, height, levels) : 0;
  if (texture == nullptr || chain == 0 || usage != 0 || ColorFormatSize(format) == 0 || !IsResourcePool(pool)) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  IDirect3DTexture8* created = new (std::nothrow) IDirect3DTexture8(*this, usage, pool);
  if (created == nullptr) return D3DERR_OUTOFMEMORY;
  if (!created->Allocate(width, height, chain, format)) {
    // Also cleans up a partly built chain, since the texture's destructor deletes whichever levels
    // exist.
    created->Release();
    return D3DERR_OUTOFMEMORY;
  }
  return Publish(call, created, texture);
}

}  // namespace platform::d3d8
