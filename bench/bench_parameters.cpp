// Parameter reads as a loader does them: runs of keys in one section, over a store of 100
// sections. Prints how much faster cache mode 1 makes the same reads than mode 0.
#include <benchmark/benchmark.h>

#include "BenchRatio.h"

#include <cstdio>
#include <string>
#include <vector>

#include "TarnelUtils/UtilsParameters.h"

namespace {

constexpr int kSections = 100;
constexpr int kKeysPerSection = 10;

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }
std::string SectionName(int s) { return "SECTION_" + std::to_string(s); }
std::string KeyName(int k) { return "KEY_" + std::to_string(k); }

const std::string& Text() {
  static const std::string text = [] {
    std::string t;
    for (int s = 0; s < kSections; ++s) {
      t += "[" + SectionName(s) + "]\r\n";
      for (int k = 0; k < kKeysPerSection; ++k) t += KeyName(k) + " = " + std::to_string(s * 1000 + k) + "\r\n";
      t += "\r\n";
    }
    return t;
  }();
  return text;
}

struct Lookup {
  std::u16string section;
  std::u16string key;
};

// 200 reads: every fifth section, all of its keys in a run.
const std::vector<Lookup>& Lookups() {
  static const std::vector<Lookup> lookups = [] {
    std::vector<Lookup> list;
    for (int s = 0; s < kSections; s += 5) {
      for (int k = 0; k < kKeysPerSection; ++k) list.push_back({Ascii(SectionName(s)), Ascii(KeyName(k))});
    }
    return list;
  }();
  return lookups;
}

void BM_ReadKeys(benchmark::State& state) {
  const std::string& text = Text();
  CUtilsParameters store(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
  store.SetCacheMode(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Lookup& lookup : Lookups()) sum += store.GetInt(lookup.section.c_str(), lookup.key.c_str(), 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Lookups().size()));
}
BENCHMARK(BM_ReadKeys)->ArgName("cache_mode")->Arg(0)->Arg(1);


}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndPrintRatios(argc, argv,
                                  {{"BM_ReadKeys/cache_mode:0", "BM_ReadKeys/cache_mode:1",
                                    "parameter reads, cache mode 0 / cache mode 1 time: %.2f\n"}});
}
