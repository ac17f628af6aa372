#pragma once
// A panel of pictures, one per object to collect: each appears when its object is found or
// handed over, and once every picture is shown the panel completes: its completion text, its
// action lists and its sound.
#include "Pelago/PanelActions.h"
#include "Pelago/ScreenLayeredTooltipBase.h"

constexpr uint32_t kScreenTypeTooltipSimple = 0x2001;

struct SimpleKeyRecord {
  TooltipKeyRecord head;
  int32_t text;  // queued when the picture is shown; -1 none
};

struct SimpleStage {
  TooltipStage head;
  int32_t completionText;    // -1 none
  uint16_t completionSound;  // kNoSound none
};

class CScreenLayeredTooltipSimple : public CScreenLayeredTooltipBase {
 public:
  CScreenLayeredTooltipSimple(CWorldData* world, uint16_t index);

  TResult Release() override;
  // The panel's block, then int32 completion text.
  TResult SaveState(CUtilsStream* stream) override;
  TResult LoadState(CUtilsStream* stream, int32_t version) override;
  // The panel's part, then per key record its text, the completion text, the five lists and the
  // completion sound.
  TResult ReadReleaseData(CUtilsStream* stream) override;
  // The panel's sound (unless locked) and the completion sound made ready.
  void OnStageStart() override;
  TResult AllocateStages(uint32_t count) override;
  LayeredStage* GetStage(uint32_t i) override;
  TResult AllocateKeyRecords(uint32_t count) override;
  TooltipKeyRecord* GetKeyRecord(uint32_t i) override;
  // The panel's toggle, then the text of the first record of the element queued.
  int32_t ShowKey(uint16_t key, uint16_t key2, bool fade) override;
  // Once every picture with an element is shown: the completion, then true. Only once.
  bool CheckComplete() override;
  bool IndicesExist(const CPelagoWorld& world) const override;
  void RenderPanel() override;

 private:
  SimpleStage* Stage() { return reinterpret_cast<SimpleStage*>(GetStage(0)); }
  SimpleKeyRecord* Record(uint32_t i);
  TResult ReadSimplePart(CUtilsStream* stream);

  CPanelActions m_Completion;
};
