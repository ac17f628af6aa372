#pragma once
// What every engine list still held at the moment the world released its renderer: the first
// step of CWorld::Release, after the managed world and the game have given back everything they
// own and before any module empties its lists (and, with the log flag off, says nothing of it).
// The renderers registered here are the real ones with only that look added.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "TarnelUtils/ModuleRegistry.h"

class CWorld;

namespace test {

struct ListCounts {
  bool taken = false;
  // List name and how many entries it held.
  std::vector<std::pair<std::string, size_t>> lists;
};

// The next renderer Release of a renderer registered below fills *counts from the world's
// renderer, audio engine and network engine.
void WatchListsAtRelease(CWorld* world, ListCounts* counts);

ModuleEntry* RegisterWatchedGL(ModuleRegistry* registry);
ModuleEntry* RegisterWatchedDX81(ModuleRegistry* registry);

}  // namespace test
