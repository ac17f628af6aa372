/*
 * Observes and drives the X display from outside the game, over a connection that each public call
 * opens and closes for itself. Titles are gathered by walking the window tree down from the root,
 * and the Shift key is faked through the XTest extension. Without a display the results are an
 * empty list, a count of 0 and false.
 */
#include "ProgramEntry/DisplayWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

namespace test {
namespace {

std::string TitleOf(Display* display, Window window) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // The length is in units of four bytes, so a title is cut at 4096 bytes. A window without the
  // property also gives Success, but leaves data null.
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return title;
}

void Collect(Display* display, Window window, int depth, std::vector<std::string>* titles) {
  // Only shown windows: the game names its window before it shows it.
  XWindowAttributes attributes{};
  const bool shown = XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
  const std::string title = shown ? TitleOf(display, window) : std::string();
  if (!title.empty()) titles->push_back(title);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // The root has depth 0, so titles are read down to depth 4. This reaches windows that a window
  // manager has put inside its own frame.
  if (depth > 3 || XQueryTree(display, window, &root, &parent, &children, &count) == 0) return;
  for (unsigned int i = 0; i < count; ++i) Collect(display, children[i], depth + 1, titles);
  if (children != nullptr) XFree(children);
}

}  // namespace

std::vector<std::string> WindowTitles() {
  std::vector<std::string> titles;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return titles;
  Collect(display, DefaultRootWindow(display), 0, &titles);
  XCloseDisplay(display);
  return titles;
}

int CountWindowsTitled(const std::string& title) {
  const std::vector<std::string> titles = WindowTitles();
  return static_cast<int>(std::count(titles.begin(), titles.end(), title));
}

// Each call with true needs a later one with false to let the key go.
bool HoldShift(bool down) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  // Key code 0 means that the keyboard map has no left Shift.
  const bool done = shift != 0 && XTestFakeKeyEvent(display, shift, down ? True : False, CurrentTime) != 0;
  // Waits until the server has handled the event before the connection closes.
  XSync(display, False);
  XCloseDisplay(display);
  return done;
}

}  // namespace test
