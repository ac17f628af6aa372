// Decoding a 1024 x 1024 picture through C3DTextureRaw against the library's own decode of the
// same bytes in memory:
//   (1) an RGBA PNG, against libpng's simplified interface (target: at most 1.15);
//   (2) a JPEG, against a direct libjpeg decode (target: at most 1.15).
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

constexpr int kSide = 1024;

// A picture with smooth areas and noise, as photographs and painted textures have.
std::vector<unsigned char> Picture(int channels) {
  // The generator is drawn once per pixel whatever the channel count, so the PNG and the JPEG are
  // made from the same colours.
  std::vector<unsigned char> pixels(static_cast<size_t>(kSide) * kSide * channels);
  std::mt19937 random(7);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * kSide + x) * channels];
      const int noise = static_cast<int>(random() % 24);
      // The mask makes the sum wrap: at x = 1020 with noise 10, 255 + 10 = 265 becomes 9.
      p[0] = static_cast<unsigned char>((x / 4 + noise) & 0xFF);
      p[1] = static_cast<unsigned char>((y / 4 + noise) & 0xFF);
      p[2] = static_cast<unsigned char>(((x ^ y) / 8) & 0xFF);
      // Alpha falls from 255 at the left edge to 255 - 127 = 128 at the right.
      if (channels == 4) p[3] = static_cast<unsigned char>(255 - (x / 8));
    }
  }
  return pixels;
}

std::vector<unsigned char> EncodePng() {
  const std::vector<unsigned char> pixels = Picture(4);
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSide;
  image.height = kSide;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer given, this call only works out the size needed; the second one writes. A row
  // stride of 0 means tightly packed rows, and the last argument is null because RGBA has no
  // colour map.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) abort();
  std::vector<unsigned char> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) abort();
  png.resize(size);
  return png;
}

std::vector<unsigned char> EncodeJpeg() {
  const std::vector<unsigned char> pixels = Picture(3);
  jpeg_compress_struct compressor;
  jpeg_error_mgr errors;
  // The standard error handler ends the process on a fatal error, which is why the calls below
  // have no result checks.
  compressor.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compressor);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer of size 0, the library allocates the output itself and enlarges it
  // as needed. The block then belongs to the caller, so it is copied into the vector and freed
  // below.
  jpeg_mem_dest(&compressor, &out, &size);
  compressor.image_width = kSide;
  compressor.image_height = kSide;
  compressor.input_components = 3;
  compressor.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set before; the quality comes after,
  // or the defaults would replace it.
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, 90, TRUE);
  jpeg_start_compress(&compressor, TRUE);
  // The library advances next_scanline with each row written, so it serves as both loop counter
  // and row index. The cast is needed only because the interface takes non-const rows.
  while (compressor.next_scanline < compressor.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(&pixels[static_cast<size_t>(compressor.next_scanline) * kSide * 3]);
    jpeg_write_scanlines(&compressor, &row, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
  std::vector<unsigned char> jpeg(out, out + size);
  free(out);
  return jpeg;
}

// Encoded on first use and then kept. Callers fetch the reference before their timed loop, so the
// encoding is never part of a measurement.
const std::vector<unsigned char>& Png() {
  static const std::vector<unsigned char> png = EncodePng();
  return png;
}

const std::vector<unsigned char>& Jpeg() {
  static const std::vector<unsigned char> jpeg = EncodeJpeg();
  return jpeg;
}

// A zeroed block serves as the world data, so the decode needs neither a window nor a renderer. It
// is kept for the whole process.
CWorldData* World() {
  static CWorldData* world = static_cast<CWorldData*>(calloc(1, sizeof(CWorldData)));
  return world;
}

// Creating and releasing the image is inside the timed loop, to match the malloc and free that the
// reference decoders pay for in each iteration.
void Decode(benchmark::State& state, const std::vector<unsigned char>& bytes, const char16_t* name) {
  for (auto _ : state) {
    C3DTextureRaw image(World());
    if (image.MakeFromAddress(bytes.data(), static_cast<int32_t>(bytes.size()), name) != RESULT_OK) abort();
    benchmark::DoNotOptimize(image.GetPixels());
    image.Release();
  }
}

void TextureRawPng(benchmark::State& state) { Decode(state, Png(), u"bench.png"); }

// The references decode into a block of their own each time, as a decoded image must.
void LibpngSimplified(benchmark::State& state) {
  const std::vector<unsigned char>& png = Png();
  for (auto _ : state) {
    auto* pixels = static_cast<unsigned char*>(malloc(static_cast<size_t>(kSide) * kSide * 4));
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) abort();
    // Reading the header fills in the file's own format. Setting it here, between the two calls,
    // asks for RGBA output, which is what the 4 bytes per pixel allocated above allow for.
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) abort();
    benchmark::DoNotOptimize(pixels);
    free(pixels);
  }
}

void TextureRawJpeg(benchmark::State& state) { Decode(state, Jpeg(), u"bench.jpg"); }

void LibjpegDirect(benchmark::State& state) {
  const std::vector<unsigned char>& jpeg = Jpeg();
  for (auto _ : state) {
    // Three bytes per pixel suit the RGB output that libjpeg gives by default for a colour JPEG
    // such as this one.
    auto* pixels = static_cast<unsigned char*>(malloc(static_cast<size_t>(kSide) * kSide * 3));
    jpeg_decompress_struct decompressor;
    jpeg_error_mgr errors;
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    jpeg_mem_src(&decompressor, jpeg.data(), jpeg.size());
    jpeg_read_header(&decompressor, TRUE);
    jpeg_start_decompress(&decompressor);
    // Each read advances output_scanline, which also places the next row in the block. All rows
    // must be read before jpeg_finish_decompress, which treats an early end as an error.
    while (decompressor.output_scanline < decompressor.output_height) {
      JSAMPROW row = pixels + static_cast<size_t>(decompressor.output_scanline) * kSide * 3;
      jpeg_read_scanlines(&decompressor, &row, 1);
    }
    jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    benchmark::DoNotOptimize(pixels);
    free(pixels);
  }
}

// Only the aggregates of the nine repetitions are reported, and the reporter keeps the median
// under the plain function name. An odd number makes the median one of the measured times, and a
// single disturbed repetition hardly moves it.
BENCHMARK(TextureRawPng)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(LibpngSimplified)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(TextureRawJpeg)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(LibjpegDirect)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);


}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"TextureRawPng", "LibpngSimplified", "ratio PNG decode / libpng simplified: %.2f (target: at most 1.15)\n"},
       {"TextureRawJpeg", "LibjpegDirect", "ratio JPEG decode / libjpeg direct: %.2f (target: at most 1.15)\n"}});
}
