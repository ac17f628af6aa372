// OBJ import over arbitrary files. A model that imports has passed the model checks and writes
// and reads back as version 32.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

CWorldData* World() {
  static CWorldData* world = new CWorldData();
  return world;
}

// The file the import reads, in a folder of this process's own.
const std::string& InputPath() {
  static const std::string path = [] {
    char folder[] = "/tmp/fuzz-obj-XXXXXX";
    if (mkdtemp(folder) == nullptr) abort();
    return std::string(folder) + "/input.obj";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fopen(InputPath().c_str(), "wb");
  if (file == nullptr) abort();
  if (size != 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);
  const std::u16string path(InputPath().begin(), InputPath().end());
  C3DObjectRaw raw(World());
  if (raw.LoadFromFile(path.c_str()) == RESULT_OK) {
    const RawModelData& model = *raw.GetData();
    // Every vertex field, every group field, 32-bit indices.
    constexpr uint32_t kFlags =
        kModelVertexFields | kModelMaterials | kModelTextureNames | kModelTextureFlags | kModelTextureKeys;
    std::vector<uint8_t> written(64 + uint64_t{model.groupCount} * 400 + uint64_t{model.vertexCount} * 40 +
                                 uint64_t{model.indexCount} * 4);
    CUtilsStream_Memory out(kStreamWrite, written.data(), written.size());
    if (raw.WriteToStream(&out, kFlags) != RESULT_OK) abort();
    C3DObjectRaw again(World());
    if (again.LoadFromMemory(written.data(), static_cast<uint64_t>(out.Tell()), u"again.3dx") != RESULT_OK) abort();
    again.Free();
  }
  raw.Free();
  return 0;
}
