#pragma once
// The name of a game data file from its pattern (DataFileNames.h): the raw-data prefix and the
// pattern, with the screen's number for a numbered pattern. Archive entries and embedded data
// are named so; a loose file is that name under the data folder.
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

// Writes the name for an opener of the source kind into the world record's work name.
// Openers that add the data folder themselves (the model loaders) take the archive form:
// kSourcePacker. RESULT_FAILED, with the work name cut, when the name does not fit.
TResult MakeDataFileName(CWorldData* world, int32_t sourceKind, const char16_t* pattern, int32_t index);
