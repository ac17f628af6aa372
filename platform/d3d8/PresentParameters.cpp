/*
 * Decides by plain comparisons on its arguments, without touching a device, whether presentation
 * parameters are acceptable. Rules common to both modes come first, so the two final returns test
 * only what differs between windowed and full screen.
 */
#include "platform/d3d8/PresentParameters.h"

namespace platform::d3d8 {

bool IsValidPresentParameters(const D3DPRESENT_PARAMETERS& p, WindowHandle focusWindow, D3DFORMAT desktopFormat) {
  if (p.BackBufferWidth == 0 || p.BackBufferWidth > kMaxBackBufferSize) return false;
  if (p.BackBufferHeight == 0 || p.BackBufferHeight > kMaxBackBufferSize) return false;
  if (p.BackBufferCount > 1 || p.MultiSampleType != 0) return false;
  // A null device window falls back to the focus window, so this fails only when both are null.
  if (PresentWindow(p, focusWindow) == nullptr) return false;
  if ((p.Flags & ~D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0) return false;
  if (p.EnableAutoDepthStencil != 0 && p.AutoDepthStencilFormat != D3DFMT_D24S8) return false;
  if (p.Windowed != 0) {
    // The desktop format matters only here: X8R8G8B8 is refused in a window on an R5G6B5 desktop
    // but accepted full screen.
    return p.BackBufferFormat == desktopFormat &&
           (p.SwapEffect == D3DSWAPEFFECT_DISCARD || p.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC) &&
           p.FullScreen_RefreshRateInHz == 0 && p.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_DEFAULT;
  }
  const uint32_t interval = p.FullScreen_PresentationInterval;
  return (p.BackBufferFormat == D3DFMT_X8R8G8B8 || p.BackBufferFormat == D3DFMT_R5G6B5) &&
         p.SwapEffect == D3DSWAPEFFECT_DISCARD &&
         (interval == D3DPRESENT_INTERVAL_DEFAULT || interval == D3DPRESENT_INTERVAL_ONE ||
          interval == D3DPRESENT_INTERVAL_IMMEDIATE);
}

}  // namespace platform::d3d8
