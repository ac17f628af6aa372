#pragma once
// The keyboard map: a virtual-key code to the key index of the world record's key arrays.
#include <cstdint>

// Highest key index the map produces.
constexpr uint8_t kKeyIndexLast = 100;

// 1..100 for a mapped key; 0 stands for any other key, codes above 255 included.
uint8_t KeyIndexFromVirtualKey(uintptr_t code);
