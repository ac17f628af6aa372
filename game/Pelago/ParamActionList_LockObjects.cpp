/*
 * Clears play flags on the referenced elements, with a different mask for panels and levels.
 */
#include "Pelago/ParamActionList_LockObjects.h"

#include "Pelago/ScreenElement.h"

TResult CParamActionList_LockObjects::Execute(int32_t) {
  ChangeReferencedElements([](ScreenElement& element, bool onPanel) {
    // A panel element keeps its active bit as it was.
    element.flags &= onPanel ? ~kElementPendingToggle : ~(kElementActive | kElementPendingToggle);
  });
  return RESULT_OK;
}

bool CParamActionList_LockObjects::TargetsExist(const CPelagoWorld& world) const { return ElementRefsExist(world); }
