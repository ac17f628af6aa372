/*
 * Keeps every live rendering context in a linked list whose nodes are the handles given to
 * callers. Handles are looked up in that list before use, and device contexts are resolved to an
 * SDL window that has a pixel format. Each listed context owns one hold on the hidden keeper
 * window, taken at creation and given back at deletion. The list and SDL's current context are
 * shared state without a lock.
 */
#include "platform/gl/Wgl.h"

#include <GL/glew.h>
#include <SDL.h>

#include <new>

#include "platform/gl/ContextKeeper.h"
#include "platform/window/WindowBackend.h"

namespace platform {

struct GlContextObject {
  GlContextObject* next;
  SDL_GLContext context;
};

namespace {

GlContextObject* g_contexts = nullptr;

// Compares addresses only and does not read through the handle, so one that is no longer listed
// gives null instead of being dereferenced.
GlContextObject* LiveContext(HGLRC handle) {
  for (GlContextObject* object = g_contexts; object != nullptr; object = object->next) {
    if (object == handle) {
      return object;
    }
  }
  return nullptr;
}

// The SDL window of a window's device context whose pixel format is set; null otherwise.
SDL_Window* DrawableOf(HDC context) {
  HWND window = backend::WindowOfContext(context);
  return backend::PixelFormatOf(window) != 0 ? backend::SdlWindowOf(window) : nullptr;
}

}  // namespace

HGLRC wglCreateContext(HDC context) {
  SDL_Window* window = DrawableOf(context);
  if (window == nullptr) {
    return nullptr;
  }
  GlContextObject* object = new (std::nothrow) GlContextObject{};
  if (object == nullptr) {
    return nullptr;
  }
  // Taken before the context is made; a failure further down must give the hold back, or the count
  // would never return to zero.
  if (!gl::HoldKeeper()) {
    delete object;
    return nullptr;
  }
  // SDL makes a new context current; WGL does not, so the previous one comes back.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  gl::ApplyContextAttributes();
  object->context = SDL_GL_CreateContext(window);
  SDL_GL_MakeCurrent(previous != nullptr ? previousWindow : nullptr, previous);
  if (object->context == nullptr) {
    gl::ReleaseKeeper();
    delete object;
    return nullptr;
  }
  object->next = g_contexts;
  g_contexts = object;
  return object;
}

bool wglMakeCurrent(HDC context, HGLRC renderingContext) {
  // The device context is not looked at here, so clearing the current context works even when its
  // window is gone.
  if (renderingContext == nullptr) {
    SDL_GL_MakeCurrent(nullptr, nullptr);
    return true;
  }
  GlContextObject* object = LiveContext(renderingContext);
  SDL_Window* window = DrawableOf(context);
  if (object == nullptr || window == nullptr) {
    return false;
  }
  return SDL_GL_MakeCurrent(window, object->context) == 0;
}

bool wglDeleteContext(HGLRC renderingContext) {
  GlContextObject* object = LiveContext(renderingContext);
  if (object == nullptr) {
    return false;
  }
  if (SDL_GL_GetCurrentContext() == object->context) {
    SDL_GL_MakeCurrent(nullptr, nullptr);
  }
  SDL_GL_DeleteContext(object->context);
  // link points at the pointer that leads to each node, so the head of the list and a later node
  // are unlinked by the same assignment.
  for (GlContextObject** link = &g_contexts; *link != nullptr; link = &(*link)->next) {
    if (*link == object) {
      *link = object->next;
      break;
    }
  }
  delete object;
  // Comes after the context is deleted, since the last release destroys the hidden window that
  // context may have been current on.
  gl::ReleaseKeeper();
  return true;
}

bool SwapBuffers(HDC context) {
  SDL_Window* window = DrawableOf(context);
  // A current context is not enough: it must be current on this very window, otherwise nothing is
  // swapped.
  if (window == nullptr || SDL_GL_GetCurrentContext() == nullptr || SDL_GL_GetCurrentWindow() != window) {
    return false;
  }
  SDL_GL_SwapWindow(window);
  return true;
}

bool wglSwapIntervalEXT(int interval) {
  return SDL_GL_GetCurrentContext() != nullptr && SDL_GL_SetSwapInterval(interval) == 0;
}

bool GlewInit() {
  if (SDL_GL_GetCurrentContext() == nullptr) {
    return false;
  }
  const GLenum result = glewInit();
  // GLEW 2.2 also loads the GLX extensions and reports a missing GLX display separately; the
  // OpenGL entry points are loaded all the same.
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
  return result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
#else
  return result == GLEW_OK;
#endif
}

}  // namespace platform
