// The .3dx reader over arbitrary bytes. A model that loads has passed the model checks, so the
// queries over it stay inside its arrays, and its version-32 form, written with the content
// flags it was read with, loads again.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

CWorldData* World() {
  static CWorldData* world = new CWorldData();
  return world;
}

void Query(C3DObjectRaw& raw) {
  C3DVector3 minimum, maximum;
  raw.GetBoundingBox(&minimum, &maximum);
  const uint32_t groups = raw.GetData()->groupCount;
  for (uint32_t g = 0; g < groups && g < 64; ++g) raw.GetGroupBoundingBox(g, &minimum, &maximum);
  C3DObjectRaw copy(World());
  if (copy.Allocate(0, 0, 0) == RESULT_OK && groups != 0) copy.AppendGroupFrom(0, &raw);
  copy.Free();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  C3DObjectRaw raw(World());
  if (raw.LoadFromMemory(data, size, u"fuzz.3dx") == RESULT_OK) {
    Query(raw);
    const uint32_t flags = size >= 20 ? ReadLE32(data + 16) : 0;
    // Room for what version 32 adds to an older file's groups (material id, extras, name); a
    // model whose form does not fit (vertices an older file never stored) is not written.
    std::vector<uint8_t> written(size + 128 * uint64_t{raw.GetData()->groupCount} + 64);
    CUtilsStream_Memory out(kStreamWrite, written.data(), written.size());
    if (raw.WriteToStream(&out, flags) == RESULT_OK) {
      C3DObjectRaw again(World());
      if (again.LoadFromMemory(written.data(), static_cast<uint64_t>(out.Tell()), u"again.3dx") != RESULT_OK) abort();
      again.Free();
    }
  }
  raw.Free();
  return 0;
}
