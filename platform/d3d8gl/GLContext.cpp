/*
 * Keeps one OpenGL context and moves it between windows. Ensure makes it on a hidden window,
 * AttachTo makes it current on the device's window, and Swap shows that window's back buffer. Both
 * windows get their format from GiveFormat, because WGL makes a context current only on a window
 * with a matching pixel format.
 */
#include "platform/d3d8gl/GLContext.h"

#include "platform/gl/PixelFormat.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"

namespace platform::d3d8gl {
namespace {

constexpr const char16_t* kClassName = u"TarnelDeviceLayerGL";

bool GiveFormat(HDC context) {
  PIXELFORMATDESCRIPTOR request{};
  request.nSize = 40;
  request.nVersion = 1;
  // Double buffering is what gives Swap a back buffer to show.
  request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  request.iPixelType = PFD_TYPE_RGBA;
  request.cColorBits = 24;
  request.cDepthBits = 24;
  request.cStencilBits = 8;
  request.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(context, &request);
  return format != 0 && SetPixelFormat(context, format, &request);
}

}  // namespace

GLContext::~GLContext() {
  if (context_ != nullptr) {
    // The context is let go before it is deleted, and the window is destroyed before its class,
    // which cannot be unregistered while a window uses it.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
  }
  if (hidden_ != nullptr) DestroyWindow(hidden_);
  if (registered_) UnregisterClassW(kClassName, nullptr);
}

bool GLContext::Ensure() {
  if (context_ != nullptr) return true;
  if (!registered_) {
    const WNDCLASSW windowClass{0, &DefWindowProcW, nullptr, kClassName};
    registered_ = RegisterClassW(&windowClass) != 0;
    if (!registered_) return false;
  }
  if (hidden_ == nullptr) {
    hidden_ = CreateWindowExW(0, kClassName, u"", 0, 0, 0, 16, 16, nullptr, nullptr, nullptr, nullptr);
    if (hidden_ == nullptr) return false;
    hiddenContext_ = GetDC(hidden_);
    if (hiddenContext_ == nullptr || !GiveFormat(hiddenContext_)) return false;
  }
  context_ = wglCreateContext(hiddenContext_);
  if (context_ == nullptr) return false;
  // GLEW can load its entry points only with a context current. If either step fails the context
  // is deleted and the member set back to null, so a non-null context_ has passed both.
  if (!wglMakeCurrent(hiddenContext_, context_) || !GlewInit()) {
    wglDeleteContext(context_);
    context_ = nullptr;
    return false;
  }
  return true;
}

bool GLContext::AttachTo(HWND window) {
  if (!Ensure()) return false;
  HDC context = GetDC(window);
  if (context == nullptr || !GiveFormat(context) || !wglMakeCurrent(context, context_)) return false;
  // Recorded only after every step has succeeded, so a failed attach leaves the previous window in
  // place.
  window_ = window;
  windowContext_ = context;
  return true;
}

// The window belongs to the program, which may destroy it at any time, so its existence is asked
// anew on each call.
HWND GLContext::Window() const { return window_ != nullptr && IsWindow(window_) ? window_ : nullptr; }

bool GLContext::Swap() { return Window() != nullptr && SwapBuffers(windowContext_); }

}  // namespace platform::d3d8gl
