#pragma once
// The device layer's drawing back end on OpenGL: one device at a time, drawing into a back
// buffer that Present shows in the device's window.
//
//   platform::d3d8gl::GLBackend backend;
//   platform::d3d8::SetBackend(&backend);
//   IDirect3D8* d3d = platform::d3d8::Direct3DCreate8(platform::d3d8::D3D_SDK_VERSION);
//
// Its caps are the context's: the largest texture OpenGL takes (within the layer's own limit),
// every stencil operation, W and table fog (per-pixel fog on the eye distance), ps.1.3. Pixel
// shaders are kept and validated by the layer but draws run on the fixed-function stages.
#include <cstdint>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8gl/GLContext.h"
#include "platform/d3d8gl/GLDraw.h"
#include "platform/d3d8gl/GLBackBuffer.h"
#include "platform/d3d8gl/GLPresenter.h"
#include "platform/d3d8gl/GLTextureCache.h"

namespace platform::d3d8gl {

class GLBackend final : public d3d8::Backend {
 public:
  GLBackend() = default;
  ~GLBackend() override;
  GLBackend(const GLBackend&) = delete;
  GLBackend& operator=(const GLBackend&) = delete;

  d3d8::HRESULT Execute(const d3d8::Call& call) override;
  void GetDisplayMode(d3d8::D3DDISPLAYMODE* mode) override;
  void GetCaps(d3d8::D3DDEVTYPE type, d3d8::D3DCAPS8* caps) override;
  d3d8::HRESULT ReadBackBuffer(const d3d8::IDirect3DDevice8& device, const d3d8::D3DSURFACE_DESC& desc,
                               const d3d8::D3DLOCKED_RECT& target) override;

  // Whether the last Present applied a gamma ramp to the picture.
  bool PresentedThroughRamp() const { return presentedThroughRamp_; }
  // Whether the frame draws straight into the window (see GLBackBuffer).
  bool DrawsOnWindow() const { return backBuffer_.OnWindow(); }

 private:
  d3d8::HRESULT CreateDevice(const d3d8::Call& call);
  void DestroyDevice();
  d3d8::HRESULT Clear(const d3d8::Call& call);
  d3d8::HRESULT Present();
  // The back buffer bound for a clear or draw, its target chosen at the frame's first.
  void BindBackBuffer();
  // The client size of the device's window; false when there is no window or it is empty.
  bool ClientSize(uint32_t* width, uint32_t* height) const;

  GLContext context_;
  GLBackBuffer backBuffer_;
  GLTextureCache textures_;
  GLPresenter presenter_;
  GLDraw draw_;
  const d3d8::IDirect3DDevice8* device_ = nullptr;
  bool multiplyAdd_ = false;
  bool presentedThroughRamp_ = false;
};

}  // namespace platform::d3d8gl
