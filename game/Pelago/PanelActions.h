#pragma once
// The five action lists a panel runs when a task of it is complete (a simple panel's last
// picture, an inventory panel's combination), stored in the order UnlockParams, ShowObjects,
// HideObjects, LockObjects, UnlockObjects.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class CParamActionList;
class CPelagoWorld;
class CUtilsStream;
struct CWorldData;

class CPanelActions : public CRootObject {
 public:
  explicit CPanelActions(CWorldData* world) : m_pWorld(world) {}
  ~CPanelActions() override;
  CPanelActions(const CPanelActions&) = delete;
  CPanelActions& operator=(const CPanelActions&) = delete;

  // The five lists from the description; a failure leaves none.
  TResult Load(CUtilsStream* stream);
  // Every list with the argument -1; the stage list first or last, as the owner's rule says.
  void Execute(bool stagesFirst);
  bool TargetsExist(const CPelagoWorld& world) const;
  void Clear();

 private:
  static constexpr uint32_t kLists = 5;

  CWorldData* m_pWorld;
  CParamActionList* m_pLists[kLists] = {};  // in the stored order
};
