/*
 * Two independent calculations on window message data: one rewrites a sizing rectangle in place so
 * that its height over its width stays at the design ratio, the other turns a packed mouse
 * position into design coordinates. Neither keeps state or calls the other, so they can run in any
 * order.
 */
#include "ManagedWorld/WindowGeometry.h"

#include <cmath>

#include "Tarnel3D/3DViewport.h"
#include "platform/window/WindowMessages.h"

namespace {

// Sizes are cut to 16 bits as a window size is.
int32_t Cut16(float value) { return static_cast<int16_t>(static_cast<int32_t>(value)); }

}  // namespace

void KeepDesignAspect(platform::WPARAM edge, platform::RECT* rect, uint16_t virtualWidth, uint16_t virtualHeight) {
  if (rect == nullptr || virtualWidth == 0 || virtualHeight == 0) return;
  const float ratio = static_cast<float>(virtualHeight) / static_cast<float>(virtualWidth);
  const float width = static_cast<float>(rect->right - rect->left);
  const float height = static_cast<float>(rect->bottom - rect->top);
  switch (edge) {
    case platform::WMSZ_LEFT:
    case platform::WMSZ_RIGHT:
    case platform::WMSZ_BOTTOMLEFT:
    case platform::WMSZ_BOTTOMRIGHT:
      // The width decides here and the top stays put: an 800 x 600 design has the ratio 0.75, so a
      // drag to width 400 sets bottom to top + 300.
      rect->bottom = rect->top + Cut16(width * ratio);
      break;
    case platform::WMSZ_TOP:
    case platform::WMSZ_BOTTOM:
      rect->right = rect->left + Cut16(height / ratio);
      break;
    case platform::WMSZ_TOPLEFT:
    case platform::WMSZ_TOPRIGHT:
      rect->top = rect->bottom - Cut16(width * ratio);
      break;
    default:
      break;
  }
}

VirtualPoint VirtualPointerPosition(platform::LPARAM lParam, float factorX, float factorY, int32_t orientation,
                                    uint16_t virtualWidth, uint16_t virtualHeight) {
  // A captured mouse left of or above the window gives negative positions, not ones near 65535.
  const float windowX = platform::GetXParam(lParam);
  const float windowY = platform::GetYParam(lParam);
  // Floor keeps positions just left of the window negative: -1 / 2.0 gives -1, where a plain cast
  // would give 0. A zero factor answers 0 instead of dividing by it.
  const int32_t x = factorX != 0.0f ? static_cast<int32_t>(std::floor(windowX / factorX)) : 0;
  const int32_t y = factorY != 0.0f ? static_cast<int32_t>(std::floor(windowY / factorY)) : 0;
  switch (orientation) {
    case kOrientationUpsideDown:
      return {virtualWidth - x, virtualHeight - y};
    case kOrientationTurnedRight:
      // Quarter turns swap the axes: with virtualWidth 800, x 100 and y 50 become {50, 700}.
      return {y, virtualWidth - x};
    case kOrientationTurnedLeft:
      return {virtualHeight - y, x};
    default:
      return {x, y};
  }
}
