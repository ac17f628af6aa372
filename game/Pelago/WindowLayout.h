#pragma once
// How the design resolution meets the window: the layout factors of the game's positions and
// texts, the power-of-two reduction of the scene textures, and whether the world is drawn at the
// design size and scaled up to the window.
#include <cstdint>

struct WindowLayout {
  float factorX, factorY, mixedFactor, textFactor;
  uint8_t textureShift;
  // The window is larger than the design in some direction: the world is loaded at the design
  // size (designWidth x designHeight) and scaled up.
  bool scaleUp;
  uint16_t designWidth, designHeight;
};

// The layout of a window of width x height for the design size (in design units).
WindowLayout ChooseWindowLayout(uint16_t width, uint16_t height, float designWidth, float designHeight);

// The smallest power of two not below size, with 2 for 0 and 1 for sizes up to 1.
uint32_t PowerOfTwoAtLeast(float size);

// The halvings that take a texture made for a picture of (referenceWidth, referenceHeight) down
// to one shown at (shownWidth, shownHeight): the fewer of the doublings from the power of two of
// each shown side up to that of its reference side (0 when the shown side is as large).
uint8_t TextureShiftFor(float shownWidth, float shownHeight, float referenceWidth, float referenceHeight);
