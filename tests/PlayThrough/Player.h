#pragma once
// What the player does in the running game, through the window messages of GameRun only: the
// menu dialog's items and navigation buttons clicked where they are drawn, the level's start
// text and popups read and closed, scene elements clicked where they show, and the level left.
// The game's state is read the way the player sees it on the screen; nothing is called.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "GameRun.h"

class C3DContainer;
class CScreenLayeredBase;
class CScreenLayeredLevelBase;

namespace play_test {

class Player {
 public:
  explicit Player(GameRun* run) : run(*run) {}

  int32_t State() const { return run.world->m_ScreenState; }
  bool ReachState(int32_t state, int limit);
  // The current level, null without one.
  CScreenLayeredLevelBase* Level() const;
  // Whether the world has gone on from the level (or the run has ended).
  bool Left(const CScreenLayeredLevelBase* level) const;
  // Pictures from now on are named after this part of the play of the level.
  void Part(const std::string& part) { run.label = level + (part.empty() ? "" : "_" + part); }

  // A click on the menu dialog's item, or on the first shown navigation button (next, close).
  void ClickItem(uint32_t id);
  void ClickNavigation();
  // On the replay screen, a click on the thumbnail of the mini-game of that level.
  void ClickReplayOf(int32_t levelIndex);
  // The logos watched, a typed name for the profile, and a new game.
  void StartNewGame(const std::u16string& name);
  // The level's start text read and closed, then every popup of its start.
  void EnterLevel(const std::string& name);
  // A level continued from the profile, which comes without its start text.
  void ContinueLevel(const std::string& name);
  // In-game popups, objectives and help pages read and closed while they come.
  void DismissPopups();
  // The finished level left: its link clicked when one shows, until the world goes on.
  void LeaveLevel();

  // How many pixels (0xAARRGGBB) of the last picture, above the navigation's bottom line, pass
  // the test; *total, when given, gets how many there are.
  size_t PixelsAboveButtons(const std::function<bool(uint32_t)>& test, size_t* total = nullptr) const;

  // Clicks on what the screen shows: the element's place, or (dx, dy) design units from it.
  void ClickElement(const CScreenLayeredBase& screen, uint32_t element, float dx = 0.0f, float dy = 0.0f);
  // The window point of a point in a mini-game's board space, through the scene's matrix.
  std::pair<float, float> BoardPoint(float x, float y) const;

  GameRun& run;
  std::string level = "start";
};

}  // namespace play_test
