#pragma once
// The hidden-object scene: a level whose stages are played in search modes. In each mode the
// player finds the elements of one kind, listed in the toolbar; modes follow each other along the
// links of the stage, a stage may end in a quiz, and the finished state leaves through arrows or
// links.
#include <cstdint>

#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/VossikStage.h"

class C3DObject;
class CFlashlight;
class CUtilsParametersBase;
class CScreenLayeredTooltipBase;
class CScreenLayeredTooltipInventory;

class CScreenLayeredLevelVossik : public CScreenLayeredLevelBase {
 public:
  CScreenLayeredLevelVossik(CWorldData* world, uint16_t index);
  // Frees the stage additions, the list records and the masks.
  ~CScreenLayeredLevelVossik() override;

  // The level base's, then the silhouette model's mesh.
  TResult Create() override;
  // Every stage addition, the level base's release, the silhouette model, list records and masks.
  TResult Release() override;
  void Update() override;
  void Render() override;
  // Handed to the flashlight in flashlight modes.
  TResult OnMouseDown(float x, float y) override;
  TResult OnMouseMove(float x, float y, C3DVector3* delta) override;
  TResult OnMouseUp(float x, float y) override;
  TResult OnClick(float x, float y) override;
  // The level base's models, then "%s_level_%d.sil.3dx" into the silhouette model.
  TResult LoadReleaseModel() override;
  TResult UnloadReleaseModel() override;
  TResult SaveState(CUtilsStream* stream) override;
  TResult LoadState(CUtilsStream* stream, int32_t version) override;
  TResult SaveCurrentState(CUtilsStream* stream) override;
  // The level base's, then the particles cleared, the markers made again and a quiz restarted.
  TResult LoadCurrentState(CUtilsStream* stream, int32_t version) override;
  // The level base's reader, then one scene part per stage and the level tail.
  TResult ReadReleaseData(CUtilsStream* stream) override;
  bool IsZoomLocked() override;
  bool CanPanCamera() override;
  bool PausesHintCharge() override;
  bool IsHintDisabled() override;
  void OnStageStart() override;
  TResult EnterStage(int32_t state) override;
  void LeaveStage() override;
  bool ShowElements(uint32_t key, uint32_t except) override;
  bool PinsBottom() override;
  TResult AllocateStages(uint32_t count) override;
  LayeredStage* GetStage(uint32_t i) override;
  int32_t GetHelpId() override;
  int32_t GetFirstHelpPage() override;
  int32_t GetLastHelpPage() override;
  bool IsHelpPageSkipped(int32_t page) override;
  TResult ShowHelpPage() override;
  void RenderHelp() override;
  bool StarsDisabled() override { return m_State == kLevelStateFinished; }
  void StartModeTimer(int32_t seconds) override;
  void OnTimeOver() override;
  // 3 while element fades run, else 0.
  int32_t CheckEnd() override;
  void BeforeLeaveLevel() override;
  void OnHintUsed() override;
  bool IsCameraDraggable() override;
  int32_t PickElement(float x, float y) override;
  TResult TestSilhouette(uint32_t element, float u, float v) override;
  // A search mode: its objects (and ghosts where the mode lets them be found) found at once,
  // handed to their panels, and the mode ended; the finished state: its ghosts and the item in
  // hand taken, and with Ctrl the only arrow followed.
  void DevSkip(bool ctrlHeld) override;
  // Only once the sway has run out.
  void DevRestartSway() override;
  // The code table's two letters, "??" for a state beyond it.
  const char* DevStateCode() override;

  // The mode machine.
  void EndMode(bool restart, const EndLinks& links);
  int32_t GetNextMode();
  // state entered, or along its next modes when it cannot be.
  void EnterWalk(int32_t state);
  void NegativeDone(uint32_t element);
  // parent kNoParent: the element itself.
  void OnObjectFound(uint32_t element, bool linked, uint32_t parent);
  int32_t UpdateFades();
  void RefreshMarkers();

  // RESULT_OK when the element's inventory panel took it as its selected item, marked with the
  // effect's pulse.
  TResult GiveToInventory(uint32_t element, uint8_t effect);
  // The scene's elements with their parallax, fades and animations.
  void DrawElements();

  // The quiz.
  void StartQuiz();
  int32_t UpdateQuiz();
  TResult DrawQuiz();
  TResult ApplyAnswer();

  // The timed-mode settings of level levelNumber (counted from 1) into the stages' modes.
  void ReadTimeKeys(CUtilsParametersBase* settings, int32_t levelNumber);
  // The links the current mode ends with; {-1, -1, 14} outside the search modes.
  EndLinks ModeLinks() const;

  // The current stage's scene record; null without one or while the stage records are another
  // class's.
  VossikStage* CurrentScene() const;
  VossikStage* SceneAt(uint32_t i) const;

  uint8_t m_QuizOrder[kAnswerCount] = {0, 1, 2, 3};
  uint8_t m_QuizSelected = kNoAnswer;
  uint8_t m_QuizSpare = 0;  // set when a quiz starts; nothing reads it
  int32_t m_NegativePending = -1;
  uint8_t m_RestartWait = 0;
  uint8_t m_NegativeWasVisible = 1;
  C3DObject* m_pSilhouetteModel = nullptr;
  ListRecord* m_pListRecords = nullptr;  // one per element
  float m_SwayTime = 0.0f;
  // Non-zero: a parallax scene, with the look switch in the toolbar.
  uint8_t m_Parallax = 0;
  uint8_t m_SwayDone = 0;
  SilhouetteMask* m_pSilhouettes = nullptr;
  uint8_t m_SilhouetteCount = 0;
  // The inventory panel holding the element picked up last; null when none.
  CScreenLayeredTooltipInventory* m_pPanelInUse = nullptr;
  int32_t m_PickedUp = -1;

 protected:
  bool IsSavedState(int32_t state) const override;
  TResult ReadStageTail(CUtilsStream* stream, uint32_t stage) override;

 private:
  void DevSkipMode();
  void DevSkipFinished(bool ctrlHeld);
  // Every panel whose task is not complete yet checks it: the end of a collection mode.
  void CheckPanelsComplete();
  // The mode record of the current search mode; null in the other states.
  const ModeRecord* CurrentMode() const;
  bool InFlashlightMode() const;
  // The world's flashlight in a flashlight mode, else null.
  CFlashlight* ModeFlashlight() const;
  // Drawn in the scene's element pass and a place for stars: not an effect, arrow, sound or
  // interface element.
  bool IsSceneElement(uint32_t element) const;
  // The toolbar shows the element's name or the name of one of its linked elements.
  bool IsNameShown(uint32_t element);
  // A visible element hides what lies behind it at (u, v): by a cover flag or its silhouette.
  bool Covers(uint32_t element, float u, float v);
  // The effect a ghost element is found with in this state, or -1 when it cannot be found.
  int32_t GhostEffect() const;
  // Removes the element's marker particle, if any.
  void RemoveMarker(uint32_t element);
  // Where an element's point is drawn: moved by the parallax offset or the intro sway.
  C3DVector3 ScenePlace(uint32_t element, C3DVector3 position) const;
  // An interface element in screen space, without animations, white, at its fade while it fades.
  void DrawInterfaceElement(uint32_t element, const C3DMatrix* matrix);
  void RenderDeveloperOverlay();
  uint32_t OverlayColor(uint32_t element);
  // The game string, its line breaks as line feeds, wrapped to width into out (kQuizTextUnits).
  void WrapQuizText(int32_t index, int32_t width, char16_t* out);
  // Help is off: option byte 0 of the profile set.
  bool HelpIsOff() const;
  // Page 4: the switch on and off, each under its part of the page's text.
  void RenderSwitchPage();
  // Page 6: the toolbar's buttons, the gauge and five cells, each with its line of the text.
  void RenderButtonsPage();
  // The help pictures of the panels of one type, open or closed.
  void RenderPanelItems(uint32_t type, bool open);

  static ModeRecord* ModeOf(VossikStage* stage, int32_t state);
  // Queued, with its shown byte set unless it repeats.
  void QueueMessage(StageMessage* message);
  // The mode's exit text, unless shown, none or the stage failed.
  void QueueExitText(ModeRecord* mode);
  // Active, not pending and not negative.
  bool IsCandidate(uint32_t element) const;
  uint8_t LinkFlag(const VossikStage& stage, uint32_t element) const;
  // The sound of the exit that leads to level, when the stage has one.
  void PlayExitSound(int32_t level);
  // The toolbar's list of search mode state: RESULT_FAILED without a candidate.
  TResult FillList(VossikStage* stage, int32_t state);
  // The element's position moved by its share of the camera's parallax offset.
  C3DVector3 ParallaxPosition(uint32_t element) const;
  void Burst(uint32_t element, uint8_t effect);
  // A found collection element's explosion from the scene element from to element to of panel.
  void FlyToPanel(uint32_t from, const CScreenLayeredTooltipBase& panel, uint32_t to, uint8_t effect);
  void ShowHintOn(uint32_t element);
  TResult ReadLevelTail(CUtilsStream* stream);
  void FreeStageAdditions();
  void FreeLevelTail();

  // Set once this class allocated the stage records, so that they hold its additions.
  bool m_OwnsSceneStages = false;
};
