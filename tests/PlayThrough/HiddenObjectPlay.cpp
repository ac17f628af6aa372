/*
 * Plays a hidden-object scene by reading the level's own data to decide where to click, then
 * sending clicks and drags through the run. FindAll is the loop: each step first lets
 * UsePickedItem spend an item held in an open inventory panel, then takes an element from
 * NextToFind and a point on it from VisibleOffset, and clicks there. CollectStar and UseHint stand
 * apart from that loop and compare the hint count before and after their click.
 */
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
  // Running comes before the read of the scene's state, because the end of the run releases the
  // world. Waits and item uses spend steps too, so a scene that lists nothing ends the loop
  // instead of hanging it.
  for (int step = 0; step < steps && run.Running() && scene.m_State != untilState; ++step) {
    if (player.Left(&scene)) return;
    if (UsePickedItem()) continue;
    const int32_t e = NextToFind(scene);
    // Listed elements that are still fading or toggling are not returned, so -1 can be temporary;
    // ten frames pass and the search is made again.
    if (e < 0) {
      run.Frames(10);
      continue;
    }
    // A parallax scene sways into place before it takes clicks.
    if (scene.m_Parallax != 0 && !run.FramesUntil([&] { return scene.m_SwayTime == 0.0f; }, 120)) return;
    float dx = 0.0f, dy = 0.0f;
    // What the front layers hide shows once the camera moves the layers apart.
    const float width = run.Data().virtualWidth, height = run.Data().virtualHeight;
    // The sweeps alternate sides and grow in pairs: +0.1, -0.1, +0.2, -0.2 of the width, up to 0.4
    // at the eighth. Starting from the middle, they end between 0.1 and 0.9 of the width.
    for (int drag = 0; drag < 8 && !VisibleOffset(scene, static_cast<uint32_t>(e), &dx, &dy); ++drag) {
      player.Part("look");
      const float sweep = (drag % 2 == 0 ? 1.0f : -1.0f) * width * 0.1f * static_cast<float>(drag / 2 + 1);
      run.Drag(width / 2, height / 2, {{width / 2 + sweep / 2, height / 2}, {width / 2 + sweep, height / 2}});
      run.Frames(30);
    }
    // After the eighth drag the loop ends without looking again, so this call judges that last
    // view.
    if (!VisibleOffset(scene, static_cast<uint32_t>(e), &dx, &dy)) {
      ADD_FAILURE() << "element " << e << " shows nowhere";
      return;
    }
    player.Part("find");
    player.ClickElement(scene, static_cast<uint32_t>(e), dx, dy);
    run.Frames(20);
    player.DismissPopups();
  }
}

// A matching entry that is not shown does not end the search, so a later one with the same key can
// still count.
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
    // An element belongs to the current mode when its key equals the scene's state, and it must be
    // both visible and active.
    if (static_cast<int32_t>(element.key) != scene.m_State || (element.flags & kShown) != kShown) continue;
    if ((element.flags & kBusy) != 0) continue;
    if (anyOfMode || Listed(static_cast<int32_t>(element.itemId))) return static_cast<int32_t>(e);
  }
  return -1;
}

bool HiddenObjectPlay::VisibleOffset(CScreenLayeredLevelVossik& scene, uint32_t element, float* dx, float* dy) const {
  const float* bounds = scene.m_pElements[element].bounds;
  const float halfWidth = (bounds[2] - bounds[0]) / 2, halfHeight = (bounds[3] - bounds[1]) / 2;
  // The centre first, then a grid over the inner part of the element, nearest the centre first.
  constexpr float kSteps[] = {0.0f, -0.3f, 0.3f, -0.6f, 0.6f};
  // The middle row is tried whole before the others, 25 points at most. In an element 100 wide the
  // columns lie 0, -15, 15, -30 and 30 from its centre.
  for (float sy : kSteps) {
    for (float sx : kSteps) {
      const pelago_test::WindowPoint at = pelago_test::ScenePoint(run.Data(), scene, element, sx * halfWidth, sy * halfHeight);
      const float x = static_cast<float>(at.x), y = static_cast<float>(at.y);
      float u = 0.0f, v = 0.0f;
      if (Failed(scene.HitTestElement(element, x, y, &u, &v))) continue;
      bool hidden = false;
      for (uint32_t above = element + 1; above < scene.m_ElementCount && !hidden; ++above) {
        if ((scene.m_pElements[above].flags & kElementVisible) == 0) continue;
        // The order matters: the hit test fills the u and v that the silhouette test reads. A hit
        // on the element above hides nothing where its silhouette test fails.
        hidden = Succeeded(scene.HitTestElement(above, x, y, &u, &v)) && Succeeded(scene.TestSilhouette(above, u, v));
      }
      if (hidden) continue;
      *dx = sx * halfWidth;
      *dy = sy * halfHeight;
      return true;
    }
  }
  // dx and dy are left as they were.
  return false;
}

// The result tells FindAll whether the step was spent on an item; true means that the scene must
// be looked at afresh.
bool HiddenObjectPlay::UsePickedItem() {
  CScreenLayeredTooltipInventory* panel = nullptr;
  for (uint32_t i = 0; i < run.world->m_TooltipCount && panel == nullptr; ++i) {
    auto* inventory = dynamic_cast<CScreenLayeredTooltipInventory*>(run.world->m_ppTooltips[i]);
    if (inventory != nullptr && inventory->IsOpen() && inventory->m_SelectedKey != kNoItem) panel = inventory;
  }
  if (panel == nullptr) return false;
  // The panel slides out before its target can be reached.
  run.Frames(15);
  // Runs from the last element down to 0 without the unsigned index wrapping; with three elements
  // it visits 2, 1, 0, and with none it is skipped.
  for (uint32_t e = panel->m_ElementCount; e-- > 0;) {
    if (panel->m_pElements[e].key != kElementKeyTarget) continue;
    player.Part("use");
    // The point comes slid out with the panel.
    const pelago_test::WindowPoint at = pelago_test::ScenePoint(run.Data(), *panel, e);
    run.Click(static_cast<float>(at.x), static_cast<float>(at.y));
    run.Frames(20);
    return true;
  }
  ADD_FAILURE() << "the open inventory has no target";
  return false;
}

void HiddenObjectPlay::CollectStar(const CScreenLayeredLevelBase& level) {
  auto starShown = [&] {
    // Without a current star there is no valid index into the star records, so this test has to
    // come first.
    if (level.m_CurrentStar == kNoStar) return false;
    const StarRecord& star = level.m_pStars[level.m_CurrentStar];
    return (star.flags & kElementActive) != 0 && (star.flags & kElementPendingToggle) == 0 && star.element >= 0;
  };
  ASSERT_TRUE(run.FramesUntil(starShown, 900)) << "no star showed";
  const StarRecord& star = level.m_pStars[level.m_CurrentStar];
  const CGameData& game = run.Game();
  const C3DVector2 parallax = level.m_pElements[star.element].parallax;
  C3DVector3 at;
  // The star shifts with the parallax of its element before the scene matrix applies: an offset of
  // 10 with a parallax of 0.5 puts a star at x 200 to 205. The factors in the click below turn the
  // result into window units.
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
  // 1200 frames are 40 seconds of the run's clock.
  ASSERT_TRUE(run.FramesUntil([&] { return hint->GetGaugeFrame() == kGaugeFullFrame; }, 1200)) << "the gauge stayed empty";
  const uint16_t hints = hint->GetCount();
  const float* at = hint->GetGaugePosition();
  player.Part("hint");
  run.Click(at[0] * run.Data().factorX, at[1] * run.Data().factorY);
  // Click has already run frames after the press and the release, so the count is compared without
  // further waiting.
  EXPECT_EQ(hint->GetCount(), hints - 1) << "no hint was spent";
  run.Picture("glow");
}

}  // namespace play_test
