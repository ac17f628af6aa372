#pragma once
// A canvas as the bytes of a run-length truecolour TGA file (image type 10, 32 bits, rows bottom
// up as the format keeps them), the format's own packets: a run of one pixel repeated, or a
// stretch of pixels as they are, each within one row and at most 128 pixels long.
#include <string>

#include "common/Canvas.h"

namespace toolcommon {

// False, with a reason, when a side does not fit the header's 16 bits.
bool TgaRleBytes(const Canvas& canvas, std::string* bytes, std::string* error);

}  // namespace toolcommon
