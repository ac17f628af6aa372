#pragma once
// PNG through libpng. A library error never leaves the reader or the writer: it ends the call
// with RESULT_FAILED after everything made for it is freed.
#include <cstdint>
#include <cstdio>

#include "3DImageInput.h"
#include "TarnelUtils/UtilsResult.h"

// Palette, grey below 8 bits and transparency are expanded, 16-bit channels stripped to their
// high byte; the file's first row becomes the block's last. RESULT_OUT_OF_MEMORY when the block
// or the row table cannot be allocated.
TResult ReadPngImage(ImageInput* input, DecodedImage* image);

// An 8-bit PNG: grey (8 bits per pixel), grey and alpha (16), RGB (24) or RGBA (32); memory row 0
// is the file's first row. RESULT_FAILED for any other pixel size. The caller closes the file.
TResult WritePngImage(FILE* file, uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels);
