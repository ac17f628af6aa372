/*
 * Finds a model data file by source kind and then opens a read stream on it, in two steps joined
 * by ModelFileSource. LocateModelFile fills just the fields its kind uses, and OpenModelFileStream
 * reads those same fields.
 */
#include "Pelago/ModelFileSource.h"

#include "Strings/RawStreamSource.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsStream_Packer.h"

ModelFileLookup LocateModelFile(CWorldData* world, int32_t kind, const char16_t* name, ModelFileSource* out) {
  out->kind = kind;
  switch (kind) {
    case kSourceAddress:
      if (name == nullptr || world->embeddedLookup == nullptr ||
          Failed(world->embeddedLookup(name, &world->embeddedResult))) {
        return ModelFileLookup::kMissing;
      }
      out->data = world->embeddedResult.data;
      out->size = world->embeddedResult.size;
      return ModelFileLookup::kFound;
    case kSourcePacker:
      if (name == nullptr || world->archiveLookup == nullptr || Failed(world->archiveLookup(name, &world->mainArchive))) {
        return ModelFileLookup::kMissing;
      }
      // This points into the world, and the next archive lookup writes to the same record, so the
      // stream is to be opened before another file is located.
      out->entry = &world->mainArchive;
      return ModelFileLookup::kFound;
    case kSourceFile:
      if (name == nullptr || StringPrintf(out->path, kWorldTextUnits, u"%s%s", world->dataPath, name) < 0) {
        return ModelFileLookup::kMissing;
      }
      return ModelFileLookup::kFound;
    default:
      return ModelFileLookup::kUnknownKind;
  }
}

CUtilsStream* OpenModelFileStream(const ModelFileSource& source) {
  CUtilsStream* stream = nullptr;
  if (source.kind == kSourceAddress) stream = new CUtilsStream_Memory(kStreamRead, source.data, source.size);
  if (source.kind == kSourcePacker) stream = new CUtilsStream_Packer(kStreamRead, source.entry);
  if (source.kind == kSourceFile) stream = new CUtilsStream_File(kStreamRead, source.path);
  // An unknown kind creates no stream.
  if (stream == nullptr) return nullptr;
  // On success the caller owns the stream; a failed one is closed and deleted here.
  if (Failed(stream->Open())) {
    stream->Close();
    delete stream;
    return nullptr;
  }
  return stream;
}
