#pragma once
// SDL's disk audio driver pointed at a file for as long as the object lives, and what it wrote:
// the mixed output, 16-bit samples as the device plays them, in real time.
#include <cstddef>
#include <string>

namespace test {

class AudioCapture {
 public:
  explicit AudioCapture(const std::string& path);
  ~AudioCapture();
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;

  // Bytes written so far.
  size_t Size() const;
  // The largest sample magnitude written from byte offset `from` on.
  int Peak(size_t from) const;

 private:
  std::string path_;
};

}  // namespace test
