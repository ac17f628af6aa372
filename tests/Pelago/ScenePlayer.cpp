/*
 * Plays a built level by sending window messages to the world and running frames through the two
 * callbacks it was given. Most clicks start from something on screen, such as an element, a menu
 * button or a quiz answer, whose place is turned into a pixel and passed to Click. Settle and
 * PlayUntil run the game forward, reading texts on, until it can be played again or reaches a
 * wanted state. The level is looked up anew at each use, since a click may change the current one.
 */
#include "ScenePlayer.h"

#include <gtest/gtest.h>

#include "Pelago/Menus.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/QuizSlots.h"
#include "Pelago/Toolbar.h"
#include "ManagedWorld/ManagedWorld.h"
#include "ScenePoint.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DContainer.h"
#include "platform/window/WindowMessages.h"

namespace pelago_test {

namespace {

constexpr int kFrameLimit = 1000;

}  // namespace

CScreenLayeredLevelVossik* ScenePlayer::Scene() const {
  return dynamic_cast<CScreenLayeredLevelVossik*>(m_world.Level(m_world.m_CurrentLevel));
}

void ScenePlayer::Frames(int count) {
  for (int i = 0; i < count; ++i) m_frame();
}

void ScenePlayer::Click(int x, int y) {
  m_send(platform::WM_LBUTTONDOWN, x, y, platform::MK_LBUTTON);
  m_send(platform::WM_MOUSEMOVE, x, y, platform::MK_LBUTTON);
  m_send(platform::WM_LBUTTONUP, x, y, 0);
}

void ScenePlayer::ClickOn(const CScreenLayeredBase& screen, uint32_t element, float dx, float dy) {
  const WindowPoint at = ScenePoint(*m_world.GetWorldData(), screen, element, dx, dy);
  Click(at.x, at.y);
}

void ScenePlayer::Settle() {
  int steady = 0;
  // Three playing rounds in a row are needed, and a round that is not playing starts the count
  // again, so a short gap between two popups does not pass for play. The limit ends the wait when
  // the level never settles.
  for (int frame = 0; frame < kFrameLimit && steady < 3; ++frame) {
    const int32_t state = m_world.m_ScreenState;
    if (state == kStateLevelTextRunning || state == kStateInGamePopup || state == kStateObjective) {
      Navigate(kNavNext);
    } else if (state == kStateHelp) {
      Navigate(kNavClose);
    } else {
      m_frame();
    }
    const bool playing = m_world.m_ScreenState == kStateLevel && m_world.m_PendingScreenState == kStateNone &&
                         m_world.m_PendingLevel == -1 && m_world.m_pScreenshot->m_alpha == 0.0f;
    steady = playing ? steady + 1 : 0;
  }
}

bool ScenePlayer::PlayUntil(int32_t state) {
  for (int i = 0; i < 20 && Scene()->m_State != state; ++i) {
    Frames(10);
    Settle();
  }
  return Scene()->m_State == state;
}

void ScenePlayer::Navigate(int32_t button) {
  // The buttons are stored downwards from kNavClose: it has index 0, and the button numbered one
  // lower has index 1.
  const MenuNavButton& at = m_world.m_pMenuDialog->m_navButtons[kNavClose - button];
  Click(static_cast<int>(at.x), static_cast<int>(at.y));
}

void ScenePlayer::ClickRestart() {
  C3DVector3 at{};
  m_world.m_pMenuDialog->m_pInGameButtons->FindById(kButtonCorner)->GetPosition(&at);
  Click(static_cast<int>(at.x), static_cast<int>(at.y));
}

void ScenePlayer::ClickAnswer(uint8_t answer) {
  uint8_t slot = 0;
  while (slot < kQuizSlots && Scene()->m_QuizOrder[slot] != answer) ++slot;
  ASSERT_LT(slot, kQuizSlots);
  const CWorldData& data = *m_world.GetWorldData();
  const QuizSlotPlace& place = (Scene()->CurrentScene()->quizLayout == 1 ? kQuizOneColumn : kQuizTwoColumns)[slot];
  // The quarters count from the middle of the screen: with a width of 1024, a value of 1 gives 512
  // + 256 = 768.
  const int x = data.virtualWidth / 2 + static_cast<int>(place.quarters * (data.virtualWidth / 4));
  const int y = static_cast<int>(place.height * data.virtualHeight + 0.5f * m_world.m_gameTextStyle.height);
  // The answer under the pointer is the one a release chooses.
  m_send(platform::WM_MOUSEMOVE, x, y, 0);
  Click(x, y);
}

int32_t ScenePlayer::ListedCount(uint32_t element) const {
  CToolbar* toolbar = m_world.m_pToolbar;
  const int32_t name = static_cast<int32_t>(Scene()->m_pElements[element].itemId);
  for (int32_t i = 0; i < toolbar->EntryCount(); ++i) {
    if (toolbar->EntryAt(i)->key == name) return toolbar->EntryAt(i)->count;
  }
  return 0;
}

}  // namespace pelago_test
