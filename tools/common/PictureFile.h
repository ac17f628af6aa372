#pragma once
// A canvas as the bytes of the picture file its name asks for, by the name's extension: ".png"
// through the engine's PNG writer, ".jpg" through libjpeg's compressor (the library the engine
// reads with; the alpha is dropped), ".tga" run-length truecolour with alpha, ".raw" the
// engine's 256 x 256 red, green, blue block. The TGA and raw readers keep the file's row order,
// so those two store the bottom row first.
#include <string>

#include "common/Canvas.h"

namespace toolcommon {

// False, with a reason, for another extension, a raw picture of another size or a failed write.
bool PictureFileBytes(const Canvas& canvas, const std::string& name, std::string* bytes, std::string* error);

}  // namespace toolcommon
