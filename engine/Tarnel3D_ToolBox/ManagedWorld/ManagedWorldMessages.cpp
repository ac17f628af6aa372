// The managed world's message handling: window state, display modes, focus and the pointer.
#include "Brightness/BrightnessManager.h"
#include "ManagedWorld/ManagedWorld.h"
#include "ManagedWorld/WindowGeometry.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/Cursor.h"
#include "platform/window/Display.h"
#include "platform/window/KeyState.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"

namespace {

// The module bits of the DirectX renderers' descriptors.
constexpr int32_t kDirectXModuleBits[] = {0x1000001, 0x1000002, 0x1000004, 0x1000008};
constexpr float kWheelZoomStep = 0.05f;

}  // namespace

// Every bit of an entry must be present, not just one of them: flags of 0x1000000 match no entry,
// while 0x1000004 matches the third. With no module selected the answer is false.
bool CManagedWorld::RendererIsDirectX() const {
  const ModuleDescriptor* descriptor = m_pWorldData->modules.selected[MODULE_3D].descriptor;
  if (descriptor == nullptr) return false;
  for (int32_t bits : kDirectXModuleBits) {
    if ((descriptor->flags & bits) == bits) return true;
  }
  return false;
}

// Lists what OnMessage drops while input is blocked. WM_SYSKEYDOWN and WM_KEYUP are not in it, so
// Alt+Enter still works and key releases still get through.
bool CManagedWorld::IsPointerOrKeyMessage(uint32_t message) const {
  switch (message) {
    case platform::WM_KEYDOWN:
    case platform::WM_RBUTTONDOWN:
    case platform::WM_MOUSEMOVE:
    case platform::WM_LBUTTONDOWN:
    case platform::WM_LBUTTONUP:
    case platform::WM_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

// Converts the pointer from window to virtual coordinates and writes a copy of the message
// carrying the new position. The outputs are filled even when the result is false, which the
// button cases rely on.
bool CManagedWorld::ToVirtualPointer(const platform::WindowMessage* message, platform::WindowMessage* out, float* x,
                                     float* y) {
  const CWorldData* world = m_pWorldData;
  const C3DViewport* viewport = m_p3DEngine != nullptr ? m_p3DEngine->GetViewport() : nullptr;
  // The viewport's own mode wins; the world's orientation stands in while there is no engine or
  // viewport.
  const int32_t orientation = viewport != nullptr ? viewport->GetMode() : world->orientation;
  const VirtualPoint point = VirtualPointerPosition(message->lParam, world->factorX, world->factorY, orientation,
                                                    world->virtualWidth, world->virtualHeight);
  *out = *message;
  out->lParam = PointerParam(point);
  *x = static_cast<float>(point.x);
  *y = static_cast<float>(point.y);
  // Both edges are excluded. For a virtual width of 800, x from 1 to 799 is inside, while 0 and
  // 800 are outside.
  return point.x > 0 && point.x < world->virtualWidth && point.y > 0 && point.y < world->virtualHeight;
}

// Acts only in full screen and outside a mode switch, because ChangeDisplayMode destroys and
// creates windows itself and the activation messages from that must not change the display again.
TResult CManagedWorld::OnActivate(const platform::WindowMessage* message) {
  CWorldData* world = m_pWorldData;
  if (world->fullScreen == 0 || world->modeChange != 0) return RESULT_OK;
  if ((message->wParam & 1) != 0) {
    platform::DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = platform::DM_PELSWIDTH | platform::DM_PELSHEIGHT | platform::DM_BITSPERPEL;
    mode.dmPelsWidth = world->virtualWidth;
    mode.dmPelsHeight = world->virtualHeight;
    mode.dmBitsPerPel = world->colorDepth;
    // The display mode is set before the window is restored and placed, so the window is sized on
    // a screen that already has the virtual resolution.
    platform::ChangeDisplaySettingsW(&mode, platform::CDS_FULLSCREEN);
    platform::ShowWindow(message->window, platform::SW_RESTORE);
    const platform::RECT rect = AdjustMainWindowRect(world->virtualWidth, world->virtualHeight, 1, world->resizable,
                                                     nullptr);
    platform::SetWindowPos(message->window, nullptr, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, platform::SWP_NOZORDER);
  } else {
    // A DirectX renderer lets go of its mode before the desktop settings return. If it cannot, the
    // function stops with the display unchanged and the window not minimised.
    if (RendererIsDirectX() && m_p3DEngine != nullptr && Failed(m_p3DEngine->ReleaseMode(1))) return RESULT_FAILED;
    platform::ChangeDisplaySettingsW(nullptr, 0);
    platform::ShowWindow(message->window, platform::SW_MINIMIZE);
  }
  // Posted rather than sent, so the pointer confinement is worked out again after the present
  // message has been handled.
  platform::PostMessageW(message->window, platform::WM_SETCURSOR, 0, 0);
  return RESULT_OK;
}

void CManagedWorld::OnSysKeyDown(const platform::WindowMessage* message) {
  if (message->wParam != platform::VK_RETURN || (message->lParam & 1) == 0 || m_altEnterToggled) return;
  // Holding the keys repeats this message. The latch allows one switch per press and is cleared by
  // WM_SYSKEYUP; it is set before the switch because that can deliver further messages.
  m_altEnterToggled = true;
  if (Failed(ChangeDisplayMode(m_appTitle, m_appName, m_pWorldData->fullScreen == 0 ? 1 : 0, nullptr))) {
    // A failed switch may already have destroyed the old window, so the program ends instead of
    // running on without one.
    platform::PostQuitMessage(0);
  }
}

TResult CManagedWorld::OnMessage(const platform::WindowMessage* message) {
  CWorldData* world = m_pWorldData;
  if (message == nullptr) return RESULT_OK;
  // The result is still RESULT_OK, so the window procedure gives the dropped message its default
  // handling.
  if (m_inputBlocked != 0 && IsPointerOrKeyMessage(message->message)) return RESULT_OK;
  // The engine world's answer is always a failure, which the window procedure would take for a
  // refusal of the default handling: it is not passed on.
  platform::WindowMessage moved;
  float x = 0.0f;
  float y = 0.0f;
  switch (message->message) {
    case platform::WM_DESTROY:
      // Destroying the window normally ends the program, but during a display-mode switch the old
      // window goes away only to be replaced.
      if (world->modeChange == 0) platform::PostQuitMessage(0);
      break;
    case platform::WM_SIZE: {
      // A minimised window reports a zero size: the real size, the factors and the render state stay.
      const uint16_t width = static_cast<uint16_t>(message->lParam & 0xFFFF);
      // The height is in the upper half of lParam: 0x02580320 gives a width of 800 and a height of
      // 600.
      const uint16_t height = static_cast<uint16_t>((message->lParam >> 16) & 0xFFFF);
      if (width != 0 && height != 0) Resize(width, height, 0);
      break;
    }
    case platform::WM_ACTIVATE:
      // The only case whose failure reaches the window procedure, which then returns -1 and skips
      // the default handling.
      return OnActivate(message);
    case platform::WM_SETFOCUS:
      if (m_pBrightnessManager != nullptr) m_pBrightnessManager->SetGammaLevel(kBrightnessKeep);
      break;
    case platform::WM_KILLFOCUS:
      if (m_pBrightnessManager != nullptr) m_pBrightnessManager->RestoreRamp();
      break;
    case platform::WM_CANCELMODE:
      if (world->fullScreen != 0) platform::ShowWindow(message->window, platform::SW_MINIMIZE);
      break;
    case platform::WM_SETCURSOR: {
      platform::RECT rect{};
      // In full screen the pointer is confined to the window. In a window, or when the rectangle
      // cannot be read, the confinement is lifted.
      if (world->fullScreen != 0 && platform::GetWindowRect(message->window, &rect)) {
        platform::ClipCursor(&rect);
      } else {
        platform::ClipCursor(nullptr);
      }
      platform::ShowCursor(true);
      break;
    }
    case platform::WM_SYSKEYDOWN:
      OnSysKeyDown(message);
      break;
    case platform::WM_SYSKEYUP:
      m_altEnterToggled = false;
      break;
    case platform::WM_MOUSEMOVE:
      // Moves outside the virtual area are dropped for both the engine world and the pointer
      // handler.
      if (ToVirtualPointer(message, &moved, &x, &y)) {
        CWorld::OnMessage(&moved);
        OnPointerMove(x, y, 0);
      }
      break;
    case platform::WM_LBUTTONDOWN:
      ToVirtualPointer(message, &moved, &x, &y);
      CWorld::OnMessage(&moved);
      OnPointerDown(x, y, 0);
      break;
    case platform::WM_LBUTTONUP:
      // The inside test is ignored for button messages, so a release outside the virtual area
      // still reaches OnPointerUp and a press does not stay open.
      ToVirtualPointer(message, &moved, &x, &y);
      CWorld::OnMessage(&moved);
      OnPointerUp(x, y, 0);
      break;
    case platform::WM_MOUSEWHEEL: {
      CWorld::OnMessage(message);
      // The upper half of wParam is signed: 0xFF88 is -120. Only the sign is used, so a fast turn
      // reported in one message zooms by the same 0.05 as a slow one.
      const int16_t delta = static_cast<int16_t>(static_cast<uint16_t>((message->wParam >> 16) & 0xFFFF));
      OnZoom(delta > 0 ? kWheelZoomStep : -kWheelZoomStep);
      break;
    }
    case platform::WM_SIZING:
      // GetKeyState is negative while a key is down. Holding Ctrl or Shift therefore lets the user
      // drag the window to a free shape; otherwise the drag rectangle behind lParam is corrected
      // in place.
      if (platform::GetKeyState(platform::VK_CONTROL) >= 0 && platform::GetKeyState(platform::VK_SHIFT) >= 0) {
        KeepDesignAspect(message->wParam, reinterpret_cast<platform::RECT*>(message->lParam), world->virtualWidth,
                         world->virtualHeight);
      }
      break;
    default:
      CWorld::OnMessage(message);
      break;
  }
  return RESULT_OK;
}
