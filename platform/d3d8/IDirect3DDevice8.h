#pragma once
// The device: the states, state blocks, scene, presentation, cooperative level and resource
// factories, kept by the layer and handed to the back end call by call. Every call checks its
// arguments first and answers D3DERR_INVALIDCALL (changing nothing) when they are out of range;
// a back end's failure is answered the same way, unchanged.
#include <cstdint>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8/CooperativeLevel.h"
#include "platform/d3d8/D3D8States.h"
#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8/DeviceState.h"
#include "platform/d3d8/HandleTable.h"
#include "platform/d3d8/IDirect3DSurface8.h"
#include "platform/d3d8/RefCounted.h"

namespace platform::d3d8 {

class IDirect3D8;
class IDirect3DIndexBuffer8;
class IDirect3DTexture8;
class IDirect3DVertexBuffer8;
class StateBlock;

class IDirect3DDevice8 final : public RefCounted {
 public:
  // D3D_OK; D3DERR_DEVICELOST while a full-screen device's window is inactive or minimised;
  // D3DERR_DEVICENOTRESET once the window is back, until Reset.
  HRESULT TestCooperativeLevel();
  HRESULT GetDeviceCaps(D3DCAPS8* caps);
  // New presentation parameters; every state returns to its default (state blocks, resources
  // and pixel shaders stay). Fails with D3DERR_DEVICELOST while the device is lost, and with
  // D3DERR_INVALIDCALL while the back buffer's surface is still referenced.
  HRESULT Reset(const D3DPRESENT_PARAMETERS* parameters);

  // The rectangles must be absent (count 0, null): the viewport is cleared.
  HRESULT Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z, uint32_t stencil);
  HRESULT BeginScene();
  HRESULT EndScene();
  // Every argument null. D3DERR_DEVICELOST while the device is lost or waits for Reset.
  HRESULT Present(const D3DRECT* source, const D3DRECT* destination, WindowHandle window, const void* dirtyRegion);

  // Between Begin and End every set call is recorded into the new block instead of being
  // applied. Capture refreshes a block's recorded states from the device; Apply sets them.
  HRESULT BeginStateBlock();
  HRESULT EndStateBlock(uint32_t* handle);
  HRESULT ApplyStateBlock(uint32_t handle);
  HRESULT CaptureStateBlock(uint32_t handle);
  HRESULT DeleteStateBlock(uint32_t handle);

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE transform, const D3DMATRIX* matrix);
  // Inside the back buffer, 0 <= MinZ <= MaxZ <= 1.
  HRESULT SetViewport(const D3DVIEWPORT8* viewport);
  // The ramp is stored and reported by GetGammaRamp; the back end decides where it shows.
  void SetGammaRamp(uint32_t flags, const D3DGAMMARAMP* ramp);
  void GetGammaRamp(D3DGAMMARAMP* ramp);
  // Lights 0 to kMaxLights - 1: point or directional, range 0 to sqrt(FLT_MAX).
  HRESULT SetLight(uint32_t index, const D3DLIGHT8* light);
  HRESULT LightEnable(uint32_t index, bool enable);
  HRESULT SetMaterial(const D3DMATERIAL8* material);
  // Values are stored as given (the recording back end flags invalid ones).
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
  // Stages 0 to kMaxTextureStages - 1. An anisotropic mip filter is stored as linear.
  HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE state, uint32_t value);
  // Bindings do not hold references: a destroyed resource is unbound everywhere.
  HRESULT SetTexture(uint32_t stage, IDirect3DTexture8* texture);
  // Stream 0 only.
  HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer8* buffer, uint32_t stride);
  // The base vertex is added to every index of the indexed draws.
  HRESULT SetIndices(IDirect3DIndexBuffer8* indices, uint32_t baseVertexIndex);
  // The handle is a vertex format (see VertexFormat.h).
  HRESULT SetVertexShader(uint32_t vertexFormat);
  // Tokens as D3DXAssembleShader makes them; D3DERR_NOTAVAILABLE above the device's version.
  HRESULT CreatePixelShader(const uint32_t* tokens, uint32_t* handle);
  // 0 returns to the fixed-function stages.
  HRESULT SetPixelShader(uint32_t handle);
  HRESULT DeletePixelShader(uint32_t handle);

  // Draws need a scene, a vertex format and, but for DrawPrimitiveUP, a stream whose stride
  // holds a vertex; every vertex they reach must lie inside the stream.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                               uint32_t primitiveCount);
  // Draws from memory; the stream source is unbound afterwards.
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
  // The back buffer, referenced; release it before Reset.
  HRESULT GetRenderTarget(IDirect3DSurface8** surface);

  // Pools D3DPOOL_MANAGED and D3DPOOL_SYSTEMMEM; usage D3DUSAGE_WRITEONLY and D3DUSAGE_DYNAMIC.
  HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t vertexFormat, D3DPOOL pool,
                             IDirect3DVertexBuffer8** buffer);
  HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer8** buffer);
  // Exactly the size and format asked for; levels 0 makes the whole chain down to 1 x 1.
  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture8** texture);

  // What back ends and tests read.
  const DeviceState& State() const { return state_; }
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return parameters_; }
  D3DDEVTYPE DeviceType() const { return type_; }
  WindowHandle FocusWindow() const { return focusWindow_; }
  bool InScene() const { return inScene_; }
  bool IsRecordingStateBlock() const { return recording_ != nullptr; }
  // The tokens of a live pixel shader (count written), else null.
  const uint32_t* PixelShaderTokens(uint32_t handle, uint32_t* count) const;

  // The layer's own objects reach the back end through these.
  HRESULT Execute(Call& call);
  HRESULT Refuse(Call& call, HRESULT result);
  Backend& GetBackend() const { return backend_; }
  // Called by a resource as it is destroyed: the back end hears of it (when it accepted the
  // resource) and every binding of it is cleared.
  void ResourceDestroyed(CallKind kind, const void* resource, bool announced);

 private:
  friend class IDirect3D8;
  IDirect3DDevice8(IDirect3D8& owner, D3DDEVTYPE type, WindowHandle focusWindow,
                   const D3DPRESENT_PARAMETERS& parameters);
  ~IDirect3DDevice8() override;

  DeviceState& Target();
  void UpdateCooperativeLevel();
  // A draw from the stream that reads vertices up to lastVertex.
  HRESULT CheckStreamDraw(Call& call, D3DPRIMITIVETYPE type, uint64_t lastVertex);
  bool IndicesInsideStream(uint32_t startIndex, uint64_t indexCount) const;
  StateBlock* FindBlock(uint32_t handle) const;
  // Hands a new resource to the back end; one it refuses is released.
  template <typename Resource>
  HRESULT Publish(Call& call, Resource* created, Resource** out);
  HRESULT CheckBlockCall(Call& call, uint32_t handle, StateBlock** block);

  IDirect3D8& owner_;
  Backend& backend_;
  const D3DDEVTYPE type_;
  const WindowHandle focusWindow_;
  D3DPRESENT_PARAMETERS parameters_;
  D3DCAPS8 caps_;
  DeviceState state_;
  D3DGAMMARAMP gammaRamp_;
  CooperativeLevel cooperativeLevel_;
  IDirect3DSurface8 backBuffer_;
  StateBlock* recording_ = nullptr;
  HandleTable stateBlocks_;
  HandleTable pixelShaders_;  // items: a token count followed by the tokens
  bool inScene_ = false;
  bool announced_ = false;  // the back end accepted the device
};

}  // namespace platform::d3d8
