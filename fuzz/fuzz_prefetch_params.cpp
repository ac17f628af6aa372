// Reads the input as the data folder's prefetch.params.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSaveFolder.h"
#include "Pelago/PelagoWorld.h"
#include "platform/text/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fuzz::PrivateFolder() + "/";
  FILE* file = fopen((folder + "prefetch.params").c_str(), "wb");
  if (file == nullptr) return 0;
  // An empty input passes, since zero bytes written equals a size of zero.
  const bool written = fwrite(data, 1, size, file) == size;
  // The close comes first in the condition, so it happens even after a short write, and buffered
  // bytes reach the file before the world reads it.
  if (fclose(file) != 0 || !written) return 0;
  char16_t folder16[260];
  if (!platform::Utf8ToUtf16(folder.c_str(), folder16, 260)) return 0;

  CPelagoWorld* world = CreateWorld();
  if (world == nullptr) return 0;
  // The paths must be set before the read, so that it looks in the private folder.
  if (world->SetPaths(u"Fuzz", folder16, 0, 0) == RESULT_OK) {
    world->ReadPrefetchParams();
    const CGameData& game = *world->GameData();
    // Must hold after the read whatever the file contained.
    if (game.DeveloperOverlay != game.DeveloperMode) abort();
  }
  delete world;
  return 0;
}
