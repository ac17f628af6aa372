#pragma once
// The player's move on a match-3 board as it shows: a swap of two neighbouring gems that makes
// a line of three or more of one kind, found by trying every swap.
#include <cstdint>
#include <utility>
#include <vector>

namespace play_test {

// kinds: columns x rows, row 0 at the top. The two cells (row x columns + column) of the first
// swap that makes a line, or nothing when no swap does.
bool FindLineSwap(const std::vector<uint16_t>& kinds, int32_t columns, int32_t rows, std::pair<int32_t, int32_t>* swap);

}  // namespace play_test
