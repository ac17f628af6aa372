#pragma once
// The managed world's window arithmetic, free of any window: the rectangle a sizing drag leaves
// at the design aspect, and a mouse message's position in virtual (design) coordinates.
#include <cstdint>

#include "platform/window/WindowTypes.h"

// Keeps the dragged rectangle at the aspect virtualHeight / virtualWidth for the WMSZ_* edge:
// a side edge sets the height from the width, the top or bottom edge the width from the height,
// a top corner moves the top and a bottom corner the bottom. Other edges and an empty design size
// leave it alone.
void KeepDesignAspect(platform::WPARAM edge, platform::RECT* rect, uint16_t virtualWidth, uint16_t virtualHeight);

struct VirtualPoint {
  int32_t x;
  int32_t y;
};

// The window position of a mouse message's second parameter (signed 16-bit halves) divided by
// the factors and turned for the orientation (1 upright, 2 upside down, 3 and 4 quarter turns).
VirtualPoint VirtualPointerPosition(platform::LPARAM lParam, float factorX, float factorY, int32_t orientation,
                                    uint16_t virtualWidth, uint16_t virtualHeight);

// The second parameter of a mouse message at that position.
constexpr platform::LPARAM PointerParam(VirtualPoint point) {
  return static_cast<platform::LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(point.y)) << 16) |
                                       static_cast<uint16_t>(point.x));
}
