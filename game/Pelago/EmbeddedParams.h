#pragma once
// The two parameter blocks compiled into the program, scrambled with the build's key: the
// engine's and the game's. Generated from the sample's engine.ini and game.ini.
#include <cstddef>
#include <cstdint>

namespace pelago {

extern const uint8_t kEngineParams[];
extern const size_t kEngineParamsSize;
extern const uint8_t kGameParams[];
extern const size_t kGameParamsSize;

}  // namespace pelago
