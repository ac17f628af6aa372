#pragma once
// What the X display shows of the game's windows, and the Shift key held on it, for the tests
// that start the game in the test program or as a program of its own.
#include <string>
#include <vector>

namespace test {

// The titles (UTF-8) of every window shown on the display's screen.
std::vector<std::string> WindowTitles();

// How many shown windows have this title.
int CountWindowsTitled(const std::string& title);

// Presses (or releases) the left Shift key on the display, as the player's keyboard would.
bool HoldShift(bool down);

}  // namespace test
