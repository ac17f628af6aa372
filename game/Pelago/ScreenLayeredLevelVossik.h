#pragma once
// The hidden-object scene: a level whose listed objects the player finds by clicking them. Here
// only what the camera and the toolbar read of it.
#include <cstdint>

#include "Pelago/ScreenLayeredLevelBase.h"

class C3DObject;
class CScreenLayeredTooltipInventory;

class CScreenLayeredLevelVossik : public CScreenLayeredLevelBase {
 public:
  CScreenLayeredLevelVossik(CWorldData* world, uint16_t index) : CScreenLayeredLevelBase(world, index) {
    m_TypeCode = kScreenTypeHiddenObject;
  }

  // Non-zero: a parallax scene, with the look switch in the toolbar.
  uint8_t m_Parallax = 0;
  // The inventory panel holding the element picked up last; null when none.
  CScreenLayeredTooltipInventory* m_pPanelInUse = nullptr;
  // The toolbar's icons of the scene's elements, one group each; owned by the scene.
  C3DObject* m_pSilhouetteModel = nullptr;
};
