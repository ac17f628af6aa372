/*
 * Tracks device loss as a small state machine that Update moves by looking at the window and
 * Result translates into a result code.
 */
#include "platform/d3d8/CooperativeLevel.h"

#include "platform/d3d8/WindowState.h"

namespace platform::d3d8 {

void CooperativeLevel::Update(bool fullScreen, WindowHandle window) {
  WindowState& state = CurrentWindowState();
  const bool away = !state.IsActive(window) || state.IsMinimised(window);
  // Also takes NotReset back to Lost when the window goes away again before the Reset.
  if (fullScreen && away) {
    status_ = Status::Lost;
  } else if (status_ == Status::Lost && !away) {
    status_ = Status::NotReset;
  }
}

HRESULT CooperativeLevel::Result() const {
  switch (status_) {
    case Status::Operational: return D3D_OK;
    case Status::Lost: return D3DERR_DEVICELOST;
    case Status::NotReset: return D3DERR_DEVICENOTRESET;
  }
  return D3D_OK;
}

}  // namespace platform::d3d8
