#include "HiddenObjectPlay.h"

#include "Pelago/Hint.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/Toolbar.h"
#include "ScenePoint.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"

namespace play_test {

void HiddenObjectPlay::FindAll(CScreenLayeredLevelVossik& scene, int32_t untilState, int steps) {
  for (int step = 0; step < steps && run.Running() && scene.m_State != untilState; ++step) {
    if (player.Left(&scene)) return;
    if (UsePickedItem()) continue;
    const int32_t e = NextToFind(scene);
    if (e < 0) {
      run.Frames(10);
      continue;
    }
    player.Part("find");
    player.ClickElement(scene, static_cast<uint32_t>(e));
    run.Frames(20);
    player.DismissPopups();
  }
}

bool HiddenObjectPlay::Listed(int32_t key) const {
  CToolbar* toolbar = run.world->m_pToolbar;
  for (int32_t i = 0; i < toolbar->EntryCount(); ++i) {
    if (toolbar->EntryAt(i)->key == key && toolbar->EntryAt(i)->shown != 0) return true;
  }
  return false;
}

int32_t HiddenObjectPlay::NextToFind(const CScreenLayeredLevelVossik& scene) const {
  const bool anyOfMode = run.world->m_pToolbar->EntryCount() == 0;
  constexpr uint32_t kShown = kElementVisible | kElementActive;
  constexpr uint32_t kBusy = kElementPendingToggle | kElementFadingIn | kElementFadingOut | kElementNegative;
  for (uint32_t e = 0; e < scene.m_ElementCount; ++e) {
    const ScreenElement& element = scene.m_pElements[e];
    if (static_cast<int32_t>(element.key) != scene.m_State || (element.flags & kShown) != kShown) continue;
    if ((element.flags & kBusy) != 0) continue;
    if (anyOfMode || Listed(static_cast<int32_t>(element.itemId))) return static_cast<int32_t>(e);
  }
  return -1;
}

bool HiddenObjectPlay::UsePickedItem() {
  CScreenLayeredTooltipInventory* panel = nullptr;
  for (uint32_t i = 0; i < run.world->m_TooltipCount && panel == nullptr; ++i) {
    auto* inventory = dynamic_cast<CScreenLayeredTooltipInventory*>(run.world->m_ppTooltips[i]);
    if (inventory != nullptr && inventory->IsOpen() && inventory->m_SelectedKey != kNoItem) panel = inventory;
  }
  if (panel == nullptr) return false;
  // The panel slides out before its target can be reached.
  run.Frames(15);
  for (uint32_t e = panel->m_ElementCount; e-- > 0;) {
    if (panel->m_pElements[e].key != kElementKeyTarget) continue;
    player.Part("use");
    // A panel's elements are hit where they stand slid out with it.
    const pelago_test::WindowPoint at = pelago_test::ScenePoint(run.Data(), *panel, e);
    run.Click(static_cast<float>(at.x) + panel->m_SlideOffset * run.Data().factorX, static_cast<float>(at.y));
    run.Frames(20);
    return true;
  }
  ADD_FAILURE() << "the open inventory has no target";
  return false;
}

void HiddenObjectPlay::CollectStar(const CScreenLayeredLevelBase& level) {
  auto starShown = [&] {
    if (level.m_CurrentStar == kNoStar) return false;
    const StarRecord& star = level.m_pStars[level.m_CurrentStar];
    return (star.flags & kElementActive) != 0 && (star.flags & kElementPendingToggle) == 0 && star.element >= 0;
  };
  ASSERT_TRUE(run.FramesUntil(starShown, 900)) << "no star showed";
  const StarRecord& star = level.m_pStars[level.m_CurrentStar];
  const CGameData& game = run.Game();
  const C3DVector2 parallax = level.m_pElements[star.element].parallax;
  C3DVector3 at;
  run.Data().math->TransformPointXYZ(&at, game.ParallaxOffset[0] * parallax.x + star.x,
                                     game.ParallaxOffset[1] * parallax.y + star.y, star.z, &game.SceneMatrix);
  const uint16_t hints = run.world->m_pHint->GetCount();
  player.Part("star");
  run.Picture("shown");
  run.Click(at.x * run.Data().factorX, at.y * run.Data().factorY);
  run.Frames(10);
  EXPECT_EQ(run.world->m_pHint->GetCount(), hints + 1) << "the star gave no hint";
}

void HiddenObjectPlay::UseHint() {
  CHint* hint = run.world->m_pHint;
  ASSERT_TRUE(run.FramesUntil([&] { return hint->GetGaugeFrame() == kGaugeFullFrame; }, 1200)) << "the gauge stayed empty";
  const uint16_t hints = hint->GetCount();
  const float* at = hint->GetGaugePosition();
  player.Part("hint");
  run.Click(at[0] * run.Data().factorX, at[1] * run.Data().factorY);
  EXPECT_EQ(hint->GetCount(), hints - 1) << "no hint was spent";
  run.Picture("glow");
}

}  // namespace play_test
