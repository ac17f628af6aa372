#pragma once
// The build's scrambling key, shared by archive entry names and embedded parameter texts.
#include <cstdint>

#ifndef TARNEL_SCRAMBLE_KEY
#error "TARNEL_SCRAMBLE_KEY comes from the build"
#endif

inline constexpr uint32_t kBuildScrambleKey = static_cast<uint32_t>(TARNEL_SCRAMBLE_KEY);
