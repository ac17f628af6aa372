#include "Pelago/PelagoWorld.h"

#include <new>

#include "TarnelUtils/UtilsMemory.h"

CPelagoWorld::CPelagoWorld() {
  void* block = MemoryCalloc(1, sizeof(CGameData), __FILE__, __LINE__);
  m_pGameData = block != nullptr ? new (block) CGameData() : nullptr;
  if (m_pWorldData != nullptr) m_pWorldData->gameData = m_pGameData;
}

CPelagoWorld::~CPelagoWorld() { MemoryFree(m_pGameData, __FILE__, __LINE__); }

void CPelagoWorld::OnPointerDown(float, float, int32_t) {}
void CPelagoWorld::OnPointerMove(float, float, int32_t) {}
void CPelagoWorld::OnPointerCancel(float, float, int32_t) {}
void CPelagoWorld::OnPointerUp(float, float, int32_t) {}
void CPelagoWorld::OnZoom(float) {}

CPelagoWorld* CreateWorld() { return new CPelagoWorld(); }
