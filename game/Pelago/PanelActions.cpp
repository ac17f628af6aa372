/*
 * Owns the five action lists of a panel, from reading to freeing. Load builds and fills them in
 * stored order, and a failed read empties all five slots again. Execute and TargetsExist pass over
 * null slots, so before a load the first does nothing and the second answers true.
 */
#include "Pelago/PanelActions.h"

#include "Pelago/ParamActionList_HideObjects.h"
#include "Pelago/ParamActionList_LockObjects.h"
#include "Pelago/ParamActionList_ShowObjects.h"
#include "Pelago/ParamActionList_UnlockObjects.h"
#include "Pelago/ParamActionList_UnlockParams.h"

CPanelActions::~CPanelActions() { Clear(); }

void CPanelActions::Clear() {
  // The reference lets the null reach the array itself, so that a second Clear, from Load or the
  // destructor, deletes nothing twice.
  for (CParamActionList*& list : m_pLists) {
    delete list;
    list = nullptr;
  }
}

TResult CPanelActions::Load(CUtilsStream* stream) {
  Clear();
  m_pLists[0] = new CParamActionList_UnlockParams(m_pWorld);
  m_pLists[1] = new CParamActionList_ShowObjects(m_pWorld);
  m_pLists[2] = new CParamActionList_HideObjects(m_pWorld);
  m_pLists[3] = new CParamActionList_LockObjects(m_pWorld);
  m_pLists[4] = new CParamActionList_UnlockObjects(m_pWorld);
  for (CParamActionList* list : m_pLists) {
    // Each list reads on where the one before stopped, so the slot order is part of the stored
    // format.
    if (list == nullptr || Failed(list->Load(stream))) {
      Clear();
      return RESULT_FAILED;
    }
  }
  return RESULT_OK;
}

void CPanelActions::Execute(bool stagesFirst) {
  if (stagesFirst && m_pLists[0] != nullptr) m_pLists[0]->Execute(kNoActionArgument);
  // Stored order decides conflicts: an element both shown and hidden ends hidden, and one both
  // locked and unlocked ends unlocked.
  for (uint32_t i = 1; i < kLists; ++i) {
    if (m_pLists[i] != nullptr) m_pLists[i]->Execute(kNoActionArgument);
  }
  if (!stagesFirst && m_pLists[0] != nullptr) m_pLists[0]->Execute(kNoActionArgument);
}

bool CPanelActions::TargetsExist(const CPelagoWorld& world) const {
  for (const CParamActionList* list : m_pLists) {
    if (list != nullptr && !list->TargetsExist(world)) return false;
  }
  return true;
}
