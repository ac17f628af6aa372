#pragma once
// A player of the game's hidden-object scenes: clicks where the elements, the answers and the
// buttons show, and the frames that read the texts on and close the help in between. The world
// is driven through two calls of the test's own: one frame, and one mouse message delivered to
// the world followed by a frame.
#include <cstdint>
#include <functional>

#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "platform/window/Messages.h"

namespace pelago_test {

class ScenePlayer {
 public:
  using Frame = std::function<void()>;
  using Send = std::function<void(uint32_t message, int x, int y, platform::WPARAM wParam)>;

  ScenePlayer(CPelagoWorld& world, Frame frame, Send send)
      : m_world(world), m_frame(std::move(frame)), m_send(std::move(send)) {}

  CScreenLayeredLevelVossik* Scene() const;
  void Frames(int count);
  // A press, a move and a release at one window pixel.
  void Click(int x, int y);
  // A click where the element of the level or panel shows, (dx, dy) design units from its place.
  void ClickOn(const CScreenLayeredBase& screen, uint32_t element, float dx = 0.0f, float dy = 0.0f);
  // Frames until the level takes clicks again: a requested level entered, the texts read on, the
  // help closed, the abuse overlay waited out and the transition faded.
  void Settle();
  // Frames, the texts read on, until the level is in that state; false when it never comes.
  bool PlayUntil(int32_t state);
  // A click on the menu's navigation button (995 to 999).
  void Navigate(int32_t button);
  // The timer's restart button in the screen's corner.
  void ClickRestart();
  // A click on the quiz answer's text, where its slot puts it.
  void ClickAnswer(uint8_t answer);
  // The count the toolbar lists for the element's name, 0 once the name has gone.
  int32_t ListedCount(uint32_t element) const;

 private:
  CPelagoWorld& m_world;
  Frame m_frame;
  Send m_send;
};

}  // namespace pelago_test
