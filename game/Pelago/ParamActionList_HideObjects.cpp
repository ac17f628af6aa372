/*
 * Clears the visible bit together with both fade bits, so that no fade mark stays behind on an
 * element that is now hidden.
 */
#include "Pelago/ParamActionList_HideObjects.h"

#include "Pelago/ScreenElement.h"

TResult CParamActionList_HideObjects::Execute(int32_t) {
  ChangeReferencedElements([](ScreenElement& element, bool) {
    element.flags &= ~(kElementVisible | kElementFadingIn | kElementFadingOut);
  });
  return RESULT_OK;
}

bool CParamActionList_HideObjects::TargetsExist(const CPelagoWorld& world) const { return ElementRefsExist(world); }
