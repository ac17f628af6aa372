#pragma once
// Sizes scaled by the world's real/virtual factors, rounded down and kept within their target
// type: a result beyond its range becomes the nearest value it can hold, and NaN becomes 0.
#include <cstdint>

uint16_t ScaledRealSize(uint16_t size, float factor);
int32_t ScaledViewportSize(uint16_t size, float factor);
