#pragma once
// The two data sources through which libjpeg reads an image: from a file (a loose file or an
// archive entry) in 4096-byte pieces, and from a block in memory. Both stop at the end of the
// image's bytes: past it they hand over an end-of-image marker with the library's warning
// "Premature end of JPEG file", so a cut image decodes as far as it goes and a file or entry
// that goes on with other data is read as if it ended there. An input without a single byte is
// the library's error "Empty input file".
#include <cstdio>

#include <jpeglib.h>

#include "3DImageInput.h"

// The input must outlive the decompressor's use of it. The source's state comes from the
// decompressor's permanent pool, so it goes with jpeg_destroy_decompress.
void JpegFileSource(j_decompress_ptr decompressor, ImageInput* input);
void JpegMemorySource(j_decompress_ptr decompressor, ImageInput* input);
