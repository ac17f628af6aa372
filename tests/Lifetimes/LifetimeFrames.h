#pragma once
// How many frames the lifetime tests run between their steps: TARNEL_LIFETIME_FRAMES when set
// (fewer under valgrind), else 100.
#include <cstdlib>

namespace test {

inline int FramesPerStep() {
  const char* text = std::getenv("TARNEL_LIFETIME_FRAMES");
  const int frames = text != nullptr ? std::atoi(text) : 0;
  return frames > 0 ? frames : 100;
}

}  // namespace test
