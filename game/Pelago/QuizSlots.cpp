/*
 * Orders the four answers of the quiz and then moves them to suit how many are shown. The order is
 * a permutation of 0 to 3 that the second function changes only by swaps, so it stays one.
 */
#include "Pelago/QuizSlots.h"

#include <initializer_list>
#include <utility>

#include "TarnelUtils/UtilsRandom.h"

namespace {

// Far more redraws than a working generator ever needs for four values.
constexpr uint32_t kShuffleDraws = 256;

}  // namespace

void ShuffleQuizOrder(uint8_t order[kQuizSlots], RandomState* random) {
  bool taken[kQuizSlots] = {};
  for (size_t slot = 0; slot < kQuizSlots; ++slot) {
    uint32_t value = NextRandom(random) >> 30;
    // Only the top two bits count, so a draw of 0xC0000000 gives 3.
    for (uint32_t draw = 1; taken[value] && draw < kShuffleDraws; ++draw) value = NextRandom(random) >> 30;
    // Fewer than four values are taken here, so the search upward from 0 stops at a free one.
    for (value = taken[value] ? 0 : value; taken[value];) ++value;
    taken[value] = true;
    order[slot] = static_cast<uint8_t>(value);
  }
}

void ArrangeQuizSlots(uint8_t order[kQuizSlots], const bool present[kQuizSlots]) {
  auto shows = [&](size_t slot) { return present[order[slot]]; };
  // Empties slot when it shows an answer, into the first candidate slot showing none.
  auto empty = [&](size_t slot, std::initializer_list<size_t> candidates) {
    if (!shows(slot)) return;
    for (size_t other : candidates) {
      if (shows(other)) continue;
      std::swap(order[slot], order[other]);
      return;
    }
  };
  size_t count = 0;
  for (size_t answer = 0; answer < kQuizSlots; ++answer) count += present[answer] ? 1 : 0;
  if (count == 1 && !shows(2)) {
    for (size_t other : {0, 1, 3}) {
      if (!shows(other)) continue;
      std::swap(order[2], order[other]);
      break;
    }
  } else if (count == 2) {
    // With answers in slots 0 and 1, slot 0 swaps with 3, since 1 is occupied.
    empty(0, {1, 3});
    empty(2, {1, 3});
  } else if (count == 3) {
    empty(0, {1, 2, 3});
  }
}
