#pragma once
// The game's one text-draw callback, as the test worlds register it for text containers, menu
// items and text particles: it prints with the managed world's main font at the position, with
// the format word as the font's flags, the colour, and the size as the box. The user data is the
// world object (an engine object whose first field is the world record); without a managed world
// or a main font nothing is drawn.
#include <cstdint>

#include "Tarnel3D/3DTypes.h"

namespace test {

void DrawTextCallback(const C3DVector3* position, uint32_t color, const C3DVector2* size, uint16_t format,
                      const char16_t* text, void* user);

}  // namespace test
