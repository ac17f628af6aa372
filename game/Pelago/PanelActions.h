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
  // List i in the stored order; null past them or before a load.
  const CParamActionList* List(uint32_t i) const { return i < kLists ? m_pLists[i] : nullptr; }

 private:
  static constexpr uint32_t kLists = 5;

  CWorldData* m_pWorld;
  CParamActionList* m_pLists[kLists] = {};  // in the stored order
};
