#pragma once
// The match-3 mini-game: a board of gems laid over one scene element. The player swaps two
// neighbouring gems or drags a whole row or column around, as the stage allows; a move counts
// only when it makes a line of three or more. Lines vanish, the gems above fall, new ones fall in,
// and the points of every removed gem fly to a counter; reaching the stage's target solves the
// stage. The board's rules are Match3Board; this class sequences them frame by frame, takes the
// pointer, draws and keeps the level's state.
#include <cstdint>

#include "Pelago/Match3Board.h"
#include "Pelago/ScreenLayeredLevelMiniGame.h"
#include "TarnelUtils/FIFOList.h"

class C3DObject;
class C3DTexture;
class CParticule;

constexpr uint32_t kScreenTypeMatch3 = 0xC005;

// Board animation states.
constexpr int32_t kMatch3Idle = 0;
constexpr int32_t kMatch3SlideBack = 1;   // a refused shift slides back
constexpr int32_t kMatch3Swap = 2;        // an accepted swap: the exchanged gems move in
constexpr int32_t kMatch3SwapBack = 3;    // a refused swap: there and back
constexpr int32_t kMatch3Falling = 4;
constexpr int32_t kMatch3Vanishing = 5;

// "None" of a line during a slide-back, stored as 16 bits.
constexpr int32_t kMatch3NoLine = 0xFFFF;
constexpr uint16_t kMatch3NoCell = 0xFFFF;
constexpr size_t kMatch3PictureNameBytes = 260;

struct Match3StageRecord : LevelStage {
  uint8_t pictureColumns;
  uint8_t pictureRows;
  uint8_t boardColumns;
  uint8_t boardRows;
  uint8_t kindCount;
  uint8_t firstKind;
  uint8_t moveFlags;
  uint32_t selectedColor;
  char gemPicture[kMatch3PictureNameBytes];  // 8-bit, zero-ended; empty = none
  uint8_t boardFirst;                        // the board element is drawn under the gems
  uint8_t hintPicture;
  float idleDelay;
  int32_t stageLink;  // -1 none
  int32_t levelLink;  // -1 none; tried first
  int32_t spare1;
  int32_t pointsPerGem;
  int32_t target;
  int32_t helpNumber;
  float flightTime;  // seconds
  int32_t spare2;
  uint16_t clickSound;
  uint16_t solvedSound;
  uint16_t lineSound;
  uint16_t hintAward;
};

// Points flying from a removed line to the counter.
struct Match3ScoreItem : CRootObject {
  float timeLeft = 1.0f;
  C3DVector3 position{};  // screen space
  int32_t value = 0;
};

class CScreenLayeredLevelMatch3 : public CScreenLayeredLevelMiniGame {
 public:
  CScreenLayeredLevelMatch3(CWorldData* world, uint16_t index);
  ~CScreenLayeredLevelMatch3() override;

  TResult Create() override;
  TResult Release() override;
  void Update() override;
  void Render() override;
  TResult OnMouseDown(float x, float y) override;
  TResult OnMouseMove(float x, float y, C3DVector3* delta) override;
  TResult OnMouseUp(float x, float y) override;
  TResult OnClick(float x, float y) override;
  TResult UnloadReleaseModel() override;
  TResult SaveState(CUtilsStream* stream) override;
  TResult LoadState(CUtilsStream* stream, int32_t version) override;
  TResult SaveCurrentState(CUtilsStream* stream) override;
  // Refuses, the level unchanged, a block that does not fit the current stage.
  TResult LoadCurrentState(CUtilsStream* stream, int32_t version) override;

  int32_t GetZoomMode() override { return kZoomFit; }
  bool IsZoomLocked() override { return false; }
  bool TakesMouse() override { return true; }
  // The base's stage sounds, then the stage's click, solved and line sounds made ready.
  void OnStageStart() override;
  // A new board dealt with the buttons charging and both charges full.
  TResult EnterStage(int32_t mode) override;
  TResult AllocateStages(uint32_t count) override;

  int32_t GetHelpId() override { return 8; }
  int32_t CheckEnd() override;
  int32_t GetFirstHelpPage() override { return 39; }
  int32_t GetLastHelpPage() override { return 47; }
  bool IsHelpPageSkipped(int32_t page) override;
  TResult ShowHelpPage() override;
  void RenderHelp() override;
  void RenderOverlay() override;
  // Dragging moves lines in shift mode; in swap mode every release is a click.
  bool IsCameraDraggable() override;
  // The stage solved, as the skip button leaves it.
  void DevSkip(bool) override { m_Solved = 1; }

  // The board's geometry from the board element and the gem pictures of the current stage.
  TResult BuildBoardMeshes();
  Match3StageRecord* CurrentMatch3Stage() const;
  // The board view the rules work on; its cells are m_pCells.
  Match3Board Board() const;

  // The board's rules with the level's side effects: the deal's buttons and animation, the
  // scoring of lines and of the solve button.
  TResult FillBoard(bool reset);
  int32_t FindLines();
  uint16_t RemoveMostFrequentGem();
  int32_t AddScoreItem(int32_t points);
  TResult TestTarget();

  bool HitCell(float x, float y, int32_t* column, int32_t* row) const;
  void StartSnapBack(int32_t column, int32_t row, float offset);
  bool SwapCells(int32_t a, int32_t b, bool valid);
  void RemoveHintParticle();

  int32_t m_AnimState = kMatch3Idle;
  int32_t m_AnimA = -1;
  int32_t m_AnimB = -1;
  float m_SnapOffset = 0.0f;
  float m_IdleTime = 0.0f;
  CParticule* m_pHintParticle = nullptr;  // owned by the particle system; only ever removed there
  C3DVector3 m_CounterPos{};
  C3DObject* m_pGemMesh = nullptr;
  C3DObject* m_pFrameMesh = nullptr;
  C3DObject* m_pBoardQuad = nullptr;
  int32_t m_FrameElement = 0;
  int32_t m_BoardElement = 0;
  C3DTexture* m_pGemTexture = nullptr;
  float m_CellWidth = 0.0f;
  float m_CellHeight = 0.0f;
  float m_BoardX = 0.0f;
  float m_BoardY = 0.0f;
  Match3Cell* m_pCells = nullptr;
  int32_t m_Progress = 0;
  uint8_t m_Solved = 0;
  uint8_t m_RefillPending = 0;
  uint16_t m_Selected = kMatch3NoCell;
  int32_t m_GrabColumn = -1;
  int32_t m_GrabRow = -1;
  C3DVector3 m_DragOffset{};
  C3DVector3 m_LastPointer{};
  CFIFOList m_ScoreItems;
  uint8_t m_Buttons[kMatch3ButtonCount] = {};

 protected:
  TResult LoadGameModels() override { return BuildBoardMeshes(); }
  // The frame and board elements and the counter before stage 0's part; each stage's part
  // refused when its board, kinds, picture grid, move flags or picture name cannot be played.
  TResult ReadStageTail(CUtilsStream* stream, uint32_t stage) override;

 private:
  bool AllowsMove(uint8_t flag) const;
  bool ShiftModeActive() const { return m_Buttons[kMatch3ButtonShiftActive] != 0; }
  bool SwapModeActive() const { return m_Buttons[kMatch3ButtonSwapActive] != 0; }
  void PlayStageSound(uint16_t Match3StageRecord::*sound);
  void StepAnimation();
  void UpdateIdleHint();
  void FlyScoreItems();
  void DeleteScoreItems();
  void OnButton(int32_t button);
  void SwitchMode(bool toShift);
  // The release's shift of the grabbed line, when the drag went past half a cell.
  void DropLine();
  void FreeCells();

  C3DVector3 CellCentre(int32_t column, int32_t row) const;
  void DrawGem(const Match3Cell& cell, int32_t index, C3DVector3 at, float scale, bool plain);
  void DrawSceneElements(bool background);
  void DrawRestingGems();
  void DrawWrapCopies();
  void DrawAnimatedGems();
  void DrawCounterAndScores();
  void BuildGemMesh(float umin, float vmin, float umax, float vmax);
  void BuildFrameMeshes(const float bounds[4]);
};
