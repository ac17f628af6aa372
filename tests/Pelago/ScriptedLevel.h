#pragma once
// Levels made by the camera and toolbar tests: a hidden-object scene of a given reference size
// whose answers to the world's questions are fields, installed as the world's only level.
#include <vector>

#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "TarnelUtils/UtilsMemory.h"

namespace pelago_test {

class ScriptedLevel : public CScreenLayeredLevelVossik {
 public:
  ScriptedLevel(CWorldData* world, float width, float height) : CScreenLayeredLevelVossik(world, 0) {
    m_ReferenceWidth = width;
    m_ReferenceHeight = height;
  }
  TResult AllocateStages(uint32_t) override { return RESULT_OK; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
  // Its elements are only counted, for the toolbar's entries: the scene neither moves nor draws.
  void Update() override {}
  void Render() override {}
  // No help of its own: the world never opens the pager over it.
  int32_t GetHelpId() override { return -1; }
  int32_t GetZoomMode() override { return zoomMode; }
  bool IsZoomLocked() override { return zoomLocked; }
  float GetMaxZoom() override { return maxZoom; }
  bool TakesMouse() override { return takesMouse; }
  bool CanPanCamera() override { return canPan; }
  bool InvertsDrag() override { return invertsDrag; }
  bool HidesToolbarSide() override { return hidesSide; }
  bool HidesObjectList() override { return hidesList; }
  bool StartsAtTop() override { return startsAtTop; }
  bool PinsRight() override { return pinsRight; }
  bool PinsBottom() override { return pinsBottom; }

  int32_t zoomMode = kZoomFree;
  bool zoomLocked = false;
  float maxZoom = 0.0f;  // the world's
  bool takesMouse = false;
  bool canPan = true;
  bool invertsDrag = false;
  bool hidesSide = false;
  bool hidesList = false;
  bool startsAtTop = false;
  bool pinsRight = false;
  bool pinsBottom = false;
};

// The world's levels replaced by these (owned by the world from here); current is the current
// level, -1 for none entered yet.
inline void InstallLevels(CPelagoWorld* world, const std::vector<CScreenLayeredLevelBase*>& levels,
                          int32_t current = 0) {
  for (uint32_t i = 0; world->m_ppLevels != nullptr && i < world->m_LevelCount; ++i) delete world->m_ppLevels[i];
  MemoryFree(world->m_ppLevels, __FILE__, __LINE__);
  world->m_ppLevels = static_cast<CScreenLayeredLevelBase**>(
      MemoryCalloc(levels.size(), sizeof(CScreenLayeredLevelBase*), __FILE__, __LINE__));
  uint32_t i = 0;
  for (CScreenLayeredLevelBase* level : levels) world->m_ppLevels[i++] = level;
  world->m_LevelCount = i;
  world->m_CurrentLevel = current;
}

// The world's panels replaced by these (owned by the world from here); none for a world whose
// scripted levels are not the ones the sample's panels name.
inline void InstallPanels(CPelagoWorld* world, const std::vector<CScreenLayeredTooltipBase*>& panels) {
  for (uint32_t i = 0; world->m_ppTooltips != nullptr && i < world->m_TooltipCount; ++i) delete world->m_ppTooltips[i];
  MemoryFree(world->m_ppTooltips, __FILE__, __LINE__);
  world->m_ppTooltips = nullptr;
  world->m_TooltipCount = 0;
  if (panels.empty()) return;
  world->m_ppTooltips = static_cast<CScreenLayeredTooltipBase**>(
      MemoryCalloc(panels.size(), sizeof(CScreenLayeredTooltipBase*), __FILE__, __LINE__));
  for (CScreenLayeredTooltipBase* panel : panels) world->m_ppTooltips[world->m_TooltipCount++] = panel;
}

}  // namespace pelago_test
