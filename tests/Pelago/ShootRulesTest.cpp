// The gallery's plain rules: draws that stay below their count, phases of 0 seconds that end in
// their frame instead of dividing by zero, and the alphas its drawing uses.
#include <gtest/gtest.h>

#include <cmath>

#include "Pelago/ShootRules.h"

namespace {

// Calls the plain functions with tables of inputs, needing neither a world nor a level. A draw
// spreads the whole 32-bit range over its count, so 0x80000000, half the range, picks 3 of 6, and
// the highest value still picks the last index.
TEST(ShootRules, ADrawStaysBelowItsCount) {
  const struct {
    uint32_t r, n, expected;
  } cases[] = {{0, 6, 0}, {0x80000000u, 6, 3}, {0xFFFFFFFFu, 6, 5}, {0xFFFFFFFFu, 255, 254}, {0xFFFFFFFFu, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(shoot::DrawAmong(c.r, c.n), c.expected) << c.r << " " << c.n;
  EXPECT_EQ(shoot::DrawBetween(0, 2.0f, 4.0f), 2.0f);
  // 0xFFFFFFFF rounds up to 2^32 when converted to float, so a plain division by 2^32 would give 1
  // and return the upper bound itself.
  EXPECT_LT(shoot::DrawBetween(0xFFFFFFFFu, 2.0f, 4.0f), 4.0f);
}

TEST(ShootRules, APhaseOfNoSecondsEndsInItsFrame) {
  const struct {
    const char* name;
    ShootEntry entry;
    float appear, vanish;
    int32_t state;
    TargetStep step;
  } cases[] = {
      {"appearing in 0 s", {1, {}, 0.0f, 2, {}, kTargetAppearing}, 0.0f, 0.4f, kTargetShown, TargetStep::kGoesOn},
      {"appearing in -1 s", {1, {}, 0.0f, 2, {}, kTargetAppearing}, -1.0f, 0.4f, kTargetShown, TargetStep::kGoesOn},
      {"shown for 0 s", {1, {}, 1.0f, 0, {}, kTargetShown}, 0.3f, 0.4f, kTargetEscaping, TargetStep::kGoesOn},
      {"escaping in 0 s", {1, {}, 1.0f, 2, {}, kTargetEscaping}, 0.3f, 0.0f, kTargetEscaping, TargetStep::kEscaped},
      {"hit, vanishing in 0 s", {1, {}, 1.0f, 2, {}, kTargetHit}, 0.3f, 0.0f, kTargetHit, TargetStep::kGone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // AdvanceTarget writes to the entry, so it gets a copy of the constant row.
    ShootEntry entry = c.entry;
    EXPECT_EQ(shoot::AdvanceTarget(&entry, 1.0f / 30.0f, c.appear, c.vanish), c.step);
    EXPECT_EQ(entry.state, c.state);
    EXPECT_TRUE(std::isfinite(entry.progress));
    // The place is freed in the same frame that reports kEscaped or kGone. The state stays as it
    // was, so the slot is what tells a free place.
    EXPECT_EQ(entry.slot == kFreePlace, c.step != TargetStep::kGoesOn);
  }
  ScorePopup popup{1.0f, 0.0f, 0, 0, 0, 10};
  EXPECT_TRUE(shoot::FadePopup(&popup, 1.0f / 30.0f));
  EXPECT_TRUE(std::isfinite(popup.alpha));
}

// Half alpha is 0.5 * 255 = 127.5, cut to 0x7F. An alpha of 0.002 would come out as 0 and is
// raised to 1, as is a negative one. Gains are green, losses red.
TEST(ShootRules, AFadingPopupKeepsAnAlphaByteOfAtLeastOne) {
  const struct {
    float alpha;
    int32_t value;
    uint32_t colour;
  } cases[] = {{1.0f, 10, 0xFF00FF00}, {0.5f, -5, 0x7FFF0000}, {0.002f, 3, 0x0100FF00}, {-0.1f, -1, 0x01FF0000}};
  for (const auto& c : cases) {
    const ScorePopup popup{c.alpha, 1.0f, 0, 0, 0, c.value};
    EXPECT_EQ(shoot::PopupColor(popup), c.colour) << c.alpha;
  }
  // A shown target is opaque whatever its progress.
  EXPECT_EQ(shoot::TargetAlpha({0, {}, 0.25f, 2, {}, kTargetShown}), 255);
  EXPECT_EQ(shoot::TargetAlpha({0, {}, 0.5f, 2, {}, kTargetAppearing}), 127);
  // Targets clamp to 0, without the popup's minimum of 1.
  EXPECT_EQ(shoot::TargetAlpha({0, {}, -0.1f, 2, {}, kTargetHit}), 0);
}

}  // namespace
