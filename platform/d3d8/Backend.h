#pragma once
// The back end under the device layer. The layer keeps every state, resource and reference count
// itself and hands each call, once checked, to the back end installed when the entry object was
// created: the recording back end of the tests logs it and answers from a script, a drawing back
// end carries out the calls that draw and reads the rest from the device's state.
#include <cstdint>

#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

class IDirect3DDevice8;

// The calls of the layer. "args" lists the integer arguments in Call::args, in order.
enum class CallKind : uint8_t {
  // The entry object; Call::device is null except for CreateDevice.
  Direct3DCreate8,        // args: SDK version
  GetAdapterDisplayMode,  // args: adapter
  CreateDevice,           // args: adapter, device type, behaviour flags; data: D3DPRESENT_PARAMETERS
  // The device.
  DestroyDevice,  // the device's last reference was released
  TestCooperativeLevel,
  GetDeviceCaps,
  Reset,                 // data: D3DPRESENT_PARAMETERS
  Clear,                 // args: rectangle count, flags, colour, stencil; depth
  BeginScene,
  EndScene,
  Present,
  BeginStateBlock,
  EndStateBlock,         // args: the handle it returns
  ApplyStateBlock,       // args: handle
  CaptureStateBlock,     // args: handle
  DeleteStateBlock,      // args: handle
  SetTransform,          // args: transform; data: D3DMATRIX
  SetViewport,           // data: D3DVIEWPORT8
  SetGammaRamp,          // args: flags; data: D3DGAMMARAMP
  SetLight,              // args: index; data: D3DLIGHT8
  LightEnable,           // args: index, enable
  SetMaterial,           // data: D3DMATERIAL8
  SetRenderState,        // args: state, value
  SetTextureStageState,  // args: stage, state, value
  SetTexture,            // args: stage; object: IDirect3DTexture8 or null
  SetStreamSource,       // args: stream, stride; object: IDirect3DVertexBuffer8 or null
  SetIndices,            // args: base vertex index; object: IDirect3DIndexBuffer8 or null
  SetVertexShader,       // args: vertex format
  CreatePixelShader,     // args: the handle it returns, token count; data: the tokens
  SetPixelShader,        // args: handle
  DeletePixelShader,     // args: handle
  DrawPrimitive,         // args: primitive type, start vertex, primitive count
  DrawIndexedPrimitive,  // args: primitive type, minimum index, vertex count, start index, primitive count
  DrawPrimitiveUP,       // args: primitive type, primitive count, stride; data: the vertices
  GetRenderTarget,       // object: the back buffer's IDirect3DSurface8
  CreateVertexBuffer,    // object: the new buffer; args: length, usage, vertex format, pool
  CreateIndexBuffer,     // object: the new buffer; args: length, usage, format, pool
  CreateTexture,         // object: the new texture; args: width, height, levels, usage, format, pool
  // The resources; object is the resource or surface.
  DestroyVertexBuffer,
  DestroyIndexBuffer,
  DestroyTexture,
  LockVertexBuffer,  // args: offset, size, flags
  UnlockVertexBuffer,
  LockIndexBuffer,  // args: offset, size, flags
  UnlockIndexBuffer,
  GetSurfaceLevel,  // object: the texture; args: level
  LockRect,         // object: IDirect3DSurface8; args: flags
  UnlockRect,
  // The utility library.
  LoadSurfaceFromSurface,  // object: destination surface; data: source surface; args: filter, colour key
};
constexpr uint32_t kCallKindCount = static_cast<uint32_t>(CallKind::LoadSurfaceFromSurface) + 1;

// "SetRenderState".
const char* CallKindName(CallKind kind);

constexpr uint32_t kCallArgumentCount = 6;

struct Call {
  CallKind kind;
  IDirect3DDevice8* device;  // the device the call belongs to
  const void* object;        // the resource, surface or new object concerned
  const void* data;          // the structure or data the call hands over; valid during the call
  uint32_t args[kCallArgumentCount];
  float depth;
  bool recording;  // a set call made while a state block records
};

inline Call MakeCall(CallKind kind, const void* object = nullptr) {
  Call call{};
  call.kind = kind;
  call.object = object;
  return call;
}

class Backend {
 public:
  virtual ~Backend() = default;

  // A call the layer has checked, before the layer carries it out. A failure stops the call:
  // the caller gets this result and no state changes.
  virtual HRESULT Execute(const Call& call) = 0;
  // A call the layer turned down with `result` (its arguments may be anything).
  virtual void Refused(const Call& call, HRESULT result);

  // The desktop mode of the adapter.
  virtual void GetDisplayMode(D3DDISPLAYMODE* mode) = 0;
  // What a device of the type can do; the layer checks sizes and shader versions against it.
  virtual void GetCaps(D3DDEVTYPE type, D3DCAPS8* caps) = 0;
  // Writes the picture drawn so far into the back-buffer image: desc gives its size and format,
  // target its first (top) row and pitch.
  virtual HRESULT ReadBackBuffer(const IDirect3DDevice8& device, const D3DSURFACE_DESC& desc,
                                 const D3DLOCKED_RECT& target) = 0;
};

// Installs the back end (not owned) that Direct3DCreate8 uses; null leaves none, and
// Direct3DCreate8 then finds no compatible device.
void SetBackend(Backend* backend);
Backend* CurrentBackend();

}  // namespace platform::d3d8
