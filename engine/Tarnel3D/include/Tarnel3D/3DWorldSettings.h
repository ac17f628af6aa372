#pragma once
// The engine settings the world reads from its parameter store when it loads.
#include <cstdint>

struct CWorldData;

// ((a x 256 + r) x 256 + g) x 256 + b in unsigned 32-bit arithmetic: the components are not
// masked, so only values in 0..255 give 0xAARRGGBB.
uint32_t PackColor(int32_t a, int32_t r, int32_t g, int32_t b);

// Reads every engine key into the record, each with its default when missing (or when the world
// has no parameter store), and sets the fixed fog and depth-write values.
void ReadEngineSettings(CWorldData* world);

// GAMMA_CORRECTION_ENABLE: whether the load applies the gamma ramp (off by default).
bool GammaCorrectionEnabled(CWorldData* world);
