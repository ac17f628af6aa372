/*
 * Shortens a path to its name below the data folder, returning a pointer into path rather than a
 * copy.
 */
#include "Tarnel3D/3DDataName.h"

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsString.h"

const char16_t* GetDataRelativeName(const CWorldData* world, const char16_t* path) {
  if (path == nullptr) return nullptr;
  const int32_t length = world->dataPathLength;
  if (length == -1) return GetFileName(path);
  if (length <= 0) return path;
  const size_t pathLength = StringLength(path);
  const size_t dropped = static_cast<size_t>(length);
  // Never past the terminator.
  return path + (dropped < pathLength ? dropped : pathLength);
}
