#pragma once
// The quiz screen's four answer slots: where each lies and which answer it shows.
#include <cstddef>
#include <cstdint>

struct RandomState;

constexpr size_t kQuizSlots = 4;

// A slot's place: x from the centre in quarters of the design width, y in design heights.
struct QuizSlotPlace {
  float quarters, height;
};
// The slots of layout 1, one column, and of every other layout, two columns.
constexpr QuizSlotPlace kQuizOneColumn[kQuizSlots] = {{0, 0.25f}, {0, 0.40625f}, {0, 0.5625f}, {0, 0.71875f}};
constexpr QuizSlotPlace kQuizTwoColumns[kQuizSlots] = {{-1, 0.421875f}, {1, 0.296875f}, {-1, 0.671875f},
                                                       {1, 0.546875f}};

// order becomes a random permutation of 0 to 3: each slot draws trunc(r / 2^30) and redraws
// while the value is taken. A generator that keeps repeating itself gives up after a while and
// the slot takes the lowest free answer.
void ShuffleQuizOrder(uint8_t order[kQuizSlots], RandomState* random);

// Swaps slots so that the present answers (present[answer]) sit where their count puts them:
// one in slot 2, two in slots 1 and 3, three in slots 1 to 3; none or four stay as they are.
void ArrangeQuizSlots(uint8_t order[kQuizSlots], const bool present[kQuizSlots]);
