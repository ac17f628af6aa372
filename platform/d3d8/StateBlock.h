#pragma once
// A recorded set of states: which parts of the device state were set while it recorded, and the
// values it holds for them. Capture refreshes those values from the device; Apply writes them
// back. Nothing outside the recorded set is touched.
#include <cstdint>

#include "platform/d3d8/DeviceState.h"

namespace platform::d3d8 {

class StateBlock {
 public:
  StateBlock() = default;
  StateBlock(const StateBlock&) = delete;
  StateBlock& operator=(const StateBlock&) = delete;

  // Where a set call made while recording stores its value; the Mark call says which.
  DeviceState& Values() { return values_; }
  void MarkRenderState(uint32_t state) { renderStates_ |= uint64_t{1} << state; }
  void MarkStageState(uint32_t stage, uint32_t state) { stageStates_[stage] |= uint32_t{1} << state; }
  void MarkTexture(uint32_t stage) { textures_ |= 1u << stage; }
  void MarkTransform(uint32_t transform) { transforms_ |= 1u << transform; }
  void MarkLight(uint32_t index) { lights_ |= 1u << index; }
  void MarkLightEnable(uint32_t index) { lightEnables_ |= 1u << index; }
  void MarkMaterial() { material_ = true; }
  void MarkViewport() { viewport_ = true; }
  void MarkStreamSource() { streamSource_ = true; }
  void MarkIndices() { indices_ = true; }
  void MarkVertexShader() { vertexShader_ = true; }
  void MarkPixelShader() { pixelShader_ = true; }

  void Capture(const DeviceState& current) { Transfer(current, &values_); }
  void Apply(DeviceState* current) const { Transfer(values_, current); }

  void ForgetResource(const void* resource) { platform::d3d8::ForgetResource(&values_, resource); }
  void ForgetPixelShader(uint32_t handle) { platform::d3d8::ForgetPixelShader(&values_, handle); }

 private:
  static_assert(kRenderStateCount <= 64 && kStageStateCount <= 32 && kMaxLights <= 32);

  // Copies the recorded parts of `from` into `to`.
  void Transfer(const DeviceState& from, DeviceState* to) const;

  DeviceState values_{};
  uint64_t renderStates_ = 0;
  uint32_t stageStates_[kMaxTextureStages] = {};
  uint32_t textures_ = 0;
  uint32_t transforms_ = 0;
  uint32_t lights_ = 0;
  uint32_t lightEnables_ = 0;
  bool material_ = false;
  bool viewport_ = false;
  bool streamSource_ = false;
  bool indices_ = false;
  bool vertexShader_ = false;
  bool pixelShader_ = false;
};

}  // namespace platform::d3d8
