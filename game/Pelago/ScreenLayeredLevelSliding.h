#pragma once
// The sliding-block mini-game: blocks carrying the pieces of a picture are dragged sideways or up
// and down over a board laid on one scene element, until every target cell holds a key piece; the
// key pieces then slide out while they fade and the level follows the stage's links. The reset,
// solve and skip buttons sit beside the board.
#include <cstddef>
#include <cstdint>

#include "Pelago/ScreenLayeredLevelMiniGame.h"
#include "Pelago/SlidingBoard.h"

class C3DObject;
class C3DTexture;

constexpr uint32_t kScreenTypeSliding = 0xC004;

constexpr size_t kSlidingButtonCount = 6;
// Exit directions of the key pieces.
constexpr int32_t kExitUp = 1;
constexpr int32_t kExitDown = 2;
constexpr int32_t kExitLeft = 3;
constexpr int32_t kExitRight = 4;

struct SlidingStage : LevelStage {
  uint16_t pictureColumns;  // A
  uint16_t pictureRows;     // B
  uint16_t* pictureMask;    // A x B, row by row; a quad only where not 0
  BlockKind* kinds;
  uint16_t kindCount;
  uint16_t boardColumns;  // W
  uint16_t boardRows;     // H
  int32_t startExit;
  SlidingCell* startLayout;  // W x H
  int32_t solutionExit;
  SlidingCell* solutionLayout;
  char pieceFile[kStageNameBytes];  // 8-bit, zero-ended; empty = none
  int32_t stageLink;                // -1 none
  int32_t levelLink;                // -1 none; tried first
  int32_t spare;
  uint16_t clickSound;  // kNoSound none
  uint16_t solvedSound;
  uint16_t hintAward;
};

class CScreenLayeredLevelSliding : public CScreenLayeredLevelMiniGame {
 public:
  CScreenLayeredLevelSliding(CWorldData* world, uint16_t index);
  ~CScreenLayeredLevelSliding() override;

  // The level base's, then both meshes and the piece texture.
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
  // After the level base's block: the live board, the solve and done bytes, the buttons and both
  // running charges. A block read back is checked whole before it changes the board.
  TResult SaveCurrentState(CUtilsStream* stream) override;
  TResult LoadCurrentState(CUtilsStream* stream, int32_t version) override;
  // The level base's description, whose stage tails are this level's part.
  TResult ReadReleaseData(CUtilsStream* stream) override;

  int32_t GetZoomMode() override { return kZoomFit; }
  bool IsZoomLocked() override { return false; }
  bool TakesMouse() override { return true; }
  void OnStageStart() override;
  TResult EnterStage(int32_t mode) override;
  TResult AllocateStages(uint32_t count) override;
  LayeredStage* GetStage(uint32_t i) override;
  int32_t GetHelpId() override { return 7; }
  int32_t CheckEnd() override;
  int32_t GetFirstHelpPage() override { return 32; }
  int32_t GetLastHelpPage() override { return 36; }
  bool IsHelpPageSkipped(int32_t page) override;
  TResult ShowHelpPage() override;
  void RenderHelp() override;
  void RenderOverlay() override;
  bool IsCameraDraggable() override { return true; }
  // The stage over, as the skip button leaves it.
  void DevSkip(bool) override { m_Done = 1; }

  // The cell whose rectangle holds the board point, borders excluded.
  bool HitCell(float x, float y, int32_t* column, int32_t* row) const;
  TResult CanMoveBlock(int32_t cell, int32_t dx, int32_t dy) const;
  void GetFreeDistance(int32_t column, int32_t row, C3DVector2* min, C3DVector2* max) const;
  // Deals the reference layout again: playing, buttons 0 on and 1 off, with reset the solve and
  // skip buttons charging. The board stays as it was when memory is short (RESULT_FAILED).
  TResult ResetBoard(bool reset);
  bool IsSolved() const;
  void OnSolved(bool award);
  void PlayClickSound();
  void PlaySolvedSound();
  // The board quad and the piece quads of the current stage, and its piece picture.
  TResult BuildPieceMeshes();

  SlidingStage* CurrentSlidingStage() const;
  // The solution layout while it is shown, else the start layout; null without a stage.
  const SlidingCell* ReferenceLayout() const;
  int32_t ReferenceExit() const;

  C3DObject* m_pPieceMesh = nullptr;
  C3DObject* m_pBoardQuad = nullptr;
  C3DTexture* m_pPieceTexture = nullptr;
  int32_t m_FrameElement = 0;
  int32_t m_BoardElement = 0;
  SlidingCell* m_pCells = nullptr;  // the live board of the current stage
  float m_CellWidth = 0.0f;
  float m_CellHeight = 0.0f;
  float m_BoardX = 0.0f;
  float m_BoardY = 0.0f;
  uint8_t m_SolutionShown = 0;
  uint8_t m_Done = 0;  // the stage is over
  uint8_t m_Exiting = 0;
  int32_t m_GrabH = -1;
  int32_t m_GrabV = -1;
  C3DVector3 m_DragOffset = {};
  C3DVector3 m_LastPointer = {};
  C3DVector2 m_FreeMin = {};
  C3DVector2 m_FreeMax = {};
  uint8_t m_Buttons[kSlidingButtonCount] = {};

 protected:
  TResult LoadGameModels() override { return BuildPieceMeshes(); }
  TResult ReadStageTail(CUtilsStream* stream, uint32_t stage) override;

 private:
  // A view of the live board of the current stage (cells null without one).
  SlidingBoard Board() const;
  // Refused while the level is finished or the key pieces slide out.
  bool TakesInput() const;
  TResult ReadStagePart(CUtilsStream* stream, SlidingStage* stage);
  // The arrays of every stage record, each left null.
  void FreeStageParts();
  void DropGrab();
  // The element groups of the model whose kinds pass the filter, at their positions.
  void DrawSceneElements(bool background);
  void DrawPieces();
};
