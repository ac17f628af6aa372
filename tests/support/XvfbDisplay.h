#pragma once
// An X display for the tests that open windows, so that they run under xvfb-run and without it
// alike: when DISPLAY is unset, the first call starts a private Xvfb (1280 x 1024, 24 bits, on a
// display number it picks itself) that lives until the test program ends (or dies), and points
// DISPLAY at it. Every call also selects SDL's X11 driver and Mesa's software OpenGL.
#include <string>

namespace test {

// False, with the reason in *problem, when no display can be had.
bool EnsureDisplay(std::string* problem);

// The private Xvfb whatever DISPLAY says, its screen width x height (24 bits), so that a
// full-screen mode of exactly that size is on offer. False, with the reason, when it cannot be
// started or a private display of another size already runs.
bool EnsurePrivateDisplay(int width, int height, std::string* problem);

// True when the display is the private Xvfb, whose size is known: 1280 x 1024 unless
// EnsurePrivateDisplay asked for another.
bool UsingPrivateDisplay();

}  // namespace test
