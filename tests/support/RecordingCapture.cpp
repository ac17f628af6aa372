/*
 * Plays the window system's mouse capture with one remembered handle: setting it hands back the
 * previous holder, and releasing it reports whether there was one, so a second release in a row
 * answers false.
 */
#include "support/RecordingCapture.h"

#include "support/RecordingScript.h"

namespace test {

RecordingCapture::RecordingCapture() { platform::InstallCaptureHook(this); }
RecordingCapture::~RecordingCapture() { platform::InstallCaptureHook(nullptr); }

platform::HWND RecordingCapture::SetCapture(platform::HWND window) {
  Record("SetCapture");
  platform::HWND previous = m_window;
  m_window = window;
  return previous;
}

bool RecordingCapture::ReleaseCapture() {
  Record("ReleaseCapture");
  const bool held = m_window != nullptr;
  m_window = nullptr;
  return held;
}

}  // namespace test
