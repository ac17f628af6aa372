#pragma once
// OpenGL rendering contexts on window device contexts: compatibility-profile contexts (display
// lists, immediate mode, fixed function), made current on one thread. A context stays usable
// after its window is destroyed, until it is deleted: while it is current, the window layer's
// destruction moves it to a hidden window of its own.
#include "platform/window/WindowTypes.h"

namespace platform {

struct GlContextObject;
using HGLRC = GlContextObject*;

// A new context for a window's device context whose pixel format is set; the current context
// stays current. Null otherwise, or when the display cannot make one.
HGLRC wglCreateContext(HDC context);

// Makes the context current on the window's device context; with a null context, makes no
// context current. False for a context or device context that does not exist.
bool wglMakeCurrent(HDC context, HGLRC renderingContext);

// Deletes the context (no longer current if it was). False for one that does not exist.
bool wglDeleteContext(HGLRC renderingContext);

// Presents the back buffer of the window whose context is current. False for any other.
bool SwapBuffers(HDC context);

// Waits for that many vertical blanks per swap (0: none). False without a current context or
// when the display cannot (Xvfb cannot).
bool wglSwapIntervalEXT(int interval);

// Loads the OpenGL entry points (GLEW) for the current context. False without one.
bool GlewInit();

}  // namespace platform
