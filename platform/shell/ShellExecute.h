#pragma once
// The shell's "open" of a web address: the desktop's default handler (xdg-open) is started with
// the address as its one argument, through no shell, and is not waited for.
#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace platform {

constexpr uint32_t SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr uint32_t SEE_MASK_FLAG_NO_UI = 0x00000400;

// The fields the game fills. The mask, the owner window and the show command are taken as given
// and change nothing here: no process handle is handed back and no error dialog is ever shown.
struct SHELLEXECUTEINFOW {
  uint32_t cbSize;  // sizeof(SHELLEXECUTEINFOW)
  uint32_t fMask;
  HWND hwnd;
  const char16_t* lpVerb;        // "open"
  const char16_t* lpFile;        // the address: IsWebAddress (WebAddress.h)
  const char16_t* lpParameters;  // none
  const char16_t* lpDirectory;   // not used
  int32_t nShow;
};

// Starts xdg-open {"xdg-open", address} found through PATH, with stdin on /dev/null, stdout and
// stderr shared, no other descriptor and the default signal mask; the finished process is reaped
// in the background. False, with nothing started, for a record of another size, another verb,
// parameters, an address that is not a web address, or when xdg-open cannot be started.
bool ShellExecuteExW(SHELLEXECUTEINFOW* info);

}  // namespace platform
