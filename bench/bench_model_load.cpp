// C3DObjectRaw::LoadFromMemory of a 100,000-vertex, 300,000-index version-32 model (every vertex
// field, 32-bit indices, ten groups), against a memcpy of the same bytes.
// Prints the ratio load / memcpy (target: at most 8).
#include <benchmark/benchmark.h>

#include "BenchRatio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "modelwrite/ModelWriter.h"

namespace {

constexpr uint32_t kGroups = 10;
constexpr uint32_t kVerticesPerGroup = 10000;
constexpr uint32_t kIndicesPerGroup = 30000;

struct Fixture {
  std::string bytes;
  // Target of the memcpy case, sized once in the constructor so that the timed loop allocates
  // nothing.
  std::vector<char> copy;

  Fixture() {
    modelwrite::ModelContent content;
    content.flags = kModelVertexFields | kModelMaterials | kModelTextureNames | kModelTextureFlags | kModelTextureKeys;
    for (uint32_t g = 0; g < kGroups; ++g) {
      modelwrite::GroupContent group;
      group.texture = "textures\\group" + std::to_string(g) + ".png";
      for (uint32_t v = 0; v < kVerticesPerGroup; ++v) {
        // The vertex number varies the fields: v stays below 10000 (0x270F), so or-ing it into the
        // colour leaves the top byte at FF.
        const float f = static_cast<float>(v);
        group.vertices.push_back(modelwrite::VertexContent{f, f * 0.5f, -f, 0xFF000000u | v, f / 100.0f, 1.0f - f / 100.0f,
                                                        0.0f, 1.0f, 0.0f, 0xFF101010u});
      }
      // 7919 shares no factor with 10000, so the indices jump about (0, 7919, 5838, 3757, ...) and
      // reach every vertex of the group once per 10000, three times in all. The largest product,
      // 29999 * 7919, still fits 32 bits.
      for (uint32_t i = 0; i < kIndicesPerGroup; ++i) group.indices.push_back((i * 7919u) % kVerticesPerGroup);
      content.groups.push_back(std::move(group));
    }
    std::string error;
    if (!modelwrite::ModelBytes(content, &bytes, &error)) {
      fprintf(stderr, "bench_model_load: %s\n", error.c_str());
      abort();
    }
    copy.resize(bytes.size());
  }
};

// Built on the first call, which both cases make before their timed loops; they then work on the
// same bytes.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void LoadFromMemory(benchmark::State& state) {
  Fixture& f = Shared();
  auto world = std::make_unique<CWorldData>();
  // Holds a pointer to the world, so it is declared after it and destroyed before it.
  C3DObjectRaw raw(world.get());
  for (auto _ : state) {
    if (raw.LoadFromMemory(f.bytes.data(), f.bytes.size(), u"bench.obj.3dx") != RESULT_OK) {
      state.SkipWithError("load failed");
    }
    benchmark::DoNotOptimize(raw.GetData()->indices[12345]);
    // Freed inside the timed loop: the load figure includes releasing the model, and the next pass
    // loads anew.
    raw.Free();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}

void Memcpy(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    memcpy(f.copy.data(), f.bytes.data(), f.bytes.size());
    // Makes the copied bytes count as observed; nothing reads them, so the compiler could
    // otherwise drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}

// The machines are shared: each figure is the median of several repetitions.
BENCHMARK(LoadFromMemory)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);


}  // namespace

int main(int argc, char** argv) {
  // The two names must match the functions registered with BENCHMARK; the first one's time is
  // divided by the second's.
  return bench::RunAndPrintRatios(
      argc, argv, {{"LoadFromMemory", "Memcpy", "ratio LoadFromMemory / memcpy: %.2f (target: at most 8)\n"}});
}
