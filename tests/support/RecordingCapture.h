#pragma once
// A capture hook that logs "SetCapture" and "ReleaseCapture" into the script and remembers the
// captured window; installed for its lifetime.
#include "platform/window/Capture.h"

namespace test {

class RecordingCapture final : public platform::CaptureHook {
 public:
  RecordingCapture();
  ~RecordingCapture() override;
  RecordingCapture(const RecordingCapture&) = delete;
  RecordingCapture& operator=(const RecordingCapture&) = delete;

  platform::HWND SetCapture(platform::HWND window) override;
  bool ReleaseCapture() override;
  platform::HWND GetCapture() override { return m_window; }

 private:
  platform::HWND m_window = nullptr;
};

}  // namespace test
