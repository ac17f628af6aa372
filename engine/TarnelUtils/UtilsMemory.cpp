/*
 * Forwards to the C heap, with a test switch in front that can make one chosen allocation return
 * null. The three allocating functions share one atomic counter, so their calls are numbered
 * across threads.
 */
#include "TarnelUtils/UtilsMemory.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<uint64_t> g_allocationsSinceSwitch{0};
std::atomic<uint64_t> g_failingAllocation{0};

// Counts the allocation and tells whether the test switch makes it fail.
bool AllocationMustFail() {
  const uint64_t number = ++g_allocationsSinceSwitch;
  const uint64_t failing = g_failingAllocation.load();
  return failing != 0 && number == failing;
}

}  // namespace

void* MemoryAlloc(size_t size, const char*, int) {
  if (AllocationMustFail()) return nullptr;
  // malloc(0) may return null, which a caller could not tell from a failure.
  return malloc(size == 0 ? 1 : size);
}

void* MemoryCalloc(size_t count, size_t size, const char*, int) {
  if (AllocationMustFail()) return nullptr;
  if (count == 0 || size == 0) return calloc(1, 1);
  return calloc(count, size);
}

void* MemoryRealloc(void* block, size_t size, const char*, int) {
  // A forced failure leaves block untouched and still owned by the caller, as a real realloc
  // failure does.
  if (AllocationMustFail()) return nullptr;
  return realloc(block, size == 0 ? 1 : size);
}

void MemoryFree(void* block, const char*, int) { free(block); }

void MemoryFailNthAllocation(uint64_t n) {
  g_failingAllocation = n;
  g_allocationsSinceSwitch = 0;
}

uint64_t MemoryAllocationsSinceSwitch() { return g_allocationsSinceSwitch.load(); }
