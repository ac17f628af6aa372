/*
 * Shows a one-button box through SDL, or writes its texts to standard error when nobody can answer
 * it or SDL cannot show it. Either way the caller gets IDOK, so the result does not tell whether a
 * box appeared.
 */
#include "platform/window/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/text/Utf.h"
#include "platform/window/WindowBackend.h"

namespace platform {
namespace {

constexpr size_t kTextBytes = 4096;
constexpr uint32_t kIconMask = 0x000000F0;

// CI counts as set even when its value is empty. One display variable, X11 or Wayland, is enough
// for a box.
bool Unattended() {
  return getenv("CI") != nullptr || (getenv("DISPLAY") == nullptr && getenv("WAYLAND_DISPLAY") == nullptr);
}

uint32_t BoxKind(uint32_t type) {
  // The icon is a number within the mask, not separate bits: the warning's 0x30 contains the
  // error's 0x10, so testing single bits would confuse them.
  switch (type & kIconMask) {
    case MB_ICONERROR:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, uint32_t type) {
  // Starts empty so that a null text still prints as a valid string.
  char utf8Text[kTextBytes] = "";
  char utf8Caption[kTextBytes] = "";
  if (text != nullptr) {
    Utf16ToUtf8(text, utf8Text, sizeof utf8Text);
  }
  if (caption != nullptr) {
    Utf16ToUtf8(caption, utf8Caption, sizeof utf8Caption);
  }
  if (!Unattended() &&
      SDL_ShowSimpleMessageBox(BoxKind(type), utf8Caption, utf8Text, backend::SdlWindowOf(owner)) == 0) {
    return IDOK;
  }
  // Nobody is there to press the button (or no box could be shown): the log of the run keeps it.
  fprintf(stderr, "%s\n%s\n", utf8Caption, utf8Text);
  return IDOK;
}

}  // namespace platform
