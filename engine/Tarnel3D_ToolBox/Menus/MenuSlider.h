#pragma once
// The slider's notches: their ids and the one rule that says which are lit for a value.
#include <cstdint>

class C3DContainer;

// Notch j (0 to 10) of the slider whose panel has this container id.
uint32_t SliderNotchId(uint32_t containerId, int32_t notch);
// Notch 0 is lit for every value of 0 or more; notch j from 1 when (j - 1) x 0.1 < value, taken in
// single precision like the value itself, so that k x 0.1f (and k / 10.0f) lights exactly notches
// 1 to k. A value below 0 lights none.
bool SliderNotchLit(int32_t notch, float value);
// Recolours notches 1 to 10 of the panel for value, whatever colour they had.
void ColourSliderNotches(C3DContainer* panel, float value);
