/*
 * Advances the targets and score popups by the time of a frame, turns random draws into choices
 * and computes grid places and fade colours. A target's progress rises from 0 to 1 while it
 * appears, falls back to 0 while it is shown, then restarts at 1 to vanish. The functions share no
 * state: the caller keeps the records between frames and acts on the returned step.
 */
#include "Pelago/ShootRules.h"

namespace {

constexpr double kTwoTo32 = 4294967296.0;

}  // namespace

namespace shoot {

// In double: r as a float would round 0xFFFFFFFF up to 2^32 and draw n itself.
uint32_t DrawAmong(uint32_t r, uint32_t n) { return static_cast<uint32_t>(static_cast<double>(r) * n / kTwoTo32); }

double DrawBetween(uint32_t r, float low, float high) {
  return low + static_cast<double>(r) * (static_cast<double>(high) - low) / kTwoTo32;
}

TargetStep AdvanceTarget(ShootEntry* entry, float seconds, float appearSeconds, float vanishSeconds) {
  switch (entry->state) {
    case kTargetAppearing:
      if (appearSeconds > 0.0f) entry->progress += seconds / appearSeconds;
      if (!(appearSeconds > 0.0f) || entry->progress > 1.0f) {
        entry->state = kTargetShown;
        entry->progress = 1.0f;
      }
      return TargetStep::kGoesOn;
    case kTargetShown:
      // With a lifetime of 4 seconds, a frame of 0.5 takes 0.125 off. A lifetime of 0 skips the
      // division and escapes in this frame.
      if (entry->lifetime != 0) entry->progress -= seconds / entry->lifetime;
      if (entry->lifetime == 0 || entry->progress < 0.0f) {
        entry->state = kTargetEscaping;
        entry->progress = 1.0f;
      }
      return TargetStep::kGoesOn;
    // Escaping and hit targets vanish alike. Freeing the place leaves the state untouched, so it
    // can still tell the two endings apart.
    default:
      if (vanishSeconds > 0.0f) entry->progress -= seconds / vanishSeconds;
      if (vanishSeconds > 0.0f && !(entry->progress < 0.0f)) return TargetStep::kGoesOn;
      entry->slot = kFreePlace;
      return entry->state == kTargetEscaping ? TargetStep::kEscaped : TargetStep::kGone;
  }
}

bool FadePopup(ScorePopup* popup, float seconds) {
  if (!(popup->duration > 0.0f)) {
    popup->alpha = -1.0f;
    return true;
  }
  popup->alpha -= seconds / popup->duration;
  return popup->alpha < 0.0f;
}

void LayGrid(const ShootGrid& grid, float* places) {
  for (uint32_t r = 0; r < grid.rows; ++r) {
    for (uint32_t c = 0; c < grid.columns; ++c) {
      // In a grid of 5 columns, row 1 and column 2 give place 7, whose floats start at index 21.
      float* place = places + 3 * (uint64_t{r} * grid.columns + c);
      place[0] = grid.left + static_cast<float>(c + 1) * grid.cellWidth;
      place[1] = grid.top + static_cast<float>(r + 1) * grid.cellHeight;
      place[2] = 0.0f;
    }
  }
}

uint8_t TargetAlpha(const ShootEntry& entry) {
  if (entry.state == kTargetShown) return 255;
  const float alpha = entry.progress * 255.0f;
  return alpha > 0.0f ? alpha < 255.0f ? static_cast<uint8_t>(alpha) : 255 : 0;
}

uint32_t PopupColor(const ScorePopup& popup) {
  const float scaled = popup.alpha * 255.0f;
  // An alpha of 0.5 gives 127, and one below zero, as after the last fade step, gives 1.
  const uint32_t alpha = scaled >= 1.0f ? scaled < 255.0f ? static_cast<uint32_t>(scaled) : 255 : 1;
  return alpha << 24 | (popup.value > 0 ? 0x00FF00u : 0xFF0000u);
}

}  // namespace shoot
