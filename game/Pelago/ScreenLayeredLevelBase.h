#pragma once
// A level: a layered screen played in stages. Each stage record carries its messages, music,
// picture, sounds and the action lists run on entering and leaving it; the level keeps a queue of
// texts for the world's popup, two ambient sound channels, the links that lead on once it is
// finished and the bonus stars. It answers the world's questions about camera, toolbar and hints
// from the current stage. The hidden-object scene and the mini-games derive from it.
#include <cstddef>
#include <cstdint>

#include "Pelago/ScreenLayeredBase.h"
#include "Pelago/TextQueue.h"

class CAudioObject;
class CParamActionList;
class CPelagoWorld;

// Level states of the base; the hidden-object scene adds its search modes and the quiz.
constexpr int32_t kLevelStatePlaying = 14;
constexpr int32_t kLevelStateFinished = 6;

constexpr uint16_t kNoStar = 0xFFFF;
constexpr size_t kStageNameBytes = 260;
constexpr size_t kAmbientChannels = 2;
// Action lists of a stage, each in the order the file stores them.
constexpr size_t kEntryListCount = 6;
constexpr size_t kExitListCount = 7;
// A star draws at most this many places before it gives up and stays on no element.
constexpr uint32_t kStarPlaceAttempts = 1000;

struct LevelLink {
  uint32_t element;  // compared as 16 bits
  uint32_t level;    // the level requested
};

// A text shown once per stage: showing it sets shown to the negation of repeat.
struct StageMessage {
  int32_t text;  // string index, -1 none
  uint8_t repeat;
  int32_t spare;
  uint8_t shown;
};

struct AmbientSoundRecord {
  float minDelay, maxDelay;  // frames
  uint16_t sound;            // kNoSound none
  uint8_t loop;
  uint8_t done;  // run time only
};

struct AmbientTimer {
  float elapsed, delay;
};

// Saved as it stands into the profile: 24 bytes in the order of its fields.
struct StarRecord {
  float x, y, z;
  uint32_t flags;  // element flag bits; pending = collected
  float fade;
  int32_t element;  // -1 none
};

// The entry lists in their file order, and the order EnterStage runs them.
enum EntryList : size_t { kEntryShow, kEntryHide, kEntryLock, kEntryUnlock, kEntryLockTooltips, kEntryUnlockTooltips };
// The exit lists in their file order.
enum ExitList : size_t {
  kExitLockTooltips,
  kExitUnlockTooltips,
  kExitUnlockParams,
  kExitShow,
  kExitHide,
  kExitLock,
  kExitUnlock
};

// The level base's part of every stage record; each level class extends it with its own fields.
struct LevelStage : LayeredStage {
  uint8_t ignoresWrongClicks;
  uint32_t zoomMode;
  uint8_t takesMouse;
  uint8_t invertsDrag;
  uint8_t hidesToolbarSide;
  uint8_t hidesObjectList;
  uint32_t spare16;
  float stageScalar;
  uint8_t startsAtTop;
  uint16_t introSound;
  StageMessage intro;
  char pictureName[kStageNameBytes];  // 8-bit, zero-ended; empty = none
  char musicName[kStageNameBytes];
  StageMessage entry;
  StageMessage objective;  // not in the description; its repeat byte clears the objective
  CParamActionList* entryLists[kEntryListCount];
  StageMessage timeOver;
  uint16_t timeOverSound;
  StageMessage leave;
  StageMessage extra;  // not in the description; kept in the profile
  CParamActionList* exitLists[kExitListCount];
  AmbientSoundRecord ambient[kAmbientChannels];
  uint16_t* linkSounds;  // one per link, kNoSound none; null without links
  uint8_t finishedFlag;
};

// A stage message in the files: int32 text, uint8 repeat, int32 spare, uint8 shown.
bool ReadStageMessage(CUtilsStream* stream, StageMessage* message);
bool WriteStageMessage(CUtilsStream* stream, const StageMessage& message);
// A file name field of kStageNameBytes: it ends within its bytes and, when not empty, stays
// inside the data folder.
bool ReadStageName(CUtilsStream* stream, char* name);

class CScreenLayeredLevelBase : public CScreenLayeredBase {
 public:
  CScreenLayeredLevelBase(CWorldData* world, uint16_t index);
  // Frees the stage records' lists and sounds, the links, the queue and the stars.
  ~CScreenLayeredLevelBase() override;

  // The layered meshes, then STARS_COUNT_PER_LEVEL zeroed stars, none on show.
  TResult Create() override;
  TResult Release() override;
  void Render() override {}
  // "%s_level_%d" .obj, .ani and .col files of the application name and the level's index.
  TResult LoadReleaseModel() override;
  // The layered unload, then the geometry and textures of both meshes.
  TResult UnloadReleaseModel() override;
  TResult SaveState(CUtilsStream* stream) override;
  TResult SaveCurrentState(CUtilsStream* stream) override;
  TResult LoadState(CUtilsStream* stream, int32_t version) override;
  TResult LoadCurrentState(CUtilsStream* stream, int32_t version) override;
  // The layered description, then the current stage, the links and the base part of each stage
  // record; the stage count goes into the game's total. A failure leaves no description.
  TResult ReadReleaseData(CUtilsStream* stream) override;

  int32_t GetZoomMode() override;
  float GetMaxZoom() override { return 0.0f; }
  float GetStageScalar() override;
  bool IgnoresWrongClicks() override;
  bool TakesMouse() override;
  bool InvertsDrag() override;
  bool HidesToolbarSide() override;
  bool HidesObjectList() override;
  bool PausesHintCharge() override { return HidesToolbarSide(); }
  bool IsHintDisabled() override { return HidesToolbarSide() || m_State == kLevelStateFinished; }
  // Prepares the stage's time-over, ambient and link sounds; nothing in replay.
  void OnStageStart() override;
  TResult EnterStage(int32_t mode) override;
  void LeaveStage() override;
  bool StartsAtTop() override;
  // Each level class allocates its own records through AllocateLevelStages.
  TResult AllocateStages(uint32_t count) override;
  LayeredStage* GetStage(uint32_t i) override;

  virtual int32_t GetHelpId() { return 9; }
  virtual bool AlwaysShowsHelp() { return false; }
  virtual bool StarsDisabled() { return true; }
  virtual bool ShowsStarAfterHint() { return true; }
  virtual bool UsesHints() { return true; }
  // Hides the timer and clears timeOver; the hidden-object scene uses the seconds.
  virtual void StartModeTimer(int32_t seconds);
  virtual void OnTimeOver();
  // Stops the ambient sounds and ends the game, with or without audio.
  virtual void ExitLevel();
  virtual int32_t CheckEnd() { return 0; }
  // Developer mode: the skip of the level in play (a scene's search mode or finished state, a
  // mini-game's solved or won byte; ctrlHeld also follows a finished scene's only arrow), the
  // restart of a parallax scene's intro sway, and the two-letter code (8-bit) of the level state
  // the overlay names. A level without them does nothing and names no code.
  virtual void DevSkip(bool ctrlHeld) { (void)ctrlHeld; }
  virtual void DevRestartSway() {}
  virtual const char* DevStateCode() { return "??"; }
  // The link elements (key 6), moved by the parallax offset or its swing.
  virtual void RenderLinks(bool swing, float phase);
  virtual void BeforeLeaveLevel() {}
  virtual void OnHintUsed();
  // The help pages of the pager's help id, first to last; a skipped page is passed over.
  virtual int32_t GetFirstHelpPage() { return 0; }
  virtual int32_t GetLastHelpPage() { return 0; }
  virtual bool IsHelpPageSkipped(int32_t page) {
    (void)page;
    return false;
  }
  // The first page of help id helpId shown.
  virtual TResult OpenHelpPager(int32_t helpId);
  virtual bool HasPreviousHelpPage();
  virtual TResult PreviousHelpPage();
  virtual bool HasNextHelpPage();
  virtual TResult NextHelpPage();
  virtual TResult ShowHelpPage() { return RESULT_OK; }
  virtual void RenderHelp() {}
  virtual void RenderOverlay() {}
  virtual bool IsCameraDraggable();
  // The element under the scene point, -1 none.
  virtual int32_t PickElement(float x, float y) {
    (void)x;
    (void)y;
    return -1;
  }
  virtual TResult TestSilhouette(uint32_t element, float u, float v) {
    (void)element;
    (void)u;
    (void)v;
    return RESULT_FAILED;
  }

  // The text queue the world's popup reads: PushText answers the new count (the old one when
  // the queue is full or out of memory), PeekText the first text or -1.
  uint32_t PushText(int32_t text) {
    m_TextQueue.Push(text);
    return m_TextQueue.Count();
  }
  int32_t PeekText() const { return m_TextQueue.Peek(); }
  void PopText() { m_TextQueue.Pop(); }
  // The intro text of stage (-1: the current one), latched once per showing; -1 none.
  int32_t GetStageIntroText(int32_t stage);
  void UpdateAmbientSounds();
  void ResetAmbientSounds();
  // A press and release on one active link element of the finished level follows it.
  TResult ClickLink(float x, float y);
  TResult FollowLink(uint32_t element);
  void RenderPopupText();

  void PlaceStars();
  void PickNextStar();
  void UpdateStars();
  // The star on show, when it sits on element, through the scene matrix with the element's
  // parallax offset or swing, fading with its fade.
  void DrawStar(int32_t element, bool swing, float phase);
  // The developer's view of the same star at the same place: its quad's edges in one colour,
  // whether it shows yet or not; nothing once it is collected.
  void DrawStarOutline(int32_t element, bool swing, float phase);
  // The star picture three times the interface size, centred at height y.
  void DrawBigStar(float y);
  // RESULT_OK when the star on show, bound to element, lies under (x, y) and is collected.
  TResult ClickStar(float x, float y, int32_t element);
  // The big star, then the star help page's title and, after the separator, its body, from the
  // tutorial popup's page.
  void DrawStarHelp();

  // Whether every target of every stage list names a level, panel, element or stage the world
  // has; the world asks once every screen is read.
  bool ListTargetsExist(const CPelagoWorld& world) const;

  // Stage record i (null beyond the stages) and the current one.
  LevelStage* LevelStageAt(uint32_t i) const;
  LevelStage* CurrentStageRecord() const;
  CPelagoWorld* PelagoWorld() const;
  bool IsReplaying() const;
  // The sound made ready (and so marked in use) with its loop flag; null without audio, for
  // kNoSound or a failed load.
  CAudioObject* ReadySound(uint16_t sound, uint8_t loop);
  bool SoundsAudible() const;
  // Readied and, when sounds are audible, played.
  void PlaySound(uint16_t sound);

  int32_t m_CurrentStage = 0;
  int32_t m_State = kLevelStatePlaying;
  LevelLink* m_pLinks = nullptr;
  uint32_t m_LinkCount = 0;
  int32_t m_PendingIntroText = -1;
  CTextQueue m_TextQueue;
  uint8_t m_StageFailed = 0;
  uint8_t m_TimeOver = 0;
  AmbientTimer m_AmbientTimers[kAmbientChannels] = {};
  StarRecord* m_pStars = nullptr;
  uint16_t m_CurrentStar = kNoStar;
  float m_StarRotation = 0.0f;
  uint16_t m_StarCount = 0;
  int32_t m_HelpPagerId = 0;  // the help id the pager was opened for

 protected:
  // The pager's walk from page over the skipped pages, downwards or upwards.
  int32_t WalkDown(int32_t page);
  int32_t WalkUp(int32_t page);
  // The tutorial popup's page copied into text (kPopupTextUnits units) and cut at its separator
  // symbol (the last one): body the part after it, null without one. False without a page.
  bool SplitTutorialPage(char16_t* text, const char16_t** body);
  // The parallax offset of an element's drawing at its position.
  C3DVector3 ParallaxPlace(C3DVector3 position, C3DVector2 parallax, bool swing, float phase) const;
  // count zeroed records of recordBytes each (at least a LevelStage) into the stage array.
  TResult AllocateLevelStages(uint32_t count, size_t recordBytes);
  // Whether a saved level state is one the level class plays in.
  virtual bool IsSavedState(int32_t state) const;
  // The level class's bytes after the base part of every stage and before the stage tails.
  virtual TResult ReadLevelAddition(CUtilsStream* stream) {
    (void)stream;
    return RESULT_OK;
  }
  // The level class's bytes of stage i; they follow the base part of every stage.
  virtual TResult ReadStageTail(CUtilsStream* stream, uint32_t stage) {
    (void)stream;
    (void)stage;
    return RESULT_OK;
  }
  // What the level class's readers allocated, freed while the stage records still stand.
  virtual void FreeLevelAdditions() {}

 private:
  // A byte of the current stage record set; false without one.
  bool StageFlag(uint8_t LevelStage::*field) const;
  TResult ReadLevelPart(CUtilsStream* stream);
  TResult ReadStage(CUtilsStream* stream, LevelStage* stage);
  // The stage records' lists and sounds and the links; the records themselves are the layered
  // description's.
  void FreeLevelDescription();
  void FreeStars();
  void ArmAmbientChannels();
  // Starts the stage's music with a full fade-in, forced on replay.
  void StartStageMusic(bool force);
  // A random value in [0, 1) of the world's generator.
  float RandomUnit();
  // Whether the hint gauge holds no more hints than make a star show.
  bool HintsAreShort() const;
  // The star on show of a level with stars, or null.
  StarRecord* StarOnShow();
  // The star on show when it sits on element, or null.
  const StarRecord* StarOnElement(int32_t element);
  // The star's mesh through the scene matrix at the star's place on element, turned by the
  // star's rotation.
  void PlaceStarMesh(C3DObject* mesh, const StarRecord& star, int32_t element, bool swing, float phase) const;

  size_t m_StageRecordBytes = sizeof(LevelStage);
  float m_StarHalfSize = 16.0f;
};
