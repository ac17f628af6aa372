#pragma once
// The shooting gallery: targets appear at their places for a few seconds, the player clicks them
// for points, targets that escape may cost points, and the stage is won when the score reaches
// its target. The world's reset, solve and skip buttons act on the round.
#include <cstdint>

#include "Pelago/ScreenLayeredLevelMiniGame.h"
#include "Pelago/ShootRules.h"
#include "TarnelUtils/FIFOList.h"

class C3DTexture;

constexpr uint32_t kScreenTypeShoot = 0xC003;
constexpr int32_t kShootHelpId = 6;
constexpr int32_t kShootFirstHelpPage = 25;
constexpr int32_t kShootLastHelpPage = 31;
constexpr size_t kShootButtonCount = 6;

// A slot of the file: the element that gives the target its look and, outside a grid, its place.
struct ShootSlot {
  int32_t element;
  uint8_t enabled;  // 0: never spawned
  uint8_t spare[3];
};

// A kind of target of a stage.
struct ShootKind {
  int32_t escapePoints;
  int32_t hitPoints;
  uint8_t burstKind;  // particle kind, 4 added when used
  uint16_t hitSound;
  float appearSeconds;
  float vanishSeconds;  // also its popups' duration
  uint8_t helpSlot;     // the slot whose element the kind's help page shows
  int32_t helpText;     // -1: no help page
  uint8_t spare1;
  int32_t spare2;
  uint8_t spare3;
};

struct ShootStage : LevelStage {
  uint8_t grid;
  uint8_t columns;
  uint8_t rows;
  float gridTop;  // times the vertical cover zoom
  char picture[kStageNameBytes];  // empty: the model's own textures
  int32_t nextStage;
  int32_t nextLevel;  // before next stage
  int32_t spare1;
  int32_t target;
  int32_t solvePoints;
  int32_t losingScore;
  float solvePopupSeconds;
  int32_t loseText;
  uint8_t spare2;
  int32_t spare3;
  uint8_t loseTextOff;
  uint16_t buttonSound;
  uint16_t missSound;
  uint16_t winSound;
  uint8_t minSpawnDelay;  // seconds
  uint8_t maxSpawnDelay;
  uint8_t spawnBound;
  uint8_t minLifetime;  // seconds
  uint8_t maxLifetime;
  int32_t spare4;
  ShootKind* kinds;
  uint8_t kindCount;
  uint8_t* slotKinds;  // one per slot
  float* gridPlaces;   // 3 per place, grid stages once laid out
  uint16_t hintsOnWin;
};

class CScreenLayeredLevelShoot : public CScreenLayeredLevelMiniGame {
 public:
  CScreenLayeredLevelShoot(CWorldData* world, uint16_t index);
  ~CScreenLayeredLevelShoot() override;

  TResult Create() override;
  TResult Release() override;
  void Update() override;
  void Render() override;
  TResult OnClick(float x, float y) override;
  TResult UnloadReleaseModel() override;
  TResult SaveCurrentState(CUtilsStream* stream) override;
  TResult LoadCurrentState(CUtilsStream* stream, int32_t version) override;
  TResult ReadReleaseData(CUtilsStream* stream) override;
  int32_t GetZoomMode() override { return kZoomFit; }
  void OnStageStart() override;
  TResult EnterStage(int32_t mode) override;
  TResult AllocateStages(uint32_t count) override;
  LayeredStage* GetStage(uint32_t i) override { return ShootStageAt(i); }
  int32_t GetHelpId() override { return kShootHelpId; }
  bool AlwaysShowsHelp() override { return true; }
  void OnTimeOver() override;
  int32_t CheckEnd() override;
  // The stage's leaving text and objective, unless the level failed.
  int32_t GetFirstHelpPage() override { return kShootFirstHelpPage; }
  int32_t GetLastHelpPage() override { return kShootLastHelpPage; }
  bool IsHelpPageSkipped(int32_t page) override;
  bool HasNextHelpPage() override;
  TResult NextHelpPage() override;
  TResult ShowHelpPage() override;
  void RenderHelp() override;
  bool IsCameraDraggable() override { return false; }
  // The round won, as the skip button leaves it.
  void DevSkip(bool) override { m_Won = 1; }

  // A new round: no target, no popup, score 0, the hint gauge full; the reset button shown and,
  // with resetButtons, the solve and skip buttons back to their charging looks.
  void ResetRound(bool resetButtons);
  void SpawnTargets();
  // The points of the target at place as it leaves (escape or hit), with their popup.
  int32_t ScoreHit(const ShootEntry& entry, uint32_t place);
  // RESULT_OK when the round ended (won or lost), else RESULT_FAILED.
  TResult TestScore();
  void AddSolvePopup();
  // The grid places of a grid stage and the stage picture on the slots' groups.
  TResult LayoutTargets();
  void PlayButtonSound();

  ShootStage* ShootStageAt(uint32_t i) const { return static_cast<ShootStage*>(LevelStageAt(i)); }
  ShootStage* CurrentShootStage() const { return static_cast<ShootStage*>(CurrentStageRecord()); }
  // The places of the current stage: columns x rows in a grid, else one per slot.
  uint32_t PlaceCount() const;
  // Where the target of the entry at place lies in the level: the grid place, or its slot
  // element's position.
  C3DVector3 PlacePosition(const ShootEntry& entry, uint32_t place) const;
  // The kind of the target at an entry that is not free; null when the stage has none.
  const ShootKind* EntryKind(const ShootEntry& entry) const;

  C3DTexture* m_pStageTexture = nullptr;
  C3DVector3 m_ScoreAnchor;
  ShootEntry* m_pEntries = nullptr;
  int32_t m_Score = 0;
  uint8_t m_Won = 0;
  uint32_t m_SlotCount = 0;
  ShootSlot* m_pSlots = nullptr;
  float m_SpawnTimer = 0.0f;
  CFIFOList m_Popups;  // of ScorePopup*, each owned
  int32_t m_HelpKind = -1;
  uint8_t m_Buttons[kShootButtonCount] = {};

 protected:
  TResult LoadGameModels() override { return LayoutTargets(); }
  // The slot table and the score anchor.
  TResult ReadLevelAddition(CUtilsStream* stream) override;
  TResult ReadStageTail(CUtilsStream* stream, uint32_t stage) override;
  // The slot table and every stage's kinds, slot kinds and grid places.
  void FreeLevelAdditions() override;

 private:
  TResult ReadKinds(CUtilsStream* stream, ShootStage* stage);
  // A log line naming the level and the field the description holds wrong; RESULT_FAILED.
  TResult RefuseField(const char16_t* field) const;
  // n fresh free entries for the current stage; false when memory is short.
  bool MakeEntries();
  void FreeEntries();
  void DeletePopups();
  TResult AddPopup(float duration, const C3DVector3& at, int32_t value);
  // A 32-bit value of the world's generator.
  uint32_t NextDraw();
  bool TargetsCrowd(uint32_t slot, uint32_t exceptPlace) const;
  void AdvanceEntries(float seconds);
  // Faded popups reach the score; the first that ends the round ends the frame's walk.
  void AdvancePopups(float seconds);
  void RenderKindHelp(const ShootKind& kind);
  void RenderCollisionView();
  void PrintBufferText(const char16_t* text, float x, float y, float z, uint32_t format, uint32_t color, float width,
                       float height);
  TResult ComputeGridPlaces(ShootStage* stage);
};
