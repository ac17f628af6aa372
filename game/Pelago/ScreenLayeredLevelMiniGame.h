#pragma once
// What every mini-game level answers alike: wrong clicks count for nothing, the toolbar shows its
// side but no object list, the hint neither charges nor helps, and leaving queues the stage's
// leaving text and objective.
#include <cstdint>

#include "Pelago/MiniGameLevel.h"
#include "Pelago/ScreenLayeredLevelBase.h"

class CScreenLayeredLevelMiniGame : public CScreenLayeredLevelBase {
 public:
  CScreenLayeredLevelMiniGame(CWorldData* world, uint16_t index) : CScreenLayeredLevelBase(world, index) {}

  bool IgnoresWrongClicks() override { return true; }
  bool HidesToolbarSide() override { return false; }
  bool HidesObjectList() override { return true; }
  bool PausesHintCharge() override { return true; }
  bool IsHintDisabled() override { return true; }
  bool UsesHints() override { return false; }
  void BeforeLeaveLevel() override { QueueMiniGameLeaving(*this); }
};
