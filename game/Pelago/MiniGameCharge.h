#pragma once
// The charge of the mini-games' solve and skip buttons, one rule for every mini-game level.
#include <cstdint>

// In-game button ids every mini-game shows; each charged id is followed by its charging look.
constexpr int kMiniGameButtonReset = 0;
constexpr int kMiniGameButtonSolveCharged = 2;
constexpr int kMiniGameButtonSolveCharging = 3;
constexpr int kMiniGameButtonSkipCharged = 4;
constexpr int kMiniGameButtonSkipCharging = 5;

// Charges run in frames of a thirtieth of a second; settings and help pages speak in minutes.
constexpr float kChargeFramesPerMinute = 1800.0f;

// The whole minutes a charge of that many frames lasts, as the help pages show it.
inline int32_t ChargeMinutes(float charge) { return static_cast<int32_t>(charge / kChargeFramesPerMinute); }

// The buttons as a deal leaves them: reset shown, and when the charges restart, solve and skip
// shown charging.
void ResetMiniGameButtons(uint8_t* buttons, bool chargesRestart);

// Counts a running charge down by the frame's time factor. The frame that brings it to 0 or below
// leaves it at 0 and shows the button charged (chargedButton on, the charging look after it off)
// and answers true, so the level starts the button's burst. A charge at 0 never counts down.
bool CountDownCharge(float* running, float timeFactor, uint8_t* buttons, int chargedButton);

// A running charge a saved block may give back: finite frames, 0 or more. The rule never counts a
// NaN, infinite or negative charge down, so its button would never charge again.
bool IsRunningCharge(float charge);
