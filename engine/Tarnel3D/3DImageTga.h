#pragma once
// Truecolour TGA, uncompressed (image type 2) or run-length (type 10), 24 or 32 bits per pixel,
// without identifier, colour map or origin offsets. Rows stay in the file's order (the format's
// default is bottom-up; the descriptor byte is not consulted) and every pixel turns from blue,
// green, red (alpha) into red, green, blue (alpha).
#include "3DImageInput.h"
#include "TarnelUtils/UtilsResult.h"

// RESULT_FAILED for another header, a short input or a run-length packet that would pass the
// image's end; RESULT_OUT_OF_MEMORY when the block cannot be allocated.
TResult ReadTgaImage(ImageInput* input, DecodedImage* image);
