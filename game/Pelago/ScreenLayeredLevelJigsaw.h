#pragma once
// The tile puzzle: a picture cut into a grid of pieces, scrambled by random legal moves, which the
// player puts back with the moves the stage allows (sliding into a gap, shifting rows and columns
// round, swapping two pieces, quarter turns, flipping to the back picture) through four tools.
#include <cstdint>

#include "Pelago/JigsawBoard.h"
#include "Pelago/ScreenLayeredLevelMiniGame.h"

class C3DObject;
class C3DTexture;

constexpr uint32_t kScreenTypeJigsaw = 0xC002;

// Mesh creation values of the pieces, and of the frame and the board quad.
constexpr uint32_t kJigsawPieceMeshKind = 0x28010;
constexpr uint32_t kJigsawPieceMeshFlags = 0x20C29;
constexpr uint32_t kJigsawQuadMeshKind = 0x8010;
constexpr uint32_t kJigsawQuadMeshFlags = 0xC29;

// The running move animation.
constexpr int32_t kJigsawNoAnimation = 0;
constexpr int32_t kJigsawSlideAnimation = 1;
constexpr int32_t kJigsawSwapAnimation = 2;
constexpr int32_t kJigsawTurnAnimation = 3;

// The world's mini-game buttons this level shows: reset, solve and skip with their second looks,
// then one pair per tool, the even id showing the tool active and the odd one offering it.
constexpr int32_t kJigsawButtonCount = 14;
constexpr int32_t kJigsawSlideActive = 6;
constexpr int32_t kJigsawOfferSlide = 7;
constexpr int32_t kJigsawSwapActive = 8;
constexpr int32_t kJigsawOfferSwap = 9;
constexpr int32_t kJigsawTurnActive = 10;
constexpr int32_t kJigsawOfferTurn = 11;
constexpr int32_t kJigsawFlipActive = 12;
constexpr int32_t kJigsawOfferFlip = 13;

constexpr uint16_t kNoSelection = 0xFFFF;

struct JigsawStage : LevelStage {
  uint8_t columns;
  uint8_t rows;
  uint8_t* columnMask;  // columns bytes; non-zero hides the column on the solution overlay
  uint8_t* rowMask;     // rows bytes
  uint8_t* cellMaskA;   // columns x rows bytes, indexed column x rows + row
  uint8_t* cellMaskB;   // columns x rows bytes, indexed row x columns + column
  uint16_t gapId;       // kNoGap none
  uint16_t flags;       // the move kinds
  uint8_t shuffleMoves;
  uint32_t highlightColor;
  char frontPicture[kStageNameBytes];
  char backPicture[kStageNameBytes];  // loaded only for flip stages
  uint8_t showBoardElement;
  int32_t nextStage;  // -1 none
  int32_t nextLevel;  // -1 none; before the next stage
  int32_t reserved;
  uint16_t moveSound;  // kNoSound none
  uint16_t solvedSound;
  uint16_t hintsOnWin;
};

class CScreenLayeredLevelJigsaw : public CScreenLayeredLevelMiniGame {
 public:
  CScreenLayeredLevelJigsaw(CWorldData* world, uint16_t index);
  ~CScreenLayeredLevelJigsaw() override;

  TResult Create() override;
  TResult Release() override;
  void Update() override;
  void Render() override;
  TResult OnMouseDown(float x, float y) override;
  TResult OnMouseMove(float x, float y, C3DVector3* delta) override;
  TResult OnMouseUp(float x, float y) override;
  TResult OnClick(float x, float y) override;
  TResult UnloadReleaseModel() override;
  TResult SaveCurrentState(CUtilsStream* stream) override;
  TResult LoadCurrentState(CUtilsStream* stream, int32_t version) override;
  // The level's description, then the two element indices and every stage's puzzle part; values
  // the puzzle cannot play with fail the read with a log line.
  TResult ReadReleaseData(CUtilsStream* stream) override;
  int32_t GetZoomMode() override { return kZoomFit; }
  bool TakesMouse() override { return true; }
  void OnStageStart() override;
  TResult EnterStage(int32_t mode) override;
  TResult AllocateStages(uint32_t count) override;
  int32_t GetHelpId() override { return 5; }
  void OnTimeOver() override;
  int32_t CheckEnd() override;
  int32_t GetFirstHelpPage() override { return 15; }
  int32_t GetLastHelpPage() override { return 24; }
  bool IsHelpPageSkipped(int32_t page) override;
  TResult ShowHelpPage() override;
  void RenderHelp() override;
  // The finished front picture on the board quad, without the gap's home cell and masked cells.
  void RenderOverlay() override;
  bool IsCameraDraggable() override;
  void DevSkip(bool) override { ReturnPiecesHome(); }

  // A new board from the pieces in order, shuffled; the tools and the reset button set anew, and
  // with resetButtons also the solve and skip buttons shown charging.
  void ShuffleBoard(bool resetButtons);
  bool IsSolved() const;
  // The overlay shown, the hints granted when asked, and the solved sound.
  void OnPuzzleSolved(bool grantHints);
  // Every piece home and the solved byte recomputed: the developer's skip.
  void ReturnPiecesHome();
  // Every piece home and the board solved, without hints: the skip button.
  void SolveAtOnce();
  // The cell strictly inside whose rectangle the board point lies.
  bool CellAt(const C3DVector3& point, int32_t* column, int32_t* row) const;
  JigsawStage* CurrentJigsawStage() const;
  // The current stage's board over the pieces.
  JigsawBoard Board() const;

  int32_t m_Animation = kJigsawNoAnimation;
  int32_t m_AnimatedCellA = kNoCell;
  int32_t m_AnimatedCellB = kNoCell;
  C3DObject* m_pPieceMesh = nullptr;
  C3DObject* m_pFrameMesh = nullptr;
  C3DObject* m_pBoardQuad = nullptr;
  int32_t m_BackgroundElement = 0;
  int32_t m_BoardElement = 0;
  C3DTexture* m_pFrontTexture = nullptr;
  C3DTexture* m_pBackTexture = nullptr;
  TilePiece* m_pPieces = nullptr;
  uint32_t m_PieceCount = 0;  // the columns x rows of the stage the pieces were made for
  float m_CellWidth = 0.0f;
  float m_CellHeight = 0.0f;
  float m_BoardLeft = 0.0f;
  float m_BoardTop = 0.0f;
  uint8_t m_Solved = 0;
  uint16_t m_SelectedCell = kNoSelection;
  int32_t m_DragColumn = kNoCell;
  int32_t m_DragRow = kNoCell;
  float m_DragOffset[2] = {};
  int32_t m_Reserved = 0;
  float m_LastPointer[3] = {};
  uint8_t m_Buttons[kJigsawButtonCount] = {};

 protected:
  TResult LoadGameModels() override { return BuildPuzzleMeshes(); }
  TResult ReadStageTail(CUtilsStream* stream, uint32_t stage) override;

 private:
  // Meshes and pictures for the current stage: the pieces' quads, the frame round the board and
  // the board quad, all over the board element's rectangle.
  TResult BuildPuzzleMeshes();
  TResult BuildPieceMesh(const JigsawStage& stage, const float* rectangle);
  TResult BuildFrameMeshes(const float* rectangle);
  TResult LoadPictures(const JigsawStage& stage);
  void ReleasePictures(bool force);
  void FreeStageMasks();
  void FreePieces();
  // The pieces of a board of the current stage's size, piece i in cell i; false without memory.
  bool MakePieces();
  void SetTool(int32_t activeButton);
  bool ToolActive(int32_t activeButton) const { return m_Buttons[activeButton] != 0; }
  bool IsSelectable(int32_t cell) const;
  // The solved test after a move that is not animated.
  void TestSolvedNow();
  void StartAnimation(int32_t kind, int32_t cellA, int32_t cellB);
  void StepAnimation();
  void PlayMoveSound();
  void PlaySolvedSound();
  // The row or column turn and the line slide that a drag ends in; true when it counts as a move.
  bool EndShiftDrag();
  bool EndSlideDrag();
  C3DVector3 CellCentre(int32_t cell) const;
  // The piece in cell at the board position, with its turns plus the extra angle and in its
  // picture; highlighted when asked and the cell is the selected one.
  void DrawPiece(int32_t cell, C3DVector3 position, float extraAngle, bool highlight);
  void DrawPieces();
  void DrawWrapCopies();
  void DrawAnimatedPieces();

  // The stage the meshes were built for, -1 none.
  int32_t m_MeshStage = -1;
  uint8_t m_MeshColumns = 0;
  uint8_t m_MeshRows = 0;
};
