#pragma once
// A canvas as the bytes of a PNG file, written by the engine's own PNG writer.
#include <string>

#include "common/Canvas.h"

namespace toolcommon {

// False, with a reason, when the writer fails or a side does not fit its 16 bits.
bool PngBytes(const Canvas& canvas, std::string* bytes, std::string* error);

}  // namespace toolcommon
