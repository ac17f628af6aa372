/*
 * Turns a canvas into PNG bytes by way of a scratch file. The sides are checked first, then a
 * unique file is reserved, the engine's image class saves the picture over it, and the bytes are
 * read back. The file is deleted before the result is judged, so a failed save takes the same
 * clean-up path as a good one.
 */
#include "common/PngFile.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DWorldData.h"

namespace toolcommon {

bool PngBytes(const Canvas& canvas, std::string* bytes, std::string* error) {
  if (canvas.Width() < 1 || canvas.Height() < 1 || canvas.Width() > 0xFFFF || canvas.Height() > 0xFFFF) {
    *error = "a picture's sides must be 1 to 65535 pixels";
    return false;
  }
  // The writer writes files only: a file of this run's own, removed at once.
  std::string path = (std::filesystem::temp_directory_path() / "pelago_picture.XXXXXX.png").string();
  // The 4 is the length of ".png", the suffix that must stay behind the six replaced X characters.
  const int descriptor = mkstemps(path.data(), 4);
  if (descriptor < 0) {
    *error = "no scratch file for a picture";
    return false;
  }
  close(descriptor);
  auto world = std::make_unique<CWorldData>();
  std::vector<uint8_t> pixels = canvas.Pixels();
  C3DTextureRaw image(world.get());
  image.Attach(static_cast<uint16_t>(canvas.Width()), static_cast<uint16_t>(canvas.Height()), 32, pixels.data());
  const std::u16string name(path.begin(), path.end());
  const bool written = image.SaveToFile(name.c_str()) == 0;
  std::ifstream in(path, std::ios::binary);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  in.close();
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  // An empty file counts as a failure too, even when the writer reported success.
  if (!written || bytes->empty()) {
    *error = "the PNG writer failed";
    return false;
  }
  return true;
}

}  // namespace toolcommon
