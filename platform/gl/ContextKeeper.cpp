/*
 * Counts the holders of one hidden window and, while there are any, listens for window
 * destruction, so that a context current on a dying window moves to the hidden one. Each
 * successful HoldKeeper needs one ReleaseKeeper.
 */
#include "platform/gl/ContextKeeper.h"

#include <SDL.h>

#include "platform/window/WindowBackend.h"

namespace platform::gl {
namespace {

int g_holders = 0;
SDL_Window* g_keeper = nullptr;

void OnWindowDestroyed(SDL_Window* window) {
  SDL_GLContext current = SDL_GL_GetCurrentContext();
  if (current != nullptr && SDL_GL_GetCurrentWindow() == window) {
    SDL_GL_MakeCurrent(g_keeper, current);
  }
}

}  // namespace

void ApplyContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

bool HoldKeeper() {
  if (g_holders == 0) {
    if (!backend::AcquireVideo()) {
      return false;
    }
    // Made with the windows' own framebuffer, so every context can be current on it.
    backend::ApplyFramebufferAttributes();
    g_keeper = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (g_keeper == nullptr) {
      backend::ReleaseVideo();
      return false;
    }
    backend::SetWindowDestroyListener(OnWindowDestroyed);
  }
  ++g_holders;
  return true;
}

void ReleaseKeeper() {
  // A release without a hold does nothing. With two holds, the first release lowers the count to 1
  // and returns; the second tears down.
  if (g_holders == 0 || --g_holders > 0) {
    return;
  }
  backend::SetWindowDestroyListener(nullptr);
  SDL_DestroyWindow(g_keeper);
  g_keeper = nullptr;
  backend::ReleaseVideo();
}

}  // namespace platform::gl
