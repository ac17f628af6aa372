/*
 * Counts a button's charge down in place and sets its pair of bytes when the charge runs out, or
 * puts the bytes back for a new deal. The charge and the bytes belong to the caller.
 */
#include "Pelago/MiniGameCharge.h"

#include <cmath>

bool CountDownCharge(float* running, float timeFactor, uint8_t* buttons, int chargedButton) {
  // The negated test also leaves a NaN charge untouched.
  if (!(*running > 0.0f)) return false;
  *running -= timeFactor;
  // "Run out" includes landing on exactly 0, as whole minutes do at a time factor of 1.0.
  if (*running > 0.0f) return false;
  *running = 0.0f;
  buttons[chargedButton] = 1;
  buttons[chargedButton + 1] = 0;
  return true;
}

void ResetMiniGameButtons(uint8_t* buttons, bool chargesRestart) {
  buttons[kMiniGameButtonReset] = 1;
  buttons[kMiniGameButtonReset + 1] = 0;
  if (!chargesRestart) return;
  buttons[kMiniGameButtonSolveCharged] = 0;
  buttons[kMiniGameButtonSolveCharging] = 1;
  buttons[kMiniGameButtonSkipCharged] = 0;
  buttons[kMiniGameButtonSkipCharging] = 1;
}

bool IsRunningCharge(float charge) { return std::isfinite(charge) && charge >= 0.0f; }
