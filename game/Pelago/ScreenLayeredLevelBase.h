#pragma once
// A level: a layered screen with stages, played when the world enters it.
#include "Pelago/ScreenLayeredBase.h"
#include "Pelago/TextQueue.h"

class CScreenLayeredLevelBase : public CScreenLayeredBase {
 public:
  CScreenLayeredLevelBase(CWorldData* world, uint16_t index) : CScreenLayeredBase(world, index) {
    m_TypeCode = kScreenTypeLevel;
  }

  // The texts for the world's in-game popup.
  void PushText(int32_t text) { m_TextQueue.Push(text); }
  int32_t PeekText() const { return m_TextQueue.Peek(); }
  void PopText() { m_TextQueue.Pop(); }

  int32_t m_CurrentStage = 0;  // changed by the stage requests and the stage-setting lists
  CTextQueue m_TextQueue;
};
