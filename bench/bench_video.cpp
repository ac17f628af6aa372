// The frames of a 640 x 480 Theora video (made by ffmpeg), decoded and converted into the RGB
// picture against decoded alone (target: the conversion adds at most 50 percent, a ratio of at
// most 1.5).
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include <ogg/ogg.h>
#include <theora/theora.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tarnel3D/3DVideoYUV.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace {

// The size must agree with the one in the ffmpeg arguments, as the RGB buffer and the conversion
// rely on it.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Encodes two seconds at 25 frames a second, 50 frames, and returns the file's bytes. Any failure
// to make the video aborts, since there would be nothing to measure.
std::string MakeVideo() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/bench-video-XXXXXX";
  if (mkdtemp(folder) == nullptr) abort();
  const std::string path = std::string(folder) + "/bench.ogv";
  // The list must end with a null pointer, and path must outlive the call because its characters
  // are borrowed.
  const char* argv[] = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=2",
                        "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-q:v", "7", path.c_str(), nullptr};
  pid_t child;
  int status = 0;
  // The order matters: child is set only if the spawn worked, and status only if the wait did. A
  // child ended by a signal counts as a failure too.
  if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
      waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "ffmpeg could not make the video\n");
    abort();
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Safe for the result, as the bytes are already in memory.
  std::filesystem::remove_all(folder);
  return bytes;
}

// Encoded once, so both benchmarks decode the same bytes.
const std::string& Video() {
  static const std::string video = MakeVideo();
  return video;
}

// Decodes every frame of the video; with convert, each also becomes the RGB picture.
void PlayAll(bool convert, std::vector<unsigned char>* rgb) {
  const std::string& bytes = Video();
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // The whole file goes in at once, so the loop below never has to ask for more input.
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  theora_info info;
  theora_comment comment;
  theora_state state;
  theora_info_init(&info);
  theora_comment_init(&comment);
  ogg_stream_state stream;
  bool streamReady = false;
  int headers = 0;
  ogg_page page;
  ogg_packet packet;
  while (ogg_sync_pageout(&sync, &page) > 0) {
    if (!streamReady) {
      // The serial number is known only once the first page is there. One stream state is enough
      // because ffmpeg was given a single video source and no sound.
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      streamReady = true;
    }
    ogg_stream_pagein(&stream, &page);
    while (ogg_stream_packetout(&stream, &packet) > 0) {
      // The first three packets are Theora headers. The decoder is set up after the third, when
      // info is complete, and frames start with the fourth.
      if (headers < 3) {
        if (theora_decode_header(&info, &comment, &packet) < 0) abort();
        if (++headers == 3) theora_decode_init(&state, &info);
        continue;
      }
      theora_decode_packetin(&state, &packet);
      yuv_buffer yuv;
      theora_decode_YUVout(&state, &yuv);
      // Done on both sides, so that they differ just by the conversion.
      benchmark::DoNotOptimize(yuv.y);
      if (convert) {
        const YUVPlanes planes = {yuv.y,
                                  yuv.u,
                                  yuv.v,
                                  yuv.y_stride,
                                  yuv.uv_stride,
                                  static_cast<uint32_t>(yuv.y_width),
                                  static_cast<uint32_t>(yuv.y_height),
                                  static_cast<uint32_t>(yuv.uv_width),
                                  static_cast<uint32_t>(yuv.uv_height)};
        // The offsets locate the picture inside the coded frame, whose sides are multiples of 16;
        // 640 and 480 already are.
        ConvertYUVToRGB(planes, info.offset_x, info.offset_y, kWidth, kHeight, rgb->data());
        // Makes the compiler treat the written pixels as used.
        benchmark::ClobberMemory();
      }
    }
  }
  // Each pass frees its own decoder, so the next one repeats the same work from the start.
  theora_clear(&state);
  theora_comment_clear(&comment);
  theora_info_clear(&info);
  ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
}

void DecodeAndConvert(benchmark::State& state) {
  // Allocated outside the timed loop: 640 * 480 * 3 = 921,600 bytes.
  std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (auto _ : state) PlayAll(true, &rgb);
}

void DecodeOnly(benchmark::State& state) {
  // The null picture is never touched, because convert is false.
  for (auto _ : state) PlayAll(false, nullptr);
}

// The machines are shared: the median of several runs of each side.
BENCHMARK(DecodeAndConvert)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);


}  // namespace

int main(int argc, char** argv) {
  // Encodes the video before any timing starts.
  Video();
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"DecodeAndConvert", "DecodeOnly", "ratio decode and convert / decode alone: %.2f (target: at most 1.5)\n"}});
}
