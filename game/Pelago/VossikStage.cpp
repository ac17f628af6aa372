/*
 * Frees what a VossikStage record owns: its action lists, the element arrays of its modes and the
 * arrays kept per element. Both helpers take the address of the pointer and null it after freeing,
 * so the record keeps no dangling pointers.
 */
#include "Pelago/VossikStage.h"

#include "Pelago/ParamActionList.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

void DeleteList(CParamActionList** list) {
  delete *list;
  *list = nullptr;
}

template <typename T>
void FreeArray(T** array) {
  MemoryFree(*array, __FILE__, __LINE__);
  *array = nullptr;
}

}  // namespace

void FreeVossikStage(VossikStage* stage, uint32_t elementCount) {
  DeleteList(&stage->negativeList);
  DeleteList(&stage->interfaceList);
  for (ModeRecord& mode : stage->modes) {
    DeleteList(&mode.lockPanels);
    DeleteList(&mode.unlockPanels);
    FreeArray(&mode.elements);
    mode.elementCount = 0;
  }
  for (AnswerRecord& answer : stage->answers) {
    for (AnswerBranch& branch : answer.branches) {
      for (CParamActionList*& list : branch.lists) DeleteList(&list);
    }
  }
  // The markers' particles belong to the particle component, which clears them itself.
  FreeArray(&stage->markers);
  // The inner arrays go before the outer one that holds their pointers. A null dependents ends the
  // loop before anything is indexed.
  for (uint32_t i = 0; stage->dependents != nullptr && i < elementCount; ++i) {
    FreeArray(&stage->dependents[i].elements);
  }
  FreeArray(&stage->dependents);
  FreeArray(&stage->noBurst);
  FreeArray(&stage->markerDone);
  FreeArray(&stage->marker);
  FreeArray(&stage->dependentsCounters);
}
