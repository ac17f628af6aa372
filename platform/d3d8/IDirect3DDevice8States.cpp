// The device's set calls and state blocks. While a block records, every set call writes into the
// block (and marks what it set) instead of into the device.
#include <new>

#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "platform/d3d8/StateBlock.h"
#include "platform/d3d8/StateTable.h"

namespace platform::d3d8 {
namespace {

// sqrt(FLT_MAX), the longest light range.
constexpr float kMaxLightRange = __builtin_bit_cast(float, 0x5F7FFFFFu);

bool IsValidLight(const D3DLIGHT8& light) {
  if (light.Type != D3DLIGHT_POINT && light.Type != D3DLIGHT_DIRECTIONAL) return false;
  // Written as a negated range test so that a NaN range, which fails both comparisons, is refused
  // too.
  if (!(light.Range >= 0.0f && light.Range <= kMaxLightRange)) return false;
  const D3DVECTOR& d = light.Direction;
  // A directional light needs a nonzero component; a point light's direction is not looked at.
  return light.Type != D3DLIGHT_DIRECTIONAL || d.x != 0.0f || d.y != 0.0f || d.z != 0.0f;
}

// The sums are widened to 64 bits so that they can't wrap: X 0xFFFFFFFF with Width 2 would come to
// 1 in 32 bits and pass. On a 640-wide back buffer, X 600 allows a Width of up to 40. NaN depths
// fail the comparisons.
bool IsValidViewport(const D3DVIEWPORT8& viewport, const D3DPRESENT_PARAMETERS& parameters) {
  return viewport.Width != 0 && viewport.Height != 0 &&
         uint64_t{viewport.X} + viewport.Width <= parameters.BackBufferWidth &&
         uint64_t{viewport.Y} + viewport.Height <= parameters.BackBufferHeight && viewport.MinZ >= 0.0f &&
         viewport.MinZ <= viewport.MaxZ && viewport.MaxZ <= 1.0f;
}

}  // namespace

// Picks where a set call stores its value. The setters use it only after Execute succeeds, so a
// refused call changes neither the device state nor the recording block.
DeviceState& IDirect3DDevice8::Target() { return recording_ != nullptr ? recording_->Values() : state_; }

StateBlock* IDirect3DDevice8::FindBlock(uint32_t handle) const {
  return static_cast<StateBlock*>(stateBlocks_.Find(handle));
}

// Recording doesn't nest: a second begin is refused until EndStateBlock clears recording_.
HRESULT IDirect3DDevice8::BeginStateBlock() {
  Call call = MakeCall(CallKind::BeginStateBlock);
  if (recording_ != nullptr) return Refuse(call, D3DERR_INVALIDCALL);
  // Allocated before Execute so that the back end never accepts a begin that then fails for lack
  // of memory.
  StateBlock* block = new (std::nothrow) StateBlock;
  if (block == nullptr) return D3DERR_OUTOFMEMORY;
  const HRESULT result = Execute(call);
  if (result < 0) {
    delete block;
    return result;
  }
  recording_ = block;
  return D3D_OK;
}

// Turns the recorded block into a handle. The block enters the table before the back end is asked,
// because the call carries the new handle; a refusal takes it out again and deletes it. *handle is
// written only on success.
HRESULT IDirect3DDevice8::EndStateBlock(uint32_t* handle) {
  Call call = MakeCall(CallKind::EndStateBlock);
  if (recording_ == nullptr || handle == nullptr) return Refuse(call, D3DERR_INVALIDCALL);
  StateBlock* block = recording_;
  recording_ = nullptr;  // recording ends whatever the outcome
  uint32_t added = 0;
  if (!stateBlocks_.Add(block, &added)) {
    delete block;
    return D3DERR_OUTOFMEMORY;
  }
  call.args[0] = added;
  const HRESULT result = Execute(call);
  if (result < 0) {
    delete static_cast<StateBlock*>(stateBlocks_.Remove(added));
    return result;
  }
  *handle = added;
  return D3D_OK;
}

// Shared front half of apply, capture and delete: looks the handle up, refuses an unknown one or
// any use during recording, then asks the back end. *block may be null when the result is
// negative, so callers touch it only on success.
HRESULT IDirect3DDevice8::CheckBlockCall(Call& call, uint32_t handle, StateBlock** block) {
  call.args[0] = handle;
  *block = FindBlock(handle);
  if (*block == nullptr || recording_ != nullptr) return Refuse(call, D3DERR_INVALIDCALL);
  return Execute(call);
}

HRESULT IDirect3DDevice8::ApplyStateBlock(uint32_t handle) {
  Call call = MakeCall(CallKind::ApplyStateBlock);
  StateBlock* block;
  const HRESULT result = CheckBlockCall(call, handle, &block);
  // Writes state_ directly rather than through Target(): CheckBlockCall has ruled out recording,
  // so both mean the same here.
  if (result >= 0) block->Apply(&state_);
  return result;
}

HRESULT IDirect3DDevice8::CaptureStateBlock(uint32_t handle) {
  Call call = MakeCall(CallKind::CaptureStateBlock);
  StateBlock* block;
  const HRESULT result = CheckBlockCall(call, handle, &block);
  if (result >= 0) block->Capture(state_);
  return result;
}

HRESULT IDirect3DDevice8::DeleteStateBlock(uint32_t handle) {
  Call call = MakeCall(CallKind::DeleteStateBlock);
  StateBlock* block;
  const HRESULT result = CheckBlockCall(call, handle, &block);
  // The table entry is removed along with the block, so the handle doesn't go on pointing at freed
  // memory.
  if (result >= 0) delete static_cast<StateBlock*>(stateBlocks_.Remove(handle));
  return result;
}

// The order shared by the set calls: fill the Call first, so that a refusal carries the arguments
// too, then validate, Execute, store the value and mark it in a recording block. The matrix itself
// is copied into the state, not its pointer.
HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE transform, const D3DMATRIX* matrix) {
  Call call = MakeCall(CallKind::SetTransform);
  call.args[0] = transform;
  call.data = matrix;
  if (!IsTransformState(transform) || matrix == nullptr) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  Target().transforms[transform] = *matrix;
  if (recording_ != nullptr) recording_->MarkTransform(transform);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport) {
  Call call = MakeCall(CallKind::SetViewport);
  call.data = viewport;
  // The null test must come first, as IsValidViewport takes a reference. The limits are the
  // device's present parameters, even while recording.
  if (viewport == nullptr || !IsValidViewport(*viewport, parameters_)) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  Target().viewport = *viewport;
  if (recording_ != nullptr) recording_->MarkViewport();
  return D3D_OK;
}

// The index is a direct subscript into lights, hence the bound. Setting a light leaves its enable
// flag alone; LightEnable stores and marks that separately.
HRESULT IDirect3DDevice8::SetLight(uint32_t index, const D3DLIGHT8* light) {
  Call call = MakeCall(CallKind::SetLight);
  call.args[0] = index;
  call.data = light;
  if (index >= kMaxLights || light == nullptr || !IsValidLight(*light)) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  Target().lights[index] = *light;
  if (recording_ != nullptr) recording_->MarkLight(index);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::LightEnable(uint32_t index, bool enable) {
  Call call = MakeCall(CallKind::LightEnable);
  call.args[0] = index;
  call.args[1] = enable ? 1 : 0;
  if (index >= kMaxLights) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  Target().lightEnabled[index] = enable;
  if (recording_ != nullptr) recording_->MarkLightEnable(index);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetMaterial(const D3DMATERIAL8* material) {
  Call call = MakeCall(CallKind::SetMaterial);
  call.data = material;
  if (material == nullptr) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  Target().material = *material;
  if (recording_ != nullptr) recording_->MarkMaterial();
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  Call call = MakeCall(CallKind::SetRenderState);
  call.args[0] = state;
  call.args[1] = value;
  // Guards the subscript into renderStates below.
  if (!IsRenderState(state)) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  Target().renderStates[state] = value;
  if (recording_ != nullptr) recording_->MarkRenderState(state);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE state, uint32_t value) {
  Call call = MakeCall(CallKind::SetTextureStageState);
  call.args[0] = stage;
  call.args[1] = state;
  call.args[2] = value;
  if (stage >= kMaxTextureStages || !IsStageState(state)) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  // Anisotropic is not kept as a mip filter: linear is stored instead, while the back end still
  // sees the requested value in args[2]. For other stage states the value is stored unchanged.
  const bool anisotropicMip = state == D3DTSS_MIPFILTER && value == D3DTEXF_ANISOTROPIC;
  Target().stageStates[stage][state] = anisotropicMip ? D3DTEXF_LINEAR : value;
  if (recording_ != nullptr) recording_->MarkStageState(stage, state);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTexture(uint32_t stage, IDirect3DTexture8* texture) {
  Call call = MakeCall(CallKind::SetTexture, texture);
  call.args[0] = stage;
  // Null is allowed and is stored like a texture; one made by another device is refused. The null
  // test must come before the call to Device().
  if (stage >= kMaxTextureStages || (texture != nullptr && &texture->Device() != this)) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  Target().textures[stage] = texture;
  if (recording_ != nullptr) recording_->MarkTexture(stage);
  return D3D_OK;
}

}  // namespace platform::d3d8
