#pragma once
// What every mini-game level answers alike: wrong clicks count for nothing, the toolbar shows its
// side but no object list, the hint neither charges nor helps, leaving queues the stage's leaving
// text and objective, and the models load with the kind's own meshes and the buttons' picture.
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
  // The level's models, the kind's own meshes and pictures, then the mini-game buttons' picture
  // when the world has its menu dialog. A part that cannot be loaded unloads the others: a
  // failed load leaves nothing behind.
  TResult LoadReleaseModel() final;

 protected:
  // The kind's own meshes and pictures, once the level's models are loaded.
  virtual TResult LoadGameModels() = 0;
};
