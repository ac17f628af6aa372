#pragma once
// A tooltip panel: a layered screen beside the scene that slides in and out.
#include "Pelago/ScreenLayeredBase.h"

class CScreenLayeredTooltipBase : public CScreenLayeredBase {
 public:
  CScreenLayeredTooltipBase(CWorldData* world, uint16_t index) : CScreenLayeredBase(world, index) {
    m_TypeCode = kScreenTypeTooltip;
  }
};
