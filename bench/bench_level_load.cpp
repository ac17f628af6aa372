// Loading a level as the game enters it: a new level of its kind made by the screen factory, its
// engine objects, its description through the kind's reader and its models with their textures
// through LoadReleaseModel, against reading the bytes of every archive entry that load reads.
// Both run inside the game program started on the sample data (its world at the main menu, the
// Direct3D renderer over the device layer's OpenGL back end), for the first level of each kind
// the story holds. Prints the ratio of each kind (target: at most 5).
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "GameRun.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Pelago/DataFileNames.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenFactory.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

CPelagoWorld* g_world = nullptr;

// The archive entries a load finds, each once, in the order of their first lookup: a texture
// the engine already holds is looked up again but not read again.
std::vector<std::u16string> g_looked;
PackerLookup g_archiveLookup = nullptr;

TResult RecordingLookup(const char16_t* name, PackerEntry* entry) {
  const TResult result = g_archiveLookup(name, entry);
  if (Succeeded(result) && std::find(g_looked.begin(), g_looked.end(), name) == g_looked.end()) {
    g_looked.emplace_back(name);
  }
  return result;
}

const char* KindName(uint32_t typeCode) {
  switch (typeCode) {
    case 0x4001: return "hidden-object scene";
    case 0xC002: return "tile puzzle";
    case 0xC003: return "shooting gallery";
    case 0xC004: return "sliding blocks";
    case 0xC005: return "match-3";
    default: return "level";
  }
}

// A new level of that index's kind, loaded as the world loads one; null when a step failed.
CScreenLayeredLevelBase* LoadLevel(uint32_t index) {
  CWorldData* data = g_world->GetWorldData();
  CScreenLayeredLevelBase* level =
      CreateLevel(data, g_world->Level(static_cast<int32_t>(index))->m_TypeCode, static_cast<uint16_t>(index));
  if (level == nullptr) return nullptr;
  bool loaded = Succeeded(level->Create());
  CUtilsStream* stream = loaded ? g_world->OpenDataFile(pelago::names::kLevelFile, static_cast<int32_t>(index), u"") : nullptr;
  loaded = stream != nullptr && Succeeded(level->ReadReleaseData(stream));
  if (stream != nullptr) {
    stream->Close();
    delete stream;
  }
  loaded = loaded && Succeeded(level->LoadReleaseModel());
  if (loaded) return level;
  level->Release();
  delete level;
  return nullptr;
}

void UnloadLevel(CScreenLayeredLevelBase* level) {
  level->UnloadReleaseModel();
  level->Release();
  delete level;
}

void BM_LoadLevel(benchmark::State& state, uint32_t index) {
  for (auto _ : state) {
    CScreenLayeredLevelBase* level = LoadLevel(index);
    state.PauseTiming();
    if (level == nullptr) {
      state.SkipWithError("the level did not load");
      break;
    }
    UnloadLevel(level);
    state.ResumeTiming();
  }
}

// Every entry the level's load reads, found as the load finds it and read whole.
void BM_ReadLevelFiles(benchmark::State& state, const std::vector<std::u16string>& names) {
  CWorldData* data = g_world->GetWorldData();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    for (const std::u16string& name : names) {
      PackerEntry* entry = &data->mainArchive;
      if (Failed(data->archiveLookup(name.c_str(), entry))) {
        state.SkipWithError("an entry is missing");
        return;
      }
      bytes.resize(static_cast<size_t>(entry->entrySize));
      if (std::fread(bytes.data(), 1, bytes.size(), entry->file) != bytes.size()) {
        state.SkipWithError("an entry cannot be read");
        return;
      }
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}

// One load of the level with the lookups recorded: the entries its reading reference reads.
std::vector<std::u16string> EntriesOfLoad(uint32_t index) {
  CWorldData* data = g_world->GetWorldData();
  g_looked.clear();
  g_archiveLookup = data->archiveLookup;
  data->archiveLookup = &RecordingLookup;
  CScreenLayeredLevelBase* level = LoadLevel(index);
  data->archiveLookup = g_archiveLookup;
  if (level == nullptr) return {};
  UnloadLevel(level);
  return g_looked;
}

struct KindCase {
  uint32_t index;
  std::vector<std::u16string> entries;
  std::string load, read, line;
};

// The first level of each kind, its two cases registered; run at the main menu.
int RunAtTheMenu(int argc, char** argv) {
  std::vector<KindCase> cases;
  std::vector<uint32_t> kinds;
  for (uint32_t i = 0; i < g_world->m_LevelCount; ++i) {
    const uint32_t kind = g_world->Level(static_cast<int32_t>(i))->m_TypeCode;
    bool seen = false;
    for (const uint32_t each : kinds) seen = seen || each == kind;
    if (seen) continue;
    kinds.push_back(kind);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", kind);
    cases.push_back({i, EntriesOfLoad(i), std::string("BM_LoadLevel_") + hex, std::string("BM_ReadLevelFiles_") + hex,
                     "level " + std::to_string(i) + " (" + KindName(kind) + ") load / reading its " +
                         "files' bytes: %.2f (target: at most 5)\n"});
  }
  std::vector<bench::RatioLine> lines;
  for (const KindCase& c : cases) {
    if (c.entries.empty()) {
      std::fprintf(stderr, "level %u does not load\n", c.index);
      continue;
    }
    benchmark::RegisterBenchmark(c.load.c_str(), BM_LoadLevel, c.index)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark(c.read.c_str(), BM_ReadLevelFiles, c.entries)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    lines.push_back({c.load.c_str(), c.read.c_str(), c.line.c_str()});
  }
  return bench::RunAndPrintRatios(argc, argv, lines);
}

}  // namespace

int main(int argc, char** argv) {
  bench::GameRun run;
  if (!run.problem().empty()) {
    std::fprintf(stderr, "bench_level_load: %s\n", run.problem().c_str());
    return 1;
  }
  int result = 1;
  run.Run([&](CPelagoWorld& world) {
    if (world.m_ScreenState != kStateMenu) return true;
    g_world = &world;
    result = RunAtTheMenu(argc, argv);
    g_world = nullptr;
    return false;
  });
  return result;
}
