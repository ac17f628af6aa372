#pragma once
// What the hidden-object scene adds to the level base's stage record: the search modes with their
// texts, timers, links and element lists, the negative objects' outcome, markers and dependents
// per element, the quiz and the sounds; and the scene's per-level records of its file's tail.
#include <cstdint>

#include "Pelago/ScreenLayeredLevelBase.h"

class CParamActionList;
class CParticule;

// Level states of the scene besides the base's: the four search modes and the quiz.
constexpr int32_t kStateExtraObjects = 0;
constexpr int32_t kStateHiddenObjects = 1;
constexpr int32_t kStateCollection = 2;
constexpr int32_t kStateBonusObjects = 3;
constexpr int32_t kLevelStateQuiz = 7;

// Element kinds the scene treats apart.
constexpr uint32_t kKindEffect = 5;
constexpr uint32_t kKindArrow = 6;
constexpr uint32_t kKindGhost = 8;
constexpr uint32_t kKindSound = 10;

constexpr uint32_t kModeCount = 4;
constexpr uint32_t kAnswerCount = 4;
constexpr uint8_t kNoAnswer = 255;
constexpr uint32_t kNoParent = 0xFFFF;
// An answer's branches: chosen and correct, chosen and wrong.
constexpr uint32_t kBranchRight = 0;
constexpr uint32_t kBranchWrong = 1;
constexpr uint32_t kBranchCount = 2;
constexpr uint32_t kAnswerListCount = 6;

// A search mode 0 to 3.
constexpr bool IsSearchMode(int32_t state) { return state >= 0 && state < static_cast<int32_t>(kModeCount); }
// The states a file's modes and links may name: the search modes, finished, quiz and the restart.
constexpr bool IsSceneState(int32_t state) {
  return IsSearchMode(state) || state == kLevelStateFinished || state == kLevelStateQuiz;
}
constexpr bool IsNextState(int32_t state) { return IsSceneState(state) || state == kLevelStatePlaying; }

struct EndLinks {
  int32_t stageLink;  // -1 none
  int32_t levelLink;  // -1 none
  int32_t nextMode;   // a state; 14 restarts
};

struct ModeRecord {
  uint8_t foundEffect;
  uint8_t burstEffect;
  StageMessage objective;  // from the profile block
  StageMessage spare;      // from the profile block; nothing reads it
  StageMessage entryText;
  StageMessage exitText;
  uint8_t randomSubset;
  int32_t extraSeconds;  // -1 no timer
  uint8_t flashlight;
  uint8_t reserved;
  uint8_t ghostsFindable;
  EndLinks links;
  CParamActionList* lockPanels;
  CParamActionList* unlockPanels;
  uint32_t* elements;  // null when empty: every element of the mode's kind
  uint16_t elementCount;
};

struct AnswerBranch {
  int32_t text;
  // AddinTooltips, ShowObjects, HideObjects, LockObjects, UnlockObjects, UnlockParams; the right
  // branch of a wrong answer has none.
  CParamActionList* lists[kAnswerListCount];
  int32_t stageLink;
  int32_t levelLink;
  uint32_t value;  // not in the file
  uint16_t sound;  // kNoSound none
};

struct AnswerRecord {
  uint8_t correct;
  int32_t text;  // -1 no answer in this slot
  AnswerBranch branches[kBranchCount];
};

struct DependentsRecord {
  uint16_t value;  // nothing reads it
  uint32_t* elements;
  uint16_t count;
};

struct VossikStage : LevelStage {
  uint32_t shownMaximum;
  uint32_t pickCount;
  int32_t firstMode;
  CParamActionList* negativeList;
  EndLinks negativeOutcome;
  StageMessage negativeText;
  uint8_t negativeBurst;  // from the profile block
  CParamActionList* interfaceList;
  ModeRecord modes[kModeCount];
  // One of each per element.
  uint8_t* noBurst;
  uint8_t* markerDone;  // from the profile block
  uint8_t* marker;
  CParticule** markers;  // run time only
  DependentsRecord* dependents;
  uint16_t* dependentsCounters;  // from the profile block
  uint16_t ghostSound;
  uint8_t ghostEffect;
  uint8_t ghostBurst;
  int32_t question;  // -1 no quiz
  int32_t quizLayout;
  AnswerRecord answers[kAnswerCount];
  uint16_t foundSounds[kModeCount];
  uint16_t doneSounds[kModeCount];
  float extraZoom;  // from the timed-mode settings; nothing reads it
};

// The size of an element's picture in the toolbar list.
struct ListRecord {
  float width;
  float height;
};

// One bit per texel of an element's texture, rows from the bottom up.
struct SilhouetteMask {
  uint32_t wordCount;
  uint32_t* words;
};

// The scene's own lists and arrays of a stage record, freed and zeroed; the per-element arrays
// hold elementCount entries.
void FreeVossikStage(VossikStage* stage, uint32_t elementCount);
