#pragma once
// The quiz screen's four answer slots: which answer each slot shows.
#include <cstddef>
#include <cstdint>

struct RandomState;

constexpr size_t kQuizSlots = 4;

// order becomes a random permutation of 0 to 3: each slot draws trunc(r / 2^30) and redraws
// while the value is taken. A generator that keeps repeating itself gives up after a while and
// the slot takes the lowest free answer.
void ShuffleQuizOrder(uint8_t order[kQuizSlots], RandomState* random);

// Swaps slots so that the present answers (present[answer]) sit where their count puts them:
// one in slot 2, two in slots 1 and 3, three in slots 1 to 3; none or four stay as they are.
void ArrangeQuizSlots(uint8_t order[kQuizSlots], const bool present[kQuizSlots]);
