#pragma once
// Where a model-kind data file (a .3dx model or an ".ani.3dx" animation list) lies, by source
// kind: 1 embedded through the world's embedded-data lookup, 2 an entry of the main archive
// through the world's archive lookup, 4 a loose file under the data folder.
#include <cstdint>

#include "Tarnel3D/3DWorldData.h"

class CUtilsStream;

enum class ModelFileLookup { kFound, kMissing, kUnknownKind };

struct ModelFileSource {
  int32_t kind = 0;
  const uint8_t* data = nullptr;  // embedded
  uint32_t size = 0;
  PackerEntry* entry = nullptr;  // archive: the world's record, at the entry's data
  char16_t path[kWorldTextUnits] = {};  // loose file: data folder and name
};

// kMissing for a failed lookup, a loose path that does not fit, or no name; a loose file is
// found out only by opening it.
ModelFileLookup LocateModelFile(CWorldData* world, int32_t kind, const char16_t* name, ModelFileSource* out);
// A read stream over what LocateModelFile found, opened; null when it cannot be had.
CUtilsStream* OpenModelFileStream(const ModelFileSource& source);
