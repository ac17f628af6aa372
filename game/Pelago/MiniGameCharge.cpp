#include "Pelago/MiniGameCharge.h"

bool CountDownCharge(float* running, float timeFactor, uint8_t* buttons, int chargedButton) {
  if (!(*running > 0.0f)) return false;
  *running -= timeFactor;
  // "Run out" includes landing on exactly 0, as whole minutes do at a time factor of 1.0.
  if (*running > 0.0f) return false;
  *running = 0.0f;
  buttons[chargedButton] = 1;
  buttons[chargedButton + 1] = 0;
  return true;
}
