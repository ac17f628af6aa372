/*
 * Steers SDL's audio output to a file through two environment variables and measures what has
 * arrived there. SDL consults them when it opens audio, so the object must be built before that.
 */
#include "AudioCapture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace test {

AudioCapture::AudioCapture(const std::string& path) : path_(path) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
}

AudioCapture::~AudioCapture() {
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
}

size_t AudioCapture::Size() const {
  std::error_code ignored;
  const auto size = std::filesystem::file_size(path_, ignored);
  return ignored ? 0 : static_cast<size_t>(size);
}

int AudioCapture::Peak(size_t from) const {
  std::ifstream file(path_, std::ios::binary);
  // Clears the lowest bit so reading starts on a whole 16-bit sample: an offset of 7 becomes 6.
  file.seekg(static_cast<std::streamoff>(from & ~size_t{1}));
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  int peak = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    // Negated as an int, so -32768 gives 32768 without overflow.
    const int magnitude = sample < 0 ? -sample : sample;
    if (magnitude > peak) peak = magnitude;
  }
  return peak;
}

}  // namespace test
