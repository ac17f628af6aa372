#include "Pelago/DataFileName.h"

#include "Pelago/GameData.h"
#include "Strings/RawStreamSource.h"
#include "TarnelUtils/UtilsFormat.h"

TResult MakeDataFileName(CWorldData* world, int32_t sourceKind, const char16_t* pattern, int32_t index) {
  const CGameData* game = GetGameData(world);
  if (game == nullptr || pattern == nullptr) return RESULT_FAILED;
  size_t folderUnits = 0;
  if (sourceKind != kSourcePacker && sourceKind != kSourceAddress) {
    const int folder = StringPrintf(world->workName, kWorldTextUnits, u"%s", world->dataPath);
    if (folder < 0) return RESULT_FAILED;
    folderUnits = static_cast<size_t>(folder);
  }
  // The pattern's own conversions take the prefix and the number; a pattern without %d reads
  // only the prefix.
  const int written = StringPrintf(world->workName + folderUnits, kWorldTextUnits - folderUnits, pattern,
                                   static_cast<const char16_t*>(game->RawPrefix), index);
  return written < 0 ? RESULT_FAILED : RESULT_OK;
}
