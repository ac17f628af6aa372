// A second program for the single-instance tests: makes one hidden window of the class named by
// its first argument (opted in to a single instance unless the second argument is "plain"),
// writes "ready" once the window exists and "shown" each time the window turns from hidden to
// shown, and ends when its standard input closes. The test program reads those lines.
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/window/Messages.h"
#include "platform/window/SingleInstance.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowStyles.h"

namespace {

// Lives no longer than this, should the test program vanish without closing the pipe.
constexpr auto kLifetime = std::chrono::seconds(60);

void Say(const char* line) {
  fputs(line, stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

bool InputClosed() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  char byte = 0;
  return poll(&input, 1, 0) > 0 && read(STDIN_FILENO, &byte, 1) <= 0;
}

bool Shown(platform::HWND window) {
  return (SDL_GetWindowFlags(platform::backend::SdlWindowOf(window)) & SDL_WINDOW_SHOWN) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  std::u16string className(argv[1], argv[1] + strlen(argv[1]));
  const bool optIn = argc < 3 || strcmp(argv[2], "plain") != 0;
  if (optIn && !platform::EnableSingleInstance(className.c_str())) {
    return 3;
  }
  platform::WNDCLASSW windowClass{0, &platform::DefWindowProcW, nullptr, className.c_str()};
  if (platform::RegisterClassW(&windowClass) == 0) {
    return 4;
  }
  platform::HWND window = platform::CreateWindowExW(0, className.c_str(), u"Holder", platform::WS_CAPTION,
                                                    50, 50, 200, 150, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) {
    return 5;
  }
  Say("ready");
  bool wasShown = false;
  const auto end = std::chrono::steady_clock::now() + kLifetime;
  while (!InputClosed() && std::chrono::steady_clock::now() < end) {
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
      platform::DispatchMessageW(&message);
    }
    const bool shown = Shown(window);
    if (shown && !wasShown) {
      Say("shown");
    }
    wasShown = shown;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Ends without tearing the display down: what matters to the tests is what happens before.
  _exit(0);
}
