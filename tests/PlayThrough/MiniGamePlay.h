#pragma once
// The mini-games played by the player: real moves, computed by the test's solvers from the
// board as it shows, clicked and dragged where the board is drawn.
#include "Player.h"

namespace play_test {

class MiniGamePlay {
 public:
  explicit MiniGamePlay(Player* player) : player(*player), run(player->run) {}

  // Swaps that make lines until the target is reached.
  void PlayMatch3();
  // Blocks dragged a cell at a time along the shortest way out.
  void PlaySliding();
  // The targets that score shot while they show, the others let go, until the round is won.
  void PlayShoot();
  // The tile puzzle put right by the tile solver's slides and turns, each its tool chosen, its
  // cell clicked and its animation waited out.
  void PlayJigsaw();

 private:
  Player& player;
  GameRun& run;
};

}  // namespace play_test
