#pragma once
// The window layer's SDL side, for its sibling platform/gl and for tests; callers of the window
// layer do not need it.
#include "platform/window/WindowTypes.h"

struct SDL_Window;

namespace platform::backend {

// Null unless the handle is a live window.
SDL_Window* SdlWindowOf(HWND window);
// The window whose device context this is; null for the screen's or a dead window's.
HWND WindowOfContext(HDC context);

// The window's pixel format as platform/gl recorded it (0: none).
int PixelFormatOf(HWND window);
bool RecordPixelFormat(HWND window, int format);

// Holds the SDL video subsystem (with the layer's hints) while a user needs it.
bool AcquireVideo();
void ReleaseVideo();
// Sets SDL's framebuffer attributes to those every window of the layer is made with.
void ApplyFramebufferAttributes();

// Called with a window's SDL window just before the layer destroys it (one listener).
using WindowDestroyListener = void (*)(SDL_Window* window);
void SetWindowDestroyListener(WindowDestroyListener listener);

}  // namespace platform::backend
