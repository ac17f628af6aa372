#pragma once
// The display: its size, its mode and the dots-per-inch awareness.
#include <cstdint>

namespace platform {

constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;

// Width or height of the primary display in its current mode (the mode ChangeDisplaySettingsW
// set, if any); 0 for another index or without a display.
int32_t GetSystemMetrics(int32_t index);

// The display mode record, with the fields this layer reads; only those named in dmFields are
// read, and dmSize is not checked.
struct DEVMODEW {
  uint16_t dmSize;
  uint32_t dmFields;
  uint32_t dmBitsPerPel;
  uint32_t dmPelsWidth;
  uint32_t dmPelsHeight;
};

constexpr uint32_t DM_BITSPERPEL = 0x00040000;
constexpr uint32_t DM_PELSWIDTH = 0x00080000;
constexpr uint32_t DM_PELSHEIGHT = 0x00100000;

constexpr uint32_t CDS_TEST = 0x00000002;
constexpr uint32_t CDS_FULLSCREEN = 0x00000004;

constexpr int32_t DISP_CHANGE_SUCCESSFUL = 0;
constexpr int32_t DISP_CHANGE_FAILED = -1;
constexpr int32_t DISP_CHANGE_BADMODE = -2;
constexpr int32_t DISP_CHANGE_BADFLAGS = -4;
constexpr int32_t DISP_CHANGE_BADPARAM = -5;

// Switches the primary display to a mode it offers (width, height and colour depth; a field left
// out keeps the desktop's value, and 32 bits match a 24-bit colour mode): every WS_POPUP window,
// now and later, then covers the display in that mode. Null restores the desktop's mode and
// turns those windows back into plain windows. CDS_TEST only checks the mode; flags other than
// CDS_TEST and CDS_FULLSCREEN answer DISP_CHANGE_BADFLAGS, fields other than the three
// DISP_CHANGE_BADPARAM, a mode the display does not offer DISP_CHANGE_BADMODE.
int32_t ChangeDisplaySettingsW(const DEVMODEW* mode, uint32_t flags);

// Pixels are pixels on this machine: nothing to do, and it always succeeds.
inline bool SetProcessDPIAware() { return true; }

}  // namespace platform
