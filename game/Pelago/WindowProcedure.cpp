/*
 * Connects the main window to its managed world. WndProc runs a frame for each timer message
 * through RunWorldFrame and passes every message on, while OnWorldEvent refreshes the title.
 */
#include "Pelago/WindowProcedure.h"

#include "ManagedWorld/ManagedWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowMessages.h"

namespace {

constexpr int32_t kEventTitleChanged = 21;
constexpr size_t kTitleUnits = 2 * kAppNameUnits + 4;

}  // namespace

TResult RunWorldFrame(CManagedWorld* world, platform::HWND window) {
  CWorldData* data = world->GetWorldData();
  // Both flags are written before Frame so that the frame works with the window's present state.
  data->minimised = platform::IsIconic(window) ? 1 : 0;
  data->focus = platform::GetFocus() == window ? 1 : 0;
  return world->Frame();
}

platform::LRESULT WndProc(platform::HWND window, uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  CManagedWorld* world = ManagedWorldOfWindow(window);
  if (message == platform::WM_TIMER && world != nullptr && Failed(RunWorldFrame(world, window))) {
    platform::PostQuitMessage(0);
  }
  return ManagedWorldWindowProcedure(window, message, wParam, lParam);
}

TResult OnWorldEvent(int32_t event, uintptr_t argument) {
  auto window = reinterpret_cast<platform::HWND>(argument);
  // The argument is used as a window handle only for the title event; for others the world stays
  // null and nothing happens.
  CManagedWorld* world = event == kEventTitleChanged ? ManagedWorldOfWindow(window) : nullptr;
  char16_t title[kTitleUnits];
  if (world != nullptr && Succeeded(world->GetWindowTitle(kMainWindowClass, u"", title, kTitleUnits))) {
    platform::SetWindowTextW(window, title);
  }
  return RESULT_OK;
}
