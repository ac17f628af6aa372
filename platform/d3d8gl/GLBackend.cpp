/*
 * Carries out the device layer's calls on OpenGL for one device at a time. Execute takes creation
 * first, refuses calls from a device other than device_, and passes clears, draws, presents, ramps
 * and textures to the helper objects. Clears and draws go through BindBackBuffer, which chooses
 * the frame's target once; Present shows the result and ends the frame. The helpers' OpenGL
 * objects need the context, so CreateDevice attaches it before making the picture and
 * DestroyDevice deletes them while it still exists.
 */
#include "platform/d3d8gl/GLBackend.h"

#include <GL/glew.h>

#include <cstdlib>

#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "platform/d3d8/PixelFormat.h"
#include "platform/d3d8/PresentParameters.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"

namespace platform::d3d8gl {

using namespace platform::d3d8;

// The body runs before the members are destroyed, so textures and framebuffers are deleted while
// context_ still holds their context.
GLBackend::~GLBackend() { DestroyDevice(); }

void GLBackend::GetDisplayMode(D3DDISPLAYMODE* mode) {
  const int32_t width = GetSystemMetrics(SM_CXSCREEN);
  const int32_t height = GetSystemMetrics(SM_CYSCREEN);
  *mode = {width > 0 ? static_cast<uint32_t>(width) : 0, height > 0 ? static_cast<uint32_t>(height) : 0, 60,
           D3DFMT_X8R8G8B8};
}

// Can be asked before a device exists, since Ensure makes the context on a hidden window. Without
// a context the texture sizes stay 0 while the fields set above that check are still answered.
void GLBackend::GetCaps(D3DDEVTYPE type, D3DCAPS8* caps) {
  *caps = {};
  caps->DeviceType = type;
  caps->StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE | D3DSTENCILCAPS_INCRSAT |
                      D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT | D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR;
  caps->RasterCaps = D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_FOGTABLE;
  caps->PixelShaderVersion = D3DPS_VERSION(1, 3);
  if (!context_.Ensure()) return;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  const uint32_t size = largest > 0 ? static_cast<uint32_t>(largest) : 0;
  caps->MaxTextureWidth = caps->MaxTextureHeight = size < kMaxTextureSize ? size : kMaxTextureSize;
}

HRESULT GLBackend::CreateDevice(const Call& call) {
  // One device at a time: its back buffer and textures live in the one context.
  if (device_ != nullptr) return D3DERR_NOTAVAILABLE;
  const IDirect3DDevice8& device = *call.device;
  const D3DPRESENT_PARAMETERS& parameters = *static_cast<const D3DPRESENT_PARAMETERS*>(call.data);
  HWND window = static_cast<HWND>(PresentWindow(parameters, device.FocusWindow()));
  // Attaching comes first because the picture and the GLEW flag need a current context. device_ is
  // set only after both steps succeed, so a failed attempt leaves the back end free to try another
  // device.
  if (!context_.AttachTo(window)) return D3DERR_NOTAVAILABLE;
  if (!backBuffer_.Make(parameters.BackBufferWidth, parameters.BackBufferHeight)) return D3DERR_NOTAVAILABLE;
  multiplyAdd_ = GLEW_ATI_texture_env_combine3 != 0;
  device_ = &device;
  D3DGAMMARAMP identity;
  // Level i maps to i * 257, which spreads 0..255 over the full 16 bits: 128 gives 32896 and 255
  // gives 65535. A new device thus does not inherit the ramp of the one before it.
  for (uint32_t i = 0; i < 256; ++i) {
    identity.red[i] = identity.green[i] = identity.blue[i] = static_cast<uint16_t>(i * 257);
  }
  presenter_.SetRamp(identity);
  return D3D_OK;
}

// Does nothing without a device, so the destructor may follow an earlier destroy call. The context
// itself is kept for the next device.
void GLBackend::DestroyDevice() {
  if (device_ == nullptr) return;
  if (context_.Ensure()) {
    textures_.Release();
    presenter_.Release();
    backBuffer_.Release();
  }
  device_ = nullptr;
}

HRESULT GLBackend::Clear(const Call& call) {
  const D3DVIEWPORT8& viewport = call.device->State().viewport;
  BindBackBuffer();
  glEnable(GL_SCISSOR_TEST);
  // glClear ignores the OpenGL viewport but obeys the scissor, which therefore limits the clear to
  // the Direct3D viewport. For Y = 10 and Height = 100 in a 480-row picture the band starts at
  // OpenGL row 10 off screen, but at 480 - 10 - 100 = 370 on the window.
  glScissor(static_cast<GLint>(viewport.X), backBuffer_.RowOf(viewport.Y, viewport.Height),
            static_cast<GLsizei>(viewport.Width), static_cast<GLsizei>(viewport.Height));
  GLbitfield buffers = 0;
  // glClear also obeys the write masks, which an earlier draw may have left closed, so each
  // requested buffer has its mask opened first. The colour is 0xAARRGGBB: 0x80FF0000 gives red 1.0
  // and alpha 128 / 255, about 0.5.
  if ((call.args[1] & D3DCLEAR_TARGET) != 0) {
    float color[4];
    const uint32_t value = call.args[2];
    color[0] = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
    color[1] = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
    color[2] = static_cast<float>(value & 0xFF) / 255.0f;
    color[3] = static_cast<float>(value >> 24) / 255.0f;
    glClearColor(color[0], color[1], color[2], color[3]);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    buffers |= GL_COLOR_BUFFER_BIT;
  }
  if ((call.args[1] & D3DCLEAR_ZBUFFER) != 0) {
    glClearDepth(call.depth);
    glDepthMask(GL_TRUE);
    buffers |= GL_DEPTH_BUFFER_BIT;
  }
  if ((call.args[1] & D3DCLEAR_STENCIL) != 0) {
    glClearStencil(static_cast<GLint>(call.args[3] & 0xFF));
    glStencilMask(0xFF);
    buffers |= GL_STENCIL_BUFFER_BIT;
  }
  glClear(buffers);
  return D3D_OK;
}

HRESULT GLBackend::Present() {
  uint32_t width = 0;
  uint32_t height = 0;
  // A window that is gone (or empty) has nothing to show the picture in; the picture stays.
  if (!ClientSize(&width, &height)) return D3D_OK;
  presentedThroughRamp_ = !presenter_.RampIsIdentity();
  // A plain swap is enough only if the frame went to the window and neither size nor ramp has
  // changed since. A frame begun on an 800 x 600 window that is now 1024 x 768 takes the other
  // path: OffScreenPicture copies it and the presenter scales it. If the presenter fails, the
  // frame stays open and keeps its target.
  const bool shownAsDrawn = backBuffer_.OnWindow() && !presentedThroughRamp_ && width == backBuffer_.Width() &&
                            height == backBuffer_.Height();
  if (!shownAsDrawn && !presenter_.Present(backBuffer_.OffScreenPicture(), width, height)) {
    return D3DERR_NOTAVAILABLE;
  }
  context_.Swap();
  backBuffer_.EndFrame();
  return D3D_OK;
}

// On false the outputs are left untouched, so callers set them beforehand. A client rectangle
// starts at 0, 0, which makes right and bottom its size.
bool GLBackend::ClientSize(uint32_t* width, uint32_t* height) const {
  HWND window = context_.Window();
  RECT client{};
  if (window == nullptr || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return false;
  *width = static_cast<uint32_t>(client.right);
  *height = static_cast<uint32_t>(client.bottom);
  return true;
}

void GLBackend::BindBackBuffer() {
  if (!backBuffer_.FrameBegun()) {
    uint32_t width = 0;
    uint32_t height = 0;
    // The result can be ignored: without a usable window the size stays 0 x 0, which matches no
    // picture, and the frame is drawn off screen.
    ClientSize(&width, &height);
    backBuffer_.BeginFrame(width, height, presenter_.RampIsIdentity());
  }
  backBuffer_.Bind();
}

HRESULT GLBackend::Execute(const Call& call) {
  switch (call.kind) {
    // Creation is handled ahead of the device check below, because device_ is not yet set to the
    // new device at this point.
    case CallKind::CreateDevice: return CreateDevice(call);
    case CallKind::Direct3DCreate8:
    case CallKind::GetAdapterDisplayMode: return D3D_OK;
    default: break;
  }
  // Every other call belongs to the device the back end draws for.
  if (call.device != device_) return D3DERR_INVALIDCALL;
  switch (call.kind) {
    case CallKind::DestroyDevice: DestroyDevice(); return D3D_OK;
    // Only the picture is remade; the window, the textures and the ramp stay as they are.
    case CallKind::Reset: {
      const D3DPRESENT_PARAMETERS& parameters = *static_cast<const D3DPRESENT_PARAMETERS*>(call.data);
      return backBuffer_.Make(parameters.BackBufferWidth, parameters.BackBufferHeight) ? D3D_OK
                                                                                        : D3DERR_NOTAVAILABLE;
    }
    case CallKind::Clear: return Clear(call);
    case CallKind::Present: return Present();
    case CallKind::SetGammaRamp: presenter_.SetRamp(*static_cast<const D3DGAMMARAMP*>(call.data)); return D3D_OK;
    case CallKind::CreateTexture:
      return textures_.Add(static_cast<const IDirect3DTexture8*>(call.object)) ? D3D_OK : D3DERR_OUTOFMEMORY;
    case CallKind::DestroyTexture: textures_.Remove(call.object); return D3D_OK;
    case CallKind::DrawPrimitive:
    case CallKind::DrawIndexedPrimitive:
    case CallKind::DrawPrimitiveUP:
      BindBackBuffer();
      return draw_.Draw(call, textures_, backBuffer_, multiplyAdd_);
    // Other calls need no work here, since clears and draws read the device's State() at the time
    // they run.
    default: return D3D_OK;
  }
}

HRESULT GLBackend::ReadBackBuffer(const IDirect3DDevice8& device, const D3DSURFACE_DESC& desc,
                                  const D3DLOCKED_RECT& target) {
  if (&device != device_ || desc.Width != backBuffer_.Width() || desc.Height != backBuffer_.Height()) {
    return D3DERR_INVALIDCALL;
  }
  // A size of 0 marks a format that cannot be written as colour; it is refused before anything is
  // allocated.
  const uint32_t texelSize = ColorFormatSize(desc.Format);
  if (texelSize == 0) return D3DERR_INVALIDCALL;
  uint32_t* picture = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * uint64_t{desc.Width} * desc.Height));
  if (picture == nullptr) return D3DERR_OUTOFMEMORY;
  backBuffer_.Read(picture);
  uint8_t* rows = static_cast<uint8_t*>(target.pBits);
  // Rows start Pitch bytes apart and only Width texels of each are written, so padding at a row's
  // end is left alone. The 64-bit counters keep the offsets from wrapping at 32 bits.
  for (uint64_t y = 0; y < desc.Height; ++y) {
    for (uint64_t x = 0; x < desc.Width; ++x) {
      // The back buffer has no alpha of its own.
      WriteTexel(desc.Format, rows + y * target.Pitch + x * texelSize, picture[y * desc.Width + x] | 0xFF000000u);
    }
  }
  free(picture);
  return D3D_OK;
}

}  // namespace platform::d3d8gl
