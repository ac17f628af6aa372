#pragma once
// A panel through which the player uses a scene object on a target: clicking a scene element that
// names the panel picks it up (the panel opens with it selected); clicking a target that accepts
// it uses it up. Targets count down their uses with texts and sounds, and combinations of
// targets all used up run their action lists once.
#include "Pelago/PanelActions.h"
#include "Pelago/ScreenLayeredTooltipBase.h"

class CScreenLayeredLevelBase;

constexpr uint32_t kScreenTypeTooltipInventory = 0x2002;
// Element keys of the inventory: a target, and a cover that ends the search for one.
constexpr uint32_t kElementKeyTarget = 2;
constexpr uint32_t kElementKeyCover = 11;
// The selected key of no item.
constexpr int32_t kNoItem = -1;

struct InventoryKeyRecord {
  TooltipKeyRecord head;  // element: the target
  uint32_t* accepted;     // item keys, level << 16 | element
  uint16_t acceptedCount;
  uint16_t usesLeft;
  int32_t useText;  // -1 none, as every text
  uint16_t useSound;  // kNoSound none, as every sound
  int32_t wrongText;
  uint16_t wrongSound;
  int32_t lastUseText;
};

struct InventoryCombination {
  uint16_t* records;  // key-record indices
  uint16_t recordCount;
  uint16_t pending;  // non-zero until it ran
  int32_t text;
  CPanelActions* actions;
  uint16_t sound;
};

class CScreenLayeredTooltipInventory : public CScreenLayeredTooltipBase {
 public:
  CScreenLayeredTooltipInventory(CWorldData* world, uint16_t index);
  ~CScreenLayeredTooltipInventory() override;

  TResult Release() override;
  // With an item selected, the targets take it or reject it; without one, the tab.
  TResult OnClick(float x, float y) override;
  // The panel's block, then int32 selected key, uint16 uses left per key record and uint16
  // pending per combination. The selected key must be -1 or name an element of a level.
  TResult SaveState(CUtilsStream* stream) override;
  TResult LoadState(CUtilsStream* stream, int32_t version) override;
  // The panel's part, then each key record's accepted keys, uses, texts and sounds, then the
  // combinations. Refuses a combination naming a key record the panel lacks.
  TResult ReadReleaseData(CUtilsStream* stream) override;
  // Unless locked, every use, wrong-item and combination sound made ready.
  void OnStageStart() override;
  TResult AllocateStages(uint32_t count) override;
  LayeredStage* GetStage(uint32_t i) override;
  TResult AllocateKeyRecords(uint32_t count) override;
  TooltipKeyRecord* GetKeyRecord(uint32_t i) override;
  // Opens the panel; then, unless key is kNoItem, the item is selected: true.
  bool SelectItem(int32_t key) override;
  // Also every accepted key names an element of a level, and the combinations' lists.
  bool IndicesExist(const CPelagoWorld& world) const override;
  void RenderPanel() override;

  // The item of key used on the target element of this panel: every inventory panel's records
  // that accept it count down, those used up hide their target; the clicked target's texts and
  // sound follow, then the combinations now complete. Only in a hidden-object scene.
  TResult UseItem(uint32_t target, uint32_t key);
  // The hint's glow, on top, on the first target that accepts the selected item; nothing
  // without a hint or an item.
  void ShowUseHint();
  // The record's wrong-item text and sound; nothing for no record.
  void RejectItem(const InventoryKeyRecord* record);
  InventoryKeyRecord* Record(uint32_t i);
  const InventoryKeyRecord* Record(uint32_t i) const {
    return const_cast<CScreenLayeredTooltipInventory*>(this)->Record(i);
  }

  int32_t m_SelectedKey = kNoItem;
  InventoryCombination* m_pCombinations = nullptr;
  uint32_t m_CombinationCount = 0;

 private:
  TResult ReadInventoryPart(CUtilsStream* stream);
  TResult ReadCombinations(CUtilsStream* stream);
  void FreeRecordsAndCombinations();
  // An item key names an element of a level.
  static bool IsItemOf(const CPelagoWorld& world, uint32_t key);
  // The record accepts the key.
  static bool Accepts(const InventoryKeyRecord& record, uint32_t key);
  // The first key record of the target element, or null.
  const InventoryKeyRecord* FirstRecordOf(uint32_t target);
  // This panel's records that accept key count down; those of target give their texts and sound.
  void CountDown(uint32_t target, uint32_t key, bool clicked);
  void RunCompleteCombinations();
  // The current level when it is a hidden-object scene, else null.
  CScreenLayeredLevelBase* CurrentScene() const;
};
