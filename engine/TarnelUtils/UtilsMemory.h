#pragma once
// The allocation wrappers through which all engine and game memory is taken and given back.
// Callers pass their source file and line after the real arguments; the wrappers ignore them.
#include <cstddef>
#include <cstdint>

void* MemoryAlloc(size_t size, const char* file, int line);
void* MemoryCalloc(size_t count, size_t size, const char* file, int line);
void* MemoryRealloc(void* block, size_t size, const char* file, int line);
void MemoryFree(void* block, const char* file, int line);

// Test switch: the Nth allocation (MemoryAlloc, MemoryCalloc or MemoryRealloc) counted from this
// call fails, N >= 1; every other one succeeds. 0 turns the switch off.
void MemoryFailNthAllocation(uint64_t n);
// Allocations made since the switch was last set (whether it is on or off).
uint64_t MemoryAllocationsSinceSwitch();
