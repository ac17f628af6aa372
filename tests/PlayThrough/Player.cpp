/*
 * Plays the game by posting mouse and key messages, then running frames until the world's state
 * shows their effect. Click points come from the current bounds of a drawn container or from an
 * element's place in the scene, so a target must be on the screen before it is clicked. A level
 * runs through EnterLevel or ContinueLevel, the play itself and LeaveLevel, with DismissPopups
 * clearing what comes between. A failed ASSERT leaves only the method it stands in, so a caller
 * that must stop too needs ASSERT_NO_FATAL_FAILURE.
 */
#include "Player.h"

#include <algorithm>
#include <vector>

#include "Menus/MenuItem.h"
#include "Pelago/MoreBonus.h"
#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "ScenePoint.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"

namespace play_test {
namespace {

// Fails only for a null container, and then leaves x and y as they were. Bounds from 100 to 180
// give 140.
bool Centre(C3DContainer* container, float* x, float* y) {
  if (container == nullptr) return false;
  ContainerExtents bounds{};
  container->GetBounds(&bounds, kContainerTypeObject);
  *x = (bounds.left + bounds.right) / 2;
  *y = (bounds.top + bounds.bottom) / 2;
  return true;
}

}  // namespace

bool Player::ReachState(int32_t state, int limit) {
  return run.FramesUntil([&] { return run.Running() && State() == state; }, limit);
}

CScreenLayeredLevelBase* Player::Level() const {
  const int32_t index = run.world->m_CurrentLevel;
  return index >= 0 && static_cast<uint32_t>(index) < run.world->m_LevelCount ? run.world->m_ppLevels[index] : nullptr;
}

bool Player::Left(const CScreenLayeredLevelBase* left) const {
  // The level counts as left even while it is still the current one, if it is being loaded again.
  // The range test relies on the numbering of the states from kStateLevelLoading to
  // kStateLevelStart. The pointer is only compared here, not followed.
  return !run.Running() || Level() != left || (State() >= kStateLevelLoading && State() <= kStateLevelStart);
}

void Player::ClickItem(uint32_t id) {
  float x = 0, y = 0;
  ASSERT_TRUE(Centre(run.world->m_pMenuDialog->m_pPanel->FindById(id), &x, &y)) << "no item " << id;
  run.Click(x, y);
}

void Player::ClickNavigation() {
  C3DContainer* buttons = run.world->m_pMenuDialog->m_pNavContainer;
  ASSERT_NE(buttons, nullptr);
  // The order is the preference: an OK button wins over a close button when both show. A button
  // can exist while hidden, so visibility is tested too.
  for (int32_t id : {kMenuButtonOk, kMenuButtonOkSecond, kMenuButtonClose, kMenuButtonCloseBeside}) {
    C3DContainer* button = buttons->FindById(static_cast<uint32_t>(id));
    float x = 0, y = 0;
    if (button != nullptr && button->IsVisible() != 0 && Centre(button, &x, &y)) {
      run.Click(x, y);
      return;
    }
  }
  FAIL() << "no navigation button shows";
}

void Player::ClickReplayOf(int32_t levelIndex) {
  const CMoreBonus* replay = run.world->m_pMoreBonus;
  ASSERT_NE(replay, nullptr);
  // The index in the item list is also the thumbnail's id under the root container. Without a
  // match the loop stops at the item count, which the assertion catches.
  uint32_t item = 0;
  while (item < replay->GetItemCount() && replay->GetBonusItem(item)->level != levelIndex) ++item;
  ASSERT_LT(item, replay->GetItemCount()) << "no thumbnail replays level " << levelIndex;
  float x = 0, y = 0;
  ASSERT_TRUE(Centre(replay->GetRoot()->FindById(item), &x, &y)) << "thumbnail " << item << " is not on the screen";
  run.Click(x, y);
}

void Player::StartNewGame(const std::u16string& name) {
  level = "logos";
  Part("");
  ASSERT_TRUE(ReachState(kStateMenu, 400)) << "the main menu did not come";
  level = "menu";
  Part("");
  ClickItem(0);
  // In a run that already has a profile the same item opens the profile list, so this expects a
  // fresh one.
  ASSERT_EQ(run.world->m_pMenuDialog->m_dialogKind, kDialogProfileName);
  run.Type(name);
  run.Key(platform::VK_RETURN, 0);
}

size_t Player::PixelsAboveButtons(const std::function<bool(uint32_t)>& test, size_t* total) const {
  const std::vector<uint32_t>& picture = run.world->picture;
  // Whole rows only: a bottom line of 700.5 gives 700 rows. The minimum below keeps the count
  // inside a picture that is shorter or empty.
  const size_t rows = static_cast<size_t>(ReadNavigationLayout(run.world->GetWorldData()).bottomLine);
  const size_t end = std::min(picture.size(), rows * kRunWidth);
  if (total != nullptr) *total = end;
  return static_cast<size_t>(std::count_if(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(end), test));
}

void Player::EnterLevel(const std::string& name) {
  level = name;
  Part("");
  ASSERT_TRUE(ReachState(kStateLevelTextRunning, 300)) << "no start text";
  // The text fades in before it is read.
  run.Frames(20);
  // The pixel count below reads the last picture taken, so this one has to come first.
  run.Picture("start_text");
  // The text stands over the level's scene, whoever speaks it: the scene is not hidden.
  size_t total = 0;
  // One channel above 24 is enough: 0xFF181818 is dark, 0xFF190000 is lit.
  const size_t lit = PixelsAboveButtons(
      [](uint32_t pixel) { return ((pixel >> 16) & 0xFF) > 24 || ((pixel >> 8) & 0xFF) > 24 || (pixel & 0xFF) > 24; },
      &total);
  EXPECT_GT(lit, total / 2) << "the start text of " << name << " hides its scene";
  ClickNavigation();
  ASSERT_TRUE(ReachState(kStateLevel, 200));
  DismissPopups();
}

void Player::ContinueLevel(const std::string& name) {
  level = name;
  Part("");
  ASSERT_TRUE(ReachState(kStateLevel, 300)) << "the level did not come back";
  DismissPopups();
}

void Player::DismissPopups() {
  // The ten frames give the next popup time to come up after the last was closed. The limit of 12
  // keeps a popup that stays open from holding the test forever.
  for (int i = 0; i < 12; ++i) {
    run.Frames(10);
    if (!run.Running() || (State() != kStateInGamePopup && State() != kStateObjective && State() != kStateHelp)) return;
    run.Picture("popup");
    ClickNavigation();
  }
}

void Player::LeaveLevel() {
  const CScreenLayeredLevelBase* from = Level();
  ASSERT_NE(from, nullptr);
  for (int i = 0; i < 20 && !Left(from); ++i) {
    DismissPopups();
    // Left is asked again before each element, because the click on a link can move the world on
    // in the middle of the loop.
    for (uint32_t e = 0; e < from->m_ElementCount && !Left(from); ++e) {
      const ScreenElement& element = from->m_pElements[e];
      if (element.key == kElementKeyLink && (element.flags & kElementVisible) != 0) {
        Part("link");
        ClickElement(*from, e);
      }
    }
    run.Frames(15);
  }
  ASSERT_TRUE(run.FramesUntil([&] { return Left(from); }, 300)) << "the level did not lead on";
}

void Player::ClickElement(const CScreenLayeredBase& screen, uint32_t element, float dx, float dy) {
  // In a parallax scene the view follows the pointer: the pointer goes to the element until the
  // element stays under it, as a player's hand does.
  pelago_test::WindowPoint at = pelago_test::ScenePoint(run.Data(), screen, element, dx, dy);
  // If the element was at x 300 and the view's shift takes it to 310, the pointer follows to 310;
  // once three frames leave it there, the loop ends. After eight tries the click goes to the
  // latest point.
  for (int i = 0; i < 8; ++i) {
    run.Post(platform::WM_MOUSEMOVE, static_cast<float>(at.x), static_cast<float>(at.y));
    run.Frames(3);
    const pelago_test::WindowPoint now = pelago_test::ScenePoint(run.Data(), screen, element, dx, dy);
    if (now.x == at.x && now.y == at.y) break;
    at = now;
  }
  run.Click(static_cast<float>(at.x), static_cast<float>(at.y));
}

std::pair<float, float> Player::BoardPoint(float x, float y) const {
  C3DVector3 at;
  // The board is flat, so z is 0. The matrix places the point in the scene and the factors scale
  // it to the window: 100 with a factor of 1.5 becomes 150.
  run.Data().math->TransformPointXYZ(&at, x, y, 0.0f, &run.Game().SceneMatrix);
  return {at.x * run.Data().factorX, at.y * run.Data().factorY};
}

}  // namespace play_test
