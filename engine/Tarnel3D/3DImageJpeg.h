#pragma once
// JPEG through libjpeg, without colour conversion of its own: a grey image gives one channel, a
// colour image red, green, blue, a four-component image its components as the library delivers
// them. The file's first row becomes the block's last. A fatal library error ends the read with
// RESULT_FAILED after the decompressor is destroyed; warnings (a cut image) do not.
#include "3DImageInput.h"
#include "TarnelUtils/UtilsResult.h"

// The input's file, when it has one, is read in pieces; otherwise its block is read in place.
// RESULT_OUT_OF_MEMORY when the pixel block cannot be allocated.
TResult ReadJpegImage(ImageInput* input, DecodedImage* image);
