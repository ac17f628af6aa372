#pragma once
// What every mini-game level does alike, called by each level class on itself: the solve and
// skip charges with their bursts, the board point of a pointer position, the queueing of the
// leaving text, the end of a finished stage, the first help page's text and the buttons beside
// the board. The charge rule itself is MiniGameCharge, the cell under a point BoardGrid, a
// stage sound GameSound.
#include <cstdint>

#include "Tarnel3D/3DTypes.h"

class CScreenLayeredLevelBase;
struct CGameData;

// Both running charges back at their full values, as every stage entry sets them.
void ResetMiniGameCharges(CGameData* game);

// One frame of the charge rule, solve first, then skip, over the level's button bytes (ids 2 to
// 5): the button a charge runs out on becomes charged with a burst of sparks on it.
void UpdateMiniGameCharges(CScreenLayeredLevelBase& level, uint8_t* buttons);

// The board point under the screen point (x, y): the inverse of the scene matrix applied to it.
C3DVector3 MiniGameBoardPoint(const CScreenLayeredLevelBase& level, float x, float y);

// Unless the level failed: the stage's leaving text queued once (again when it repeats), and its
// leaving objective handed to the world.
void QueueMiniGameLeaving(CScreenLayeredLevelBase& level);

enum class MiniGameEnd {
  kNotEnded,  // the stage is not done, or the world is not ready to leave it
  kReplay,    // a replayed level: the replay's bonus screen follows
  kEnded,     // the next level or stage requested, or the level finished
};

// The end of a done stage once the world has no end code pending, the time did not run out and
// the level overlay is neither on screen nor coming: the replay's bonus screen, else the level
// link (the game ends when it cannot be entered), else the stage link, else the level finished.
MiniGameEnd EndMiniGameStage(CScreenLayeredLevelBase& level, bool done, int32_t levelLink, int32_t stageLink);

// The first help page: the tutorial popup's page drawn with the main font at the origin, its
// separators breaking lines when the stage awards hints, else cut at the first one.
void DrawMiniGameHelpText(CScreenLayeredLevelBase& level, uint16_t hintAward);

// The in-game buttons whose bytes are set (ids 0 to count - 1), laid out, updated and drawn.
void RenderMiniGameButtons(CScreenLayeredLevelBase& level, const uint8_t* buttons, int32_t count);
// One button alone, then the tutorial popup: a help page about that button.
void RenderMiniGameHelpButton(CScreenLayeredLevelBase& level, int32_t button);
