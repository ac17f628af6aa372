/*
 * Sets play flags on the referenced elements, the counterpart of the lock list.
 */
#include "Pelago/ParamActionList_UnlockObjects.h"

#include "Pelago/ScreenElement.h"

TResult CParamActionList_UnlockObjects::Execute(int32_t) {
  ChangeReferencedElements([](ScreenElement& element, bool onPanel) {
    if (onPanel) {
      element.flags |= kElementPendingToggle;
    } else {
      // Pending is cleared here but set for panels, so the two cases cannot share one mask.
      element.flags = (element.flags | kElementActive) & ~kElementPendingToggle;
    }
  });
  return RESULT_OK;
}

bool CParamActionList_UnlockObjects::TargetsExist(const CPelagoWorld& world) const { return ElementRefsExist(world); }
