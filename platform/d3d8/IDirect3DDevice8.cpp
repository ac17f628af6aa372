// The device's life, scene, presentation, cooperative level and gamma ramp.
#include "platform/d3d8/IDirect3DDevice8.h"

#include <cstdlib>

#include "platform/d3d8/IDirect3D8.h"
#include "platform/d3d8/PresentParameters.h"
#include "platform/d3d8/StateBlock.h"

namespace platform::d3d8 {
namespace {

D3DSURFACE_DESC BackBufferDesc(const D3DPRESENT_PARAMETERS& parameters) {
  return {parameters.BackBufferFormat, 0, D3DPOOL_DEFAULT, parameters.BackBufferWidth, parameters.BackBufferHeight};
}

}  // namespace

IDirect3DDevice8::IDirect3DDevice8(IDirect3D8& owner, D3DDEVTYPE type, WindowHandle focusWindow,
                                   const D3DPRESENT_PARAMETERS& parameters)
    : owner_(owner),
      backend_(owner.GetBackend()),
      type_(type),
      focusWindow_(focusWindow),
      parameters_(parameters),
      caps_{},
      backBuffer_(*this, *this, nullptr, 0) {
  // Keeps the entry object alive as long as the device; the destructor gives the reference back as
  // its last step.
  owner_.AddRef();
  backend_.GetCaps(type, &caps_);
  SetDefaultDeviceState(&state_, parameters_);
  for (uint32_t i = 0; i < 256; ++i) {
    // A linear ramp: the factor 257 spreads 0 to 255 over the full 16-bit range, so 128 becomes
    // 32896 and 255 becomes 65535.
    gammaRamp_.red[i] = gammaRamp_.green[i] = gammaRamp_.blue[i] = static_cast<uint16_t>(i * 257);
  }
  backBuffer_.Reshape(BackBufferDesc(parameters_));
}

IDirect3DDevice8::~IDirect3DDevice8() {
  // Sent before anything is torn down, since the back end can still read the state and shaders
  // through the device. The result is ignored because destruction cannot be called off.
  if (announced_) {
    Call call = MakeCall(CallKind::DestroyDevice);
    Execute(call);
  }
  // The handle tables do not free their items, so that happens here; free slots yield null, which
  // delete and free accept. A block must not be in recording_ and in the table at once, or it
  // would be deleted twice.
  delete recording_;
  for (uint32_t slot = 0; slot < stateBlocks_.SlotCount(); ++slot) {
    delete static_cast<StateBlock*>(stateBlocks_.ItemAt(slot));
  }
  for (uint32_t slot = 0; slot < pixelShaders_.SlotCount(); ++slot) free(pixelShaders_.ItemAt(slot));
  owner_.Release();
}

// Stamps the call with this device and with whether a state block is being recorded, so the back
// end can tell a recorded set call from an applied one.
HRESULT IDirect3DDevice8::Execute(Call& call) {
  call.device = this;
  call.recording = recording_ != nullptr;
  return backend_.Execute(call);
}

HRESULT IDirect3DDevice8::Refuse(Call& call, HRESULT result) {
  call.device = this;
  call.recording = recording_ != nullptr;
  backend_.Refused(call, result);
  return result;
}

void IDirect3DDevice8::ResourceDestroyed(CallKind kind, const void* resource, bool announced) {
  if (announced) {
    Call call = MakeCall(kind, resource);
    Execute(call);
  }
  // Bindings hold no reference, so each place that may keep the raw pointer has to be cleared: the
  // live state, the block being recorded and every block in the table. A new holder of resource
  // pointers must be added here, or it would be left with a dangling one.
  platform::d3d8::ForgetResource(&state_, resource);
  if (recording_ != nullptr) recording_->ForgetResource(resource);
  for (uint32_t slot = 0; slot < stateBlocks_.SlotCount(); ++slot) {
    StateBlock* block = static_cast<StateBlock*>(stateBlocks_.ItemAt(slot));
    if (block != nullptr) block->ForgetResource(resource);
  }
}

// The level is refreshed on demand, so this has to run just before Result() is read.
void IDirect3DDevice8::UpdateCooperativeLevel() {
  cooperativeLevel_.Update(parameters_.Windowed == 0, PresentWindow(parameters_, focusWindow_));
}

HRESULT IDirect3DDevice8::TestCooperativeLevel() {
  Call call = MakeCall(CallKind::TestCooperativeLevel);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  UpdateCooperativeLevel();
  return cooperativeLevel_.Result();
}

HRESULT IDirect3DDevice8::GetDeviceCaps(D3DCAPS8* caps) {
  Call call = MakeCall(CallKind::GetDeviceCaps);
  if (caps == nullptr) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  *caps = caps_;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::Reset(const D3DPRESENT_PARAMETERS* parameters) {
  Call call = MakeCall(CallKind::Reset);
  call.data = parameters;
  D3DDISPLAYMODE desktop{};
  backend_.GetDisplayMode(&desktop);
  // A back buffer that someone still holds stops the reset, because Reshape below changes that
  // same surface object in place.
  if (parameters == nullptr || !IsValidPresentParameters(*parameters, focusWindow_, desktop.Format) ||
      backBuffer_.References() != 0 || recording_ != nullptr) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  UpdateCooperativeLevel();
  // Only a lost device is turned away. D3DERR_DEVICENOTRESET passes, as it is the condition that
  // Reset ends.
  if (cooperativeLevel_.Result() == D3DERR_DEVICELOST) return Refuse(call, D3DERR_DEVICELOST);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  // The parameters are stored first because the default state and the back buffer's shape are both
  // derived from them. All of this waits for the back end's acceptance, so a failed Reset keeps
  // the old parameters and states.
  parameters_ = *parameters;
  SetDefaultDeviceState(&state_, parameters_);
  backBuffer_.Reshape(BackBufferDesc(parameters_));
  // A scene left open is dropped, so BeginScene is accepted again after the reset.
  inScene_ = false;
  cooperativeLevel_.Restored();
  return D3D_OK;
}

HRESULT IDirect3DDevice8::Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR color, float z,
                                uint32_t stencil) {
  Call call = MakeCall(CallKind::Clear);
  call.args[0] = rectCount;
  call.args[1] = flags;
  call.args[2] = color;
  call.args[3] = stencil;
  call.depth = z;
  constexpr uint32_t kBuffers = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  const bool depthStencil = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0;
  // The range test on z is written as a negated pair so that a NaN, for which both comparisons are
  // false, is refused too. It applies even when the flags do not ask for a depth clear.
  if (rectCount != 0 || rects != nullptr || flags == 0 || (flags & ~kBuffers) != 0 ||
      (depthStencil && parameters_.EnableAutoDepthStencil == 0) || !(z >= 0.0f && z <= 1.0f)) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  return Execute(call);
}

HRESULT IDirect3DDevice8::BeginScene() {
  Call call = MakeCall(CallKind::BeginScene);
  if (inScene_) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  // The flag changes only after the back end accepts, so a failed BeginScene or EndScene can be
  // tried again.
  inScene_ = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::EndScene() {
  Call call = MakeCall(CallKind::EndScene);
  if (!inScene_) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  inScene_ = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::Present(const D3DRECT* source, const D3DRECT* destination, WindowHandle window,
                                  const void* dirtyRegion) {
  Call call = MakeCall(CallKind::Present);
  if (source != nullptr || destination != nullptr || window != nullptr || dirtyRegion != nullptr || inScene_) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  // The level is refreshed after the frame is handed over, so a loss shows in this call's own
  // result. Waiting for Reset is also reported as D3DERR_DEVICELOST; TestCooperativeLevel tells
  // the two apart.
  UpdateCooperativeLevel();
  return cooperativeLevel_.Result() == D3D_OK ? D3D_OK : D3DERR_DEVICELOST;
}

HRESULT IDirect3DDevice8::GetRenderTarget(IDirect3DSurface8** surface) {
  Call call = MakeCall(CallKind::GetRenderTarget, &backBuffer_);
  if (surface == nullptr) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  // This reference is the caller's, and Reset is refused until it is released.
  backBuffer_.AddRef();
  *surface = &backBuffer_;
  return D3D_OK;
}

void IDirect3DDevice8::SetGammaRamp(uint32_t flags, const D3DGAMMARAMP* ramp) {
  Call call = MakeCall(CallKind::SetGammaRamp);
  call.args[0] = flags;
  call.data = ramp;
  if (ramp == nullptr || flags != D3DSGR_NO_CALIBRATION) {
    Refuse(call, D3DERR_INVALIDCALL);
    return;
  }
  // The call returns nothing, so on a refusal or failure the caller can only notice that
  // GetGammaRamp still reports the old ramp.
  if (Execute(call) >= 0) gammaRamp_ = *ramp;
}

void IDirect3DDevice8::GetGammaRamp(D3DGAMMARAMP* ramp) {
  if (ramp != nullptr) *ramp = gammaRamp_;
}

// Reads the layout that CreatePixelShader stores: the count in word 0, the tokens from word 1. The
// pointer is into the table's item, so it is good only until the shader is deleted.
const uint32_t* IDirect3DDevice8::PixelShaderTokens(uint32_t handle, uint32_t* count) const {
  const uint32_t* shader = static_cast<const uint32_t*>(pixelShaders_.Find(handle));
  if (shader == nullptr) return nullptr;
  if (count != nullptr) *count = shader[0];
  return shader + 1;
}

}  // namespace platform::d3d8
