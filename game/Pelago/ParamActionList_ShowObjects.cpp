/*
 * Sets the visible bit and clears both fade bits in one assignment, so the element counts as fully
 * shown without a fade.
 */
#include "Pelago/ParamActionList_ShowObjects.h"

#include "Pelago/ScreenElement.h"

TResult CParamActionList_ShowObjects::Execute(int32_t) {
  ChangeReferencedElements([](ScreenElement& element, bool) {
    element.flags = (element.flags | kElementVisible) & ~(kElementFadingIn | kElementFadingOut);
  });
  return RESULT_OK;
}

bool CParamActionList_ShowObjects::TargetsExist(const CPelagoWorld& world) const { return ElementRefsExist(world); }
