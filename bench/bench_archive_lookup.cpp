// Archive lookup on a 20,000-entry archive, names looked up in random order:
//   (1) the in-memory index search alone, against std::unordered_map over the same names;
//   (2) the whole FindPackerEntry, with its check of the file and its move to the data;
//   (3) the walk of the file, on a random sample of the names.
// Prints the ratios: (1)/unordered_map (target: at most 3) and (3)/(2) (target: at least 100).
#include <benchmark/benchmark.h>

#include "BenchRatio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "TarnelUtils/PackerIndex.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "pakbuild/PakWriter.h"

namespace {

constexpr int kEntries = 20000;
// A walk costs more the further on an entry lies. As the names are shuffled, the first 256 of them
// are spread over the whole file.
constexpr size_t kLinearSample = 256;

// Writes the archive into a new temporary folder, opens it and builds the index over it. A failed
// step aborts, as nothing could be measured without it. Position i in names and in wide means the
// same entry.
struct Fixture {
  std::string path;
  std::vector<std::string> names;      // random order
  std::vector<std::u16string> wide;    // the same
  PackerEntry entry;
  CPackerIndex* index = nullptr;
  std::unordered_map<std::string, std::pair<int64_t, uint32_t>> map;

  Fixture() {
    char folder[] = "/tmp/bench-archive-XXXXXX";
    if (mkdtemp(folder) == nullptr) abort();
    path = std::string(folder) + "/main.pak";
    const char* kinds[][2] = {{"textures", "png"}, {"sounds", "ogg"}, {"models", "3dx"}, {"scenes", "ini"}};
    pak::PakWriter writer(kBuildScrambleKey);
    // The fixed seed gives the same data sizes on every run.
    std::mt19937 random(42);
    int64_t offset = 0;
    for (int i = 0; i < kEntries; ++i) {
      char name[64];
      const auto& kind = kinds[i % 4];
      // The three numbers keep names unique: 4 kinds x 50 levels x 100 objects = 20,000. For i =
      // 1234 they give kind 2, level 308 % 50 = 8 and object 6: models/level_08/obj_0006.3dx.
      snprintf(name, sizeof name, "%s/level_%02d/obj_%04d.%s", kind[0], (i / 4) % 50, i / 200, kind[1]);
      const std::string data(16 + random() % 200, 'd');
      if (!writer.AddEntry(name, data)) abort();
      // The map holds where an entry's data begins, counting 8 bytes and the name ahead of it. The
      // first name has 30 characters, so its data is put at 38.
      offset += 8 + static_cast<int64_t>(strlen(name));
      map.emplace(name, std::make_pair(offset, static_cast<uint32_t>(data.size())));
      offset += static_cast<int64_t>(data.size());
      names.push_back(name);
    }
    if (!writer.WriteFile(path)) abort();
    std::shuffle(names.begin(), names.end(), random);
    // Widening byte by byte is enough because the names are plain ASCII.
    for (const std::string& name : names) wide.emplace_back(name.begin(), name.end());
    const std::u16string path16(path.begin(), path.end());
    if (PackerOpenArchive(&entry, path16.c_str(), 0) != RESULT_OK) abort();
    index = CPackerIndex::Build(entry.file, 0, kBuildScrambleKey);
    if (index == nullptr) abort();
  }
  // The index goes before the archive whose file it was built from, and the folder goes last, once
  // the file is closed.
  ~Fixture() {
    delete index;
    PackerCloseArchive(&entry);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
  }
};

// Built by whichever case runs first, before its timed loop starts, and kept until the program
// exits. The cases share one entry, so they must not run in parallel.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void IndexSearch(benchmark::State& state) {
  Fixture& f = Shared();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& name = f.names[i++ % f.names.size()];
    int64_t offset;
    uint32_t size;
    const bool found = f.index->Find(reinterpret_cast<const uint8_t*>(name.data()), name.size(), &offset, &size);
    // Keeps the compiler from dropping a search whose result nobody reads.
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(offset);
  }
}

void UnorderedMap(benchmark::State& state) {
  Fixture& f = Shared();
  size_t i = 0;
  for (auto _ : state) {
    // Every name was put in the map, so the result is used without a test for end().
    const auto it = f.map.find(f.names[i++ % f.names.size()]);
    benchmark::DoNotOptimize(it->second);
  }
}

void WholeLookup(benchmark::State& state) {
  Fixture& f = Shared();
  size_t i = 0;
  for (auto _ : state) {
    const TResult result = FindPackerEntry(f.wide[i++ % f.wide.size()].c_str(), &f.entry);
    if (result != RESULT_OK) state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(result);
  }
}

void LinearScan(benchmark::State& state) {
  Fixture& f = Shared();
  size_t i = 0;
  for (auto _ : state) {
    const TResult result = PackerScanLinear(f.wide[i++ % kLinearSample].c_str(), &f.entry);
    if (result != RESULT_OK) state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(result);
  }
}

BENCHMARK(IndexSearch);
BENCHMARK(UnorderedMap);
BENCHMARK(WholeLookup);
BENCHMARK(LinearScan);


}  // namespace

// The names must match the registered functions exactly; for an unknown name Ratio gives -1 and
// the line is left out.
int main(int argc, char** argv) {
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"IndexSearch", "UnorderedMap", "ratio index search / unordered_map: %.2f (target: at most 3)\n"},
       {"LinearScan", "WholeLookup", "ratio linear scan / FindPackerEntry: %.0f (target: at least 100)\n"}});
}
