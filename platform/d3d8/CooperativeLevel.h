#pragma once
// Whether the device may draw. A full-screen device is lost while its window is inactive or
// minimised; once the window is back it waits for a Reset, which makes it operational again.
// Windowed devices follow the window only while a loss is pending.
#include "platform/d3d8/D3D8Types.h"

namespace platform::d3d8 {

class CooperativeLevel {
 public:
  // Looks at the window: every answer of the device starts here.
  void Update(bool fullScreen, WindowHandle window);
  // D3D_OK, D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET.
  HRESULT Result() const;
  // A successful Reset.
  void Restored() { status_ = Status::Operational; }

 private:
  enum class Status { Operational, Lost, NotReset };
  Status status_ = Status::Operational;
};

}  // namespace platform::d3d8
