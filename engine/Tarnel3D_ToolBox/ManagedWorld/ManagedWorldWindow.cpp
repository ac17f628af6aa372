// The managed world's main window: its styles, creation, placement and the display-mode switch.
#include "ManagedWorld/ManagedWorld.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "platform/window/Display.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowProperties.h"

namespace {

constexpr uint32_t kStyleFullScreen = 0x96080000;
constexpr uint32_t kStyleResizable = 0x06CF0000;
constexpr uint32_t kStyleFixed = 0x06CA0000;
constexpr const char16_t* kWorldProperty = u"pWorld";
// Room for two texts of kAppNameUnits each, plus three units for " - " and one for the terminator.
constexpr size_t kTitleUnits = 2 * kAppNameUnits + 4;

// Creation and size calculation both take the style from here, so the computed frame matches the
// frame the window gets.
uint32_t WindowStyle(uint8_t fullScreen, uint8_t resizable) {
  if (fullScreen != 0) return kStyleFullScreen;
  return resizable != 0 ? kStyleResizable : kStyleFixed;
}

}  // namespace

CManagedWorld* ManagedWorldOfWindow(platform::HWND window) {
  return static_cast<CManagedWorld*>(platform::GetPropW(window, kWorldProperty));
}

// A window without the property gets default handling only, which covers the messages sent while
// it is being created. A failure from the world returns -1 and suppresses the default handling.
platform::LRESULT ManagedWorldWindowProcedure(platform::HWND window, uint32_t message, platform::WPARAM wParam,
                                              platform::LPARAM lParam) {
  CManagedWorld* world = ManagedWorldOfWindow(window);
  if (world != nullptr) {
    const platform::WindowMessage record{window, message, wParam, lParam};
    if (Failed(world->OnMessage(&record))) return -1;
  }
  return platform::DefWindowProcW(window, message, wParam, lParam);
}

TResult CManagedWorld::GetWindowTitle(const char16_t* title, const char16_t* appName, char16_t* out,
                                      size_t capacity) {
  return StringPrintf(out, capacity, u"%s - %s", title, appName) < 0 ? RESULT_FAILED : RESULT_OK;
}

// Turns a client size into an outer rectangle. The client area starts at 0,0, so with a frame left
// and top come out negative, and callers must take right - left and bottom - top as the window
// size.
platform::RECT CManagedWorld::AdjustMainWindowRect(uint16_t width, uint16_t height, uint8_t fullScreen,
                                                   uint8_t resizable, platform::HMENU menu) {
  platform::RECT rect{0, 0, width, height};
  platform::AdjustWindowRect(&rect, WindowStyle(fullScreen, resizable), menu != nullptr);
  return rect;
}

TResult CManagedWorld::CreateMainWindow(uint16_t width, uint16_t height, uint8_t fullScreen, uint8_t resizable,
                                        const char16_t* className, const char16_t* appName,
                                        ManagedWindowRecord* record, platform::HMENU menu) {
  // Has to come before the window exists to take effect for it. A failure is only logged, and
  // creation goes on.
  if (!platform::SetProcessDPIAware()) {
    LogPrint(m_pWorldData->logPath, 0,
             u"# SetProcessDPIAware failed !!! (Can't sets the current process as dots per inch (dpi) aware)\n");
  }
  const platform::RECT rect = AdjustMainWindowRect(width, height, fullScreen, resizable, menu);
  char16_t title[kTitleUnits];
  GetWindowTitle(className, appName, title, kTitleUnits);
  platform::HWND window = nullptr;
  if (record != nullptr) {
    window = platform::CreateWindowExW(platform::WS_EX_LEFT, className, title, WindowStyle(fullScreen, resizable),
                                       rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                       menu, record->instance, nullptr);
    record->window = window;
  }
  // The property links the window to this world and can be set only once the handle exists.
  // Without it no message would reach the world, so a window that cannot take it is destroyed and
  // creation fails. A null record also ends here, with no window made.
  if (window == nullptr || !platform::SetPropW(window, kWorldProperty, this)) {
    if (window != nullptr) {
      platform::DestroyWindow(window);
      record->window = nullptr;
    }
    m_pWorldData->lastResult = RESULT_PLATFORM_OBJECT_FAILED;
    return RESULT_PLATFORM_OBJECT_FAILED;
  }
  return RESULT_OK;
}

TResult CManagedWorld::ShowMainWindow(ManagedWindowRecord* record) {
  // The pointer is kept for ChangeDisplayMode, so the record must outlive its use there. Passing
  // null clears it and shows nothing.
  m_pWindowRecord = record;
  if (record == nullptr) return RESULT_OK;
  platform::ShowWindow(record->window, platform::SW_SHOW);
  platform::UpdateWindow(record->window);
  platform::SetFocus(record->window);
  return RESULT_OK;
}

TResult CManagedWorld::CenterMainWindow(ManagedWindowRecord* record) {
  if (m_pWorldData->fullScreen != 0 || record == nullptr) return RESULT_OK;
  platform::RECT rect{};
  if (!platform::GetWindowRect(record->window, &rect)) return RESULT_OK;
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  const int32_t screenWidth = platform::GetSystemMetrics(platform::SM_CXSCREEN);
  const int32_t screenHeight = platform::GetSystemMetrics(platform::SM_CYSCREEN);
  // A window larger than the screen in either direction stays where it is. For 816 by 639 on a
  // 1920 by 1080 screen, the corner goes to 552, 220.
  if (width <= screenWidth && height <= screenHeight) {
    platform::SetWindowPos(record->window, platform::HWND_NOTOPMOST, (screenWidth - width) / 2,
                           (screenHeight - height) / 2, width, height, platform::SWP_SHOWWINDOW);
  }
  return RESULT_OK;
}

TResult CManagedWorld::DestroyMainWindow(ManagedWindowRecord* record) {
  if (record == nullptr) return RESULT_OK;
  // The link is removed first, so the WM_DESTROY sent by DestroyWindow finds no world and does not
  // post a quit message.
  platform::RemovePropW(record->window, kWorldProperty);
  platform::DestroyWindow(record->window);
  record->window = nullptr;
  return RESULT_OK;
}

TResult CManagedWorld::ChangeDisplayMode(const char16_t* className, const char16_t* appName, uint8_t fullScreen,
                                         platform::HMENU menu) {
  CWorldData* world = m_pWorldData;
  if (m_p3DEngine == nullptr || m_pWindowRecord == nullptr) return RESULT_FAILED;
  // Set before the first step, so that OnActivate and the quit on WM_DESTROY stay quiet while the
  // windows are exchanged.
  world->modeChange = 1;
  // Both values are compared as yes or no, so 1 and 2 count as the same state. The result is 1
  // only when switching between windowed and full screen.
  const uint32_t recreate = (fullScreen != 0) != (world->fullScreen != 0) ? 1 : 0;
  // The renderer releases its mode while its window still exists; only then is the window
  // destroyed.
  if (Failed(m_p3DEngine->ReleaseMode(recreate)) || Failed(DestroyMainWindow(m_pWindowRecord))) return RESULT_FAILED;
  if (Failed(CreateMainWindow(world->virtualWidth, world->virtualHeight, fullScreen, world->resizable, className,
                              appName, m_pWindowRecord, menu))) {
    return RESULT_FAILED;
  }
  platform::HWND window = m_pWindowRecord->window;
  // The renderer must be given the new handle, because the one it used before is gone. The window
  // is centred and shown only after the renderer has accepted it.
  if (Failed(m_p3DEngine->ChangeMode(window, world->virtualWidth, world->virtualHeight, fullScreen, world->colorDepth,
                                     recreate)) ||
      Failed(CenterMainWindow(m_pWindowRecord)) || Failed(ShowMainWindow(m_pWindowRecord))) {
    return RESULT_FAILED;
  }
  world->modeChange = 0;
  // Makes the new window confine or free the pointer according to the current full-screen state.
  platform::PostMessageW(window, platform::WM_SETCURSOR, 0, 0);
  return RESULT_OK;
}
