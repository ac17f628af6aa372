#pragma once
// Inside the window layer: what stands behind a window handle and a window class, and the
// helpers the layer's files share. Not for callers.
#include <cstdint>

#include "platform/window/WindowClass.h"
#include "platform/window/WindowTypes.h"

struct SDL_Window;

namespace platform {

// A window's device context (window set), or the screen's (window null).
struct DeviceContextObject {
  WindowObject* window;
};

struct WindowClassEntry {
  WindowClassEntry* next;
  WNDPROC procedure;
  uint16_t atom;
  char16_t name[kMaxClassName + 1];
};

struct PropertyNode;

struct WindowObject {
  WindowObject* next;
  const WindowClassEntry* windowClass;
  SDL_Window* sdl;
  uint32_t sdlId;
  uint32_t style;
  DeviceContextObject context;
  PropertyNode* properties;
  // The client area in screen coordinates, as the layer last placed it or saw it placed.
  RECT placed;
  // A move reported by the display and not yet known to be part of a resize.
  bool movePending;
  int32_t movedX;
  int32_t movedY;
  // The rectangle a WM_SIZING message points to, and what it held when it was handed out.
  RECT sizing;
  RECT sizingOffered;
  bool minimised;
  bool maximised;
  int pixelFormat;  // 0 until platform/gl sets one
  bool destroying;  // WM_DESTROY is being handled
};

namespace detail {

// The live windows, newest first; null unless handle is one of them. Handles are only compared,
// never followed, until they are found in the list.
WindowObject* LiveWindow(HWND handle);
WindowObject* FirstWindow();
WindowObject* WindowOfSdlId(uint32_t id);
// Units of a name before its terminating 0, or -1 when there are more than limit.
int NameLength(const char16_t* name, int limit);
// A stored name (at most limit units) equals name.
bool SameName(const char16_t* stored, const char16_t* name, int limit);

// The registered class of that name, or null.
const WindowClassEntry* FindClass(const char16_t* name);
// This process's first window of that class, or null.
WindowObject* FindLocalWindow(const char16_t* className);

// Single instance (SingleInstance.h), for classes opted in; the others are left alone.
// Takes the class's lock unless this process holds it already (after a window was made).
void TakeInstanceLock(const char16_t* className);
// The handle standing for another process's window of the class, while that process holds the
// lock; null otherwise.
HWND FindRemoteWindow(const char16_t* className);
bool IsRemoteWindow(HWND handle);
// Asks the holder to show and raise its window; false when the request could not be handed over.
bool AskRemoteToRaise(HWND handle);
// Answers the raise requests waiting for this process's windows (from the message pump).
void ServeInstanceRequests();

// The frame AdjustWindowRect adds around the client area for a style.
struct Frame {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
Frame FrameOf(uint32_t style);
// Coordinates added up in 64 bits come back into range.
int32_t ClampToInt32(int64_t value);
RECT OuterRect(const WindowObject& window);
// Moves and sizes the SDL window so that its client area becomes client (screen coordinates).
void PlaceClient(WindowObject* window, const RECT& client);

// Set by the message pump from the focus messages it delivers; cleared for a destroyed window.
void SetFocusWindow(WindowObject* window);
WindowObject* FocusWindow();

// Clean-up on destruction, in the files that own the state.
void ForgetWindowMessages(HWND window);
void KillWindowTimers(HWND window);
void FreeProperties(WindowObject* window);

// Shows a WS_POPUP window full screen in the changed display mode, when one is set.
void ApplyDisplayMode(WindowObject* window);
// Confines the cursor in a new window when a clip rectangle is set.
void ApplyCursorClip(WindowObject* window);
// Brings the cursor's visibility in line with its display count (after the display opened).
void ApplyCursorVisibility();

}  // namespace detail
}  // namespace platform
