#pragma once
// A hidden-object scene played by the player: each listed object clicked where it shows, an
// object picked into its inventory panel used on the panel's target, the bonus star collected,
// the full hint gauge used.
#include <cstdint>

#include "Player.h"

class CScreenLayeredLevelBase;
class CScreenLayeredLevelVossik;

namespace play_test {

class HiddenObjectPlay {
 public:
  explicit HiddenObjectPlay(Player* player) : player(*player), run(player->run) {}

  // Finds what the current modes list until the scene is in untilState, has been left, or the
  // steps run out.
  void FindAll(CScreenLayeredLevelVossik& scene, int32_t untilState, int steps);
  // The star clicked where it shows, once one shows: one hint more.
  void CollectStar(const CScreenLayeredLevelBase& level);
  // The gauge clicked once it is full: one hint spent.
  void UseHint();

  // An element of the current search mode that the list shows (any of the mode's while the list
  // is empty), shown and still to find; -1 when none.
  int32_t NextToFind(const CScreenLayeredLevelVossik& scene) const;

 private:
  bool Listed(int32_t key) const;
  // A point of the element (design units from its place) that no element drawn over it hides
  // by its silhouette; false when the element shows nowhere.
  bool VisibleOffset(CScreenLayeredLevelVossik& scene, uint32_t element, float* dx, float* dy) const;
  // The item picked into an open inventory panel used on the panel's target; false when no
  // panel holds one.
  bool UsePickedItem();

  Player& player;
  GameRun& run;
};

}  // namespace play_test
