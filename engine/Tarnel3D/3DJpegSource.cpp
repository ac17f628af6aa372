/*
 * Feeds libjpeg through the callbacks of its source manager. A public function installs a
 * JpegSource on the decompressor; libjpeg then calls the fill callback whenever the window
 * described by next_input_byte and bytes_in_buffer runs dry. Both fills take bytes from the shared
 * ImageInput, advance its offset, and turn to HandOverEnd when nothing is left. The decompressor
 * must already be created, because the source's memory comes from its pool.
 */
#include "3DJpegSource.h"

#include <jerror.h>

namespace {

constexpr size_t kFileReadBytes = 4096;
constexpr JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// pub must stay the first member: libjpeg keeps only a pointer to it, and SourceOf casts that
// pointer back to the whole structure.
struct JpegSource {
  jpeg_source_mgr pub;
  ImageInput* input;
  JOCTET* buffer;  // the file source's own buffer; the memory source reads the block in place
  boolean startOfFile;
};

JpegSource* SourceOf(j_decompress_ptr decompressor) { return reinterpret_cast<JpegSource*>(decompressor->src); }

void InitSource(j_decompress_ptr decompressor) { SourceOf(decompressor)->startOfFile = TRUE; }

// Nothing more belongs to the image: empty at the start is an error, otherwise the image ends.
boolean HandOverEnd(j_decompress_ptr decompressor) {
  JpegSource* source = SourceOf(decompressor);
  if (source->startOfFile) ERREXIT(decompressor, JERR_INPUT_EMPTY);
  WARNMS(decompressor, JWRN_JPEG_EOF);
  // A further fill hands over the same two bytes again, so the library finds an end marker however
  // often it asks.
  source->pub.next_input_byte = kEndOfImage;
  source->pub.bytes_in_buffer = sizeof kEndOfImage;
  return TRUE;
}

boolean FillFromFile(j_decompress_ptr decompressor) {
  JpegSource* source = SourceOf(decompressor);
  const uint64_t count = ReadImageBytesUpTo(source->input, source->buffer, kFileReadBytes);
  if (count == 0) return HandOverEnd(decompressor);
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = static_cast<size_t>(count);
  source->startOfFile = FALSE;
  return TRUE;
}

boolean FillFromMemory(j_decompress_ptr decompressor) {
  JpegSource* source = SourceOf(decompressor);
  ImageInput* input = source->input;
  const uint64_t left = ImageBytesLeft(input);
  if (left == 0) return HandOverEnd(decompressor);
  source->pub.next_input_byte = input->block + input->offset;
  source->pub.bytes_in_buffer = static_cast<size_t>(left);
  // The whole rest is handed over at once, so the next fill finds nothing left. From here the
  // offset no longer tells how far the decoder has come.
  input->offset = input->size;
  source->startOfFile = FALSE;
  return TRUE;
}

void SkipInputData(j_decompress_ptr decompressor, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* pub = decompressor->src;
  size_t skip = static_cast<size_t>(count);
  // With 10 bytes buffered and 25 to skip, 10 are dropped, a fill follows and 15 remain. Past the
  // end each fill brings two marker bytes, so the loop still ends.
  while (skip > pub->bytes_in_buffer) {
    skip -= pub->bytes_in_buffer;
    // The fills never answer false: this source does not suspend.
    (*pub->fill_input_buffer)(decompressor);
  }
  pub->next_input_byte += skip;
  pub->bytes_in_buffer -= skip;
}

void TermSource(j_decompress_ptr) {}

JpegSource* MakeSource(j_decompress_ptr decompressor, ImageInput* input, boolean (*fill)(j_decompress_ptr)) {
  // An existing manager is reused as a JpegSource, so it must have been made here.
  if (decompressor->src == nullptr) {
    decompressor->src = static_cast<jpeg_source_mgr*>(
        (*decompressor->mem->alloc_small)(reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT, sizeof(JpegSource)));
  }
  JpegSource* source = SourceOf(decompressor);
  source->pub.init_source = &InitSource;
  source->pub.fill_input_buffer = fill;
  source->pub.skip_input_data = &SkipInputData;
  source->pub.resync_to_restart = &jpeg_resync_to_restart;
  source->pub.term_source = &TermSource;
  source->pub.next_input_byte = nullptr;
  // The empty window makes the library's first read call the fill.
  source->pub.bytes_in_buffer = 0;
  source->input = input;
  source->buffer = nullptr;
  source->startOfFile = TRUE;
  return source;
}

}  // namespace

void JpegFileSource(j_decompress_ptr decompressor, ImageInput* input) {
  JpegSource* source = MakeSource(decompressor, input, &FillFromFile);
  // Set after MakeSource, which clears the pointer.
  source->buffer = static_cast<JOCTET*>((*decompressor->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT, kFileReadBytes));
}

void JpegMemorySource(j_decompress_ptr decompressor, ImageInput* input) {
  MakeSource(decompressor, input, &FillFromMemory);
}
