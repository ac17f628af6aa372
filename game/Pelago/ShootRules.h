#pragma once
// The shooting gallery's rules that need no level: its records, the random draws, a target's and
// a popup's life frame by frame, the grid's places and the colours its texts fade with.
#include <cstdint>

// A target place; also the 16 bytes of the saved round.
struct ShootEntry {
  uint8_t slot;  // kFreePlace: no target here
  uint8_t pad1[3];
  float progress;    // 0 to 1 appearing, 1 to 0 shown and vanishing
  uint8_t lifetime;  // seconds shown
  uint8_t pad9[3];
  int32_t state;
};

// A score popup in flight; value is 0 once counted.
struct ScorePopup {
  float alpha;
  float duration;  // seconds
  float x, y, z;   // screen units
  int32_t value;
};

constexpr uint8_t kFreePlace = 255;
// Slots and places are held in bytes, the free mark taking the last slot value.
constexpr uint32_t kMaxShootSlots = 255;
constexpr uint32_t kMaxShootPlaces = 256;
// The burst draws sprite cells burst + 4 + 4k (k up to 2) of the particles' 20.
constexpr uint8_t kMaxBurstKind = 7;

constexpr int32_t kTargetAppearing = 0;
constexpr int32_t kTargetShown = 1;
constexpr int32_t kTargetEscaping = 2;
constexpr int32_t kTargetHit = 3;

// What a frame did to a target.
enum class TargetStep { kGoesOn, kEscaped, kGone };

struct ShootGrid {
  uint32_t columns, rows;
  float left;  // the toolbar's side column, 0 when hidden
  float top;   // grid top times the vertical cover zoom
  float cellWidth, cellHeight;
};

namespace shoot {

// A choice among n of the 32-bit draw r: r x n / 2^32, truncated.
uint32_t DrawAmong(uint32_t r, uint32_t n);
// low + r x (high - low) / 2^32, in double so that its truncation stays below high.
double DrawBetween(uint32_t r, float low, float high);

// One frame of seconds of a target that is not free; a duration of 0 or less ends its phase in
// the frame. kEscaped: an escaping target vanished, its place is free; kGone: a hit one did.
TargetStep AdvanceTarget(ShootEntry* entry, float seconds, float appearSeconds, float vanishSeconds);
// One frame of a popup's fade; true once faded out (at once for a duration of 0 or less).
bool FadePopup(ScorePopup* popup, float seconds);

// Place row x columns + column of the grid: 3 floats each into places.
void LayGrid(const ShootGrid& grid, float* places);

// The alpha a target is drawn at: full while shown, else its progress.
uint8_t TargetAlpha(const ShootEntry& entry);
// A popup's colour: green gaining, red losing, its alpha byte never 0.
uint32_t PopupColor(const ScorePopup& popup);

}  // namespace shoot
