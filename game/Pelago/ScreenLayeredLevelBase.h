#pragma once
// A level: a layered screen with stages, played when the world enters it.
#include "Pelago/ScreenLayeredBase.h"
#include "Pelago/TextQueue.h"

class CScreenLayeredLevelBase : public CScreenLayeredBase {
 public:
  CScreenLayeredLevelBase(CWorldData* world, uint16_t index) : CScreenLayeredBase(world, index) {
    m_TypeCode = kScreenTypeLevel;
  }

  int32_t m_CurrentStage = 0;  // changed by the stage requests and the stage-setting lists
  CTextQueue m_TextQueue;      // texts for the world's in-game popup
};
