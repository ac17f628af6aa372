#pragma once
// The raw image: exactly 256 x 256 pixels of red, green, blue, rows in the file's order.
#include "3DImageInput.h"
#include "TarnelUtils/UtilsResult.h"

// RESULT_FAILED for any other size or a short read; RESULT_OUT_OF_MEMORY when the block cannot
// be allocated.
TResult ReadRawImage(ImageInput* input, DecodedImage* image);
