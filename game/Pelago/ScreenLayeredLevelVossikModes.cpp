// The scene's mode machine: entering a stage or a mode, following a mode's links, the per-frame
// end test with the negative blink, restarts, the mode timer, time over and leaving.
#include <cstring>

#include "Pelago/Flashlight.h"
#include "Pelago/GameData.h"
#include "Pelago/ParamActionList.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "Pelago/Toolbar.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsLog.h"

namespace {

constexpr uint8_t kNoLog = 0;
// The arrows and the sound elements never fade with the found objects.
constexpr uint32_t kUnfadedKinds = 1u << kKindArrow | 1u << kKindSound;
// EnterStage starts m_SwayTime at 1 and UpdateFades takes timeFactor times this from it, so at a
// timeFactor of 1 the sway lasts about 40 calls. OnClick swallows clicks until it is over.
constexpr float kSwayFall = 0.025f;

// A null list is a stage or mode without actions, so callers pass their pointers untested.
void RunList(CParamActionList* list) {
  if (list != nullptr) list->Execute(kNoActionArgument);
}

// Shifting by a negative count or by 32 and more is undefined, so such states get no bit, and
// EnterWalk's test can't see them as tried.
uint32_t StateBit(int32_t state) { return state >= 0 && state < 32 ? 1u << state : 0; }

}  // namespace

// Guards the index into modes: a null result covers both a missing stage and a state that is no
// search mode, so callers test the pointer and not the state.
ModeRecord* CScreenLayeredLevelVossik::ModeOf(VossikStage* stage, int32_t state) {
  return stage != nullptr && IsSearchMode(state) ? &stage->modes[state] : nullptr;
}

EndLinks CScreenLayeredLevelVossik::ModeLinks() const {
  const ModeRecord* mode = ModeOf(CurrentScene(), m_State);
  return mode != nullptr ? mode->links : EndLinks{-1, -1, kLevelStatePlaying};
}

// A repeating message keeps shown at 0 and so passes its callers' shown test again; any other is
// marked and held back next time. NegativeDone and OnTimeOver don't test shown, so their texts
// come on each call.
void CScreenLayeredLevelVossik::QueueMessage(StageMessage* message) {
  PushText(message->text);
  message->shown = message->repeat == 0 ? 1 : 0;
}

// m_StageFailed withholds the text after a negative object ended the mode; EnterStage clears that
// flag only after it has called this for the mode being left.
void CScreenLayeredLevelVossik::QueueExitText(ModeRecord* mode) {
  if (mode != nullptr && mode->exitText.shown == 0 && mode->exitText.text != -1 && m_StageFailed == 0) {
    QueueMessage(&mode->exitText);
  }
}

// FillList and StartModeTimer both count on this test: an inactive, half-toggled or negative
// element is neither listed nor paid for with seconds.
bool CScreenLayeredLevelVossik::IsCandidate(uint32_t element) const {
  const uint32_t flags = m_pElements[element].flags;
  return (flags & kElementActive) != 0 && (flags & (kElementPendingToggle | kElementNegative)) == 0;
}

uint8_t CScreenLayeredLevelVossik::LinkFlag(const VossikStage& stage, uint32_t element) const {
  // A stage without link records has none set.
  return stage.entries != nullptr ? stage.entries[element].entryFlag : 0;
}

bool CScreenLayeredLevelVossik::PausesHintCharge() {
  CPelagoWorld* world = PelagoWorld();
  const CToolbar* toolbar = world != nullptr ? world->m_pToolbar : nullptr;
  return HidesToolbarSide() || toolbar == nullptr || toolbar->EntryCount() == 0;
}

// The finished state refuses hints even when the toolbar still has entries.
bool CScreenLayeredLevelVossik::IsHintDisabled() { return PausesHintCharge() || m_State == kLevelStateFinished; }

void CScreenLayeredLevelVossik::OnStageStart() {
  CScreenLayeredLevelBase::OnStageStart();
  const VossikStage* stage = CurrentScene();
  if (stage == nullptr || IsReplaying()) return;
  for (const AnswerRecord& answer : stage->answers) {
    for (const AnswerBranch& branch : answer.branches) ReadySound(branch.sound, 0);
  }
  for (uint32_t m = 0; m < kModeCount; ++m) {
    ReadySound(stage->foundSounds[m], 0);
    ReadySound(stage->doneSounds[m], 0);
  }
  ReadySound(stage->ghostSound, 0);
}

// Enters a stage's first mode (kLevelStatePlaying) or the given state. A failure is the signal for
// EnterWalk to try another state; when it comes from an empty list or a missing question, m_State
// already names the state that failed, and the walk goes on from that one's links.
TResult CScreenLayeredLevelVossik::EnterStage(int32_t target) {
  VossikStage* stage = CurrentScene();
  if (stage == nullptr) return CScreenLayeredLevelBase::EnterStage(target);
  CPelagoWorld* world = PelagoWorld();
  CToolbar* toolbar = world != nullptr ? world->m_pToolbar : nullptr;
  // Undoes the toolbar mode 1 that FillList sets for modes with their own element list.
  if (toolbar != nullptr && Succeeded(toolbar->SetMode(0))) world->ResetCamera();
  if (Failed(CScreenLayeredLevelBase::EnterStage(target))) return RESULT_FAILED;
  // A blink belongs to the mode it began in. Dropping its index here keeps CheckEnd from finishing
  // it in the new mode.
  m_NegativePending = -1;
  m_NegativeWasVisible = 1;
  m_pPanelInUse = nullptr;
  m_PickedUp = -1;
  // One byte for each element.
  if (stage->markerDone != nullptr) memset(stage->markerDone, 0, m_ElementCount);
  if (target == kLevelStatePlaying) {
    // The stage's first mode: the mode left behind gives no exit text and runs no lists.
    RunList(stage->negativeList);
    RunList(stage->interfaceList);
    // From here m_State holds the real mode while target still says kLevelStatePlaying; the camera
    // and sway tests below rely on that difference.
    m_State = stage->firstMode;
  } else {
    const ModeRecord* entered = ModeOf(stage, target);
    if (entered != nullptr && entered->flashlight != 0 && world != nullptr && world->m_pFlashlight != nullptr) {
      world->m_pFlashlight->Reset();
    }
    // m_State must still name the mode being left, so it is overwritten only after that mode's
    // text and lists are done.
    if (ModeRecord* left = ModeOf(stage, m_State)) {
      QueueExitText(left);
      RunList(left->lockPanels);
      RunList(left->unlockPanels);
    }
    m_State = target;
  }
  if (world != nullptr && world->m_pTimer != nullptr) world->m_pTimer->Hide();
  ModeRecord* mode = ModeOf(stage, m_State);
  if (mode != nullptr) {
    // StartModeTimer counts the objects of m_State, so the new state has to be set by now. With -1
    // no timer is started here, and the old one stays hidden.
    if (mode->extraSeconds != -1) StartModeTimer(mode->extraSeconds);
    if (world != nullptr) world->SetObjective(mode->objective);
    if (mode->entryText.shown == 0 && mode->entryText.text != -1) QueueMessage(&mode->entryText);
  }
  if (toolbar != nullptr) {
    // FillList only adds entries, so the old ones must go first. The quiz and finished states
    // return before it and keep the list empty.
    toolbar->Clear();
    toolbar->m_MaximumShown = static_cast<int32_t>(stage->shownMaximum);
    toolbar->m_SpeedMultiplier = stage->stageScalar;
  }
  RefreshMarkers();
  // Cleared only now, because the exit text of the mode left was judged by it.
  m_StageFailed = 0;
  for (uint32_t i = 0; world != nullptr && i < world->m_TooltipCount; ++i) {
    CScreenLayeredTooltipBase* panel = world->m_ppTooltips[i];
    if (panel != nullptr && panel->m_TypeCode == kScreenTypeTooltipInventory) panel->Close();
  }
  if (m_State == kLevelStateQuiz) {
    if (stage->question == -1) return RESULT_FAILED;
    if (world != nullptr) world->MoveCameraToTopRight();
    m_AppearProgress = 0.0f;
    StartQuiz();
    return RESULT_OK;
  }
  if (m_State == kLevelStateFinished) {
    if (target != kLevelStatePlaying && world != nullptr) world->MoveCameraToBottomRight();
    return RESULT_OK;
  }
  // The sway comes once: m_SwayDone is set on each pass through here, even when no sway began, so
  // entering another mode first uses it up.
  m_SwayTime = m_Parallax != 0 && m_SwayDone == 0 && target == kLevelStatePlaying ? 1.0f : 0.0f;
  m_SwayDone = 1;
  return mode != nullptr ? FillList(stage, m_State) : RESULT_FAILED;
}

int32_t CScreenLayeredLevelVossik::GetNextMode() {
  const ModeRecord* mode = ModeOf(CurrentScene(), m_State);
  return mode != nullptr ? mode->links.nextMode : kLevelStateFinished;
}

// Tries a state and then follows the next-mode links until one can be entered. With modes 0 and 1
// both empty and naming each other, tried goes from 1 to 3, mode 0 comes up again, and the stage
// goes to kLevelStateFinished.
void CScreenLayeredLevelVossik::EnterWalk(int32_t state) {
  const VossikStage* stage = CurrentScene();
  // Modes without candidates may name each other: each state is tried once, then the stage ends.
  uint32_t tried = 0;
  for (int32_t target = state;;) {
    // kLevelStatePlaying stands for the first mode; without this translation that mode could be
    // tried twice under two numbers.
    const int32_t reached = target == kLevelStatePlaying && stage != nullptr ? stage->firstMode : target;
    if ((tried & StateBit(reached)) != 0) {
      LogPrint(m_pWorld->logPath, kNoLog,
               u"# CScreenLayeredLevelVossik::EnterWalk level %d: mode %d reached again, the stage ends\n",
               static_cast<int32_t>(m_Index), reached);
      EnterStage(kLevelStateFinished);
      return;
    }
    tried |= StateBit(reached);
    if (Succeeded(EnterStage(target))) return;
    target = GetNextMode();
  }
}

// The order decides: a restart wins over everything, then a level link, then a stage link, then
// the next mode. That last case asks GetNextMode about the current mode and doesn't read
// links.nextMode.
void CScreenLayeredLevelVossik::EndMode(bool restart, const EndLinks& links) {
  if (restart) {
    EnterWalk(kLevelStatePlaying);
    return;
  }
  CPelagoWorld* world = PelagoWorld();
  VossikStage* stage = CurrentScene();
  if (links.levelLink != -1) {
    PlayExitSound(links.levelLink);
    ModeRecord* mode = ModeOf(stage, m_State);
    QueueExitText(mode);
    if (world != nullptr && world->m_pTimer != nullptr) world->m_pTimer->Hide();
    if (mode != nullptr && mode->extraSeconds != -1) StartModeTimer(mode->extraSeconds);
    // A level that can't be requested must not hold the player in a finished scene, so the level
    // is left instead.
    if (world == nullptr || Failed(world->RequestLevel(links.levelLink))) ExitLevel();
    return;
  }
  if (links.stageLink != -1) {
    if (world != nullptr) world->RequestStage(links.stageLink);
    return;
  }
  EnterWalk(GetNextMode());
}

// linkSounds runs parallel to m_pLinks: the index of the first link to the level is also the index
// of its sound. No match plays nothing.
void CScreenLayeredLevelVossik::PlayExitSound(int32_t level) {
  const VossikStage* stage = CurrentScene();
  if (stage == nullptr || stage->linkSounds == nullptr || AudioOf(m_pWorld) == nullptr) return;
  for (uint32_t i = 0; i < m_LinkCount; ++i) {
    if (static_cast<int32_t>(m_pLinks[i].level) == level) {
      PlaySound(stage->linkSounds[i]);
      return;
    }
  }
}

// Steps the fades first, then tests for the end of the mode, then moves the blink on. A result of
// 3 means that UpdateFades still touched an element in this call.
int32_t CScreenLayeredLevelVossik::CheckEnd() {
  VossikStage* stage = CurrentScene();
  if (stage == nullptr) return CScreenLayeredLevelBase::CheckEnd();
  int32_t result = 0;
  if (IsSearchMode(m_State) || m_State == kLevelStateFinished) {
    result = UpdateFades();
  } else if (m_State == kLevelStateQuiz) {
    UpdateQuiz();
  }
  CPelagoWorld* world = PelagoWorld();
  CToolbar* toolbar = world != nullptr ? world->m_pToolbar : nullptr;
  ModeRecord* mode = ModeOf(stage, m_State);
  // A blink that the end of the mode cut short would leave its object pending for ever.
  const bool blinking = m_NegativePending != -1;
  if (world != nullptr && toolbar != nullptr && !blinking && world->m_LevelEndCode == 0 &&
      world->m_PanelEndCode == 0) {
    // The end of a mode waits for the fades to rest, except when the mode links to another stage:
    // then a result of 3 passes too, once the list is done.
    const bool passes =
        result == 0 || (mode != nullptr && result == 3 && toolbar->IsListDone(false) && mode->links.stageLink != -1);
    if (passes && mode != nullptr && toolbar->IsListDone(false) && m_TimeOver == 0) {
      // Read before EndMode, which may change m_State.
      const bool collection = m_State == kStateCollection;
      EndMode(false, mode->links);
      if (collection) CheckPanelsComplete();
    }
  }
  // OnClick swallows clicks while this is set, so after a negative object the scene takes input
  // again only when the elements shown anew have finished fading.
  if (result != 3) m_RestartWait = 0;
  // Waiting for the fades to rest lets each half of the blink complete. For an object visible at
  // first, the rest after fading out finds a difference and toggles it again; the next rest finds
  // none and ends the blink.
  if (m_NegativePending >= 0 && static_cast<uint32_t>(m_NegativePending) < m_ElementCount && result != 3) {
    const uint32_t element = static_cast<uint32_t>(m_NegativePending);
    ScreenElement& negative = m_pElements[element];
    const bool visible = (negative.flags & kElementVisible) != 0;
    // The blink: out and back in when it was visible, in and back out when it was not.
    if (visible != (m_NegativeWasVisible != 0)) {
      StartToggleFade(&negative);
      return result;
    }
    negative.flags = (negative.flags | kElementActive) & ~kElementPendingToggle;
    // Settled before NegativeDone, which may enter another mode.
    m_NegativePending = -1;
    NegativeDone(element);
  }
  return result;
}

void CScreenLayeredLevelVossik::CheckPanelsComplete() {
  CPelagoWorld* world = PelagoWorld();
  for (uint32_t i = 0; world != nullptr && i < world->m_TooltipCount; ++i) {
    CScreenLayeredTooltipBase* panel = world->m_ppTooltips[i];
    if (panel != nullptr && panel->m_Done == 0) panel->CheckComplete();
  }
}

// Applies the stage's outcome for a negative object, with the level link before the stage link
// before the mode. Nothing happens when the toolbar reports its list done.
void CScreenLayeredLevelVossik::NegativeDone(uint32_t element) {
  VossikStage* stage = CurrentScene();
  CPelagoWorld* world = PelagoWorld();
  if (stage == nullptr || world == nullptr || (world->m_pToolbar != nullptr && world->m_pToolbar->IsListDone(true))) {
    return;
  }
  if (stage->negativeText.text != -1) QueueMessage(&stage->negativeText);
  // Set before the outcome is followed, so that the exit and leave texts on the way are withheld.
  m_StageFailed = 1;
  const EndLinks& outcome = stage->negativeOutcome;
  if (outcome.levelLink != -1) {
    if (Failed(world->RequestLevel(outcome.levelLink))) ExitLevel();
  } else if (outcome.stageLink != -1) {
    world->RequestStage(outcome.stageLink);
    // Only a restart of the same stage shows the elements again. The clicked element is passed as
    // the exception, and clicks wait only if something changed.
    if (outcome.stageLink == m_CurrentStage) m_RestartWait = ShowElements(static_cast<uint32_t>(m_State), element) ? 1 : 0;
  } else if (outcome.nextMode == kLevelStatePlaying) {
    // Here kLevelStatePlaying means the current mode once more and not the stage's first one,
    // hence EnterStage with m_State. The elements come back first, because the list is filled from
    // the candidates.
    m_RestartWait = ShowElements(static_cast<uint32_t>(m_State), element) ? 1 : 0;
    EnterStage(m_State);
  } else {
    EnterWalk(outcome.nextMode);
  }
}

// After the base has shown its elements, carries the change over to their dependents. An element
// counts as changed when its flags differ from the snapshot and its fade is still under way.
bool CScreenLayeredLevelVossik::ShowElements(uint32_t key, uint32_t except) {
  bool changed = CScreenLayeredLevelBase::ShowElements(key, except);
  const VossikStage* stage = CurrentScene();
  if (stage == nullptr || stage->dependents == nullptr || m_pFlagsSnapshot == nullptr) return changed;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    const ScreenElement& element = m_pElements[i];
    const bool fading = ((element.flags & kElementFadingIn) != 0 && element.fade < 1.0f) ||
                        ((element.flags & kElementFadingOut) != 0 && element.fade > 0.0f);
    if (i == except || element.flags == m_pFlagsSnapshot[i] || !fading) continue;
    const DependentsRecord& dependents = stage->dependents[i];
    for (uint16_t d = 0; d < dependents.count; ++d) {
      const uint32_t e = dependents.elements[d];
      // Several elements may share a dependent, and a second toggle would undo the first. Starting
      // from 0, the first element toggles it and leaves 1; the second only raises the counter to
      // 2.
      if (stage->dependentsCounters[e] == 0) {
        StartToggleFade(&m_pElements[e]);
        changed = true;
      }
      ++stage->dependentsCounters[e];
    }
  }
  return changed;
}

int32_t CScreenLayeredLevelVossik::UpdateFades() {
  const CGameData* game = GetGameData(m_pWorld);
  const bool touched = StepElementFades(game != nullptr ? game->ObjectsFadeOutSpeed : 0.0f, kUnfadedKinds);
  if (m_Parallax != 0 && m_SwayTime > 0.0f) {
    m_SwayTime = static_cast<float>(m_SwayTime - m_pWorld->timeFactor * kSwayFall);
    if (m_SwayTime < 0.0f) m_SwayTime = 0.0f;
  }
  return touched ? 3 : 0;
}

// Adds time for each candidate of the mode to its base seconds: 60 seconds and 10 objects at 5
// each start the timer at 110. Without candidates the scene starts none of its own.
void CScreenLayeredLevelVossik::StartModeTimer(int32_t seconds) {
  CScreenLayeredLevelBase::StartModeTimer(seconds);
  const CGameData* game = GetGameData(m_pWorld);
  CPelagoWorld* world = PelagoWorld();
  if (!IsSearchMode(m_State) || game == nullptr || world == nullptr || world->m_pTimer == nullptr) return;
  // Indexed by m_State, so the order must follow the numbering of the search modes.
  const int32_t perObject[kModeCount] = {game->SecondsPerExtraObject, game->SecondsPerHiddenObject,
                                         game->SecondsPerCollectionObject, game->SecondsPerBonusObject};
  int32_t count = 0;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    if (m_pElements[i].key == static_cast<uint32_t>(m_State) && IsCandidate(i)) ++count;
  }
  if (count > 0) world->m_pTimer->Start(seconds + count * perObject[m_State]);
}

void CScreenLayeredLevelVossik::OnTimeOver() {
  CScreenLayeredLevelBase::OnTimeOver();
  LevelStage* stage = CurrentStageRecord();
  if (stage == nullptr) return;
  if (stage->timeOver.text != -1) QueueMessage(&stage->timeOver);
  PlaySound(stage->timeOverSound);
}

// A failed stage or a text already shown skips only the message; the objective is set in either
// case. The quiz state does neither.
void CScreenLayeredLevelVossik::BeforeLeaveLevel() {
  LevelStage* stage = CurrentStageRecord();
  CPelagoWorld* world = PelagoWorld();
  if (stage == nullptr || m_State == kLevelStateQuiz) return;
  if (stage->leave.shown == 0 && stage->leave.text != -1 && m_StageFailed == 0) QueueMessage(&stage->leave);
  if (world != nullptr) world->SetObjective(stage->extra);
}

void CScreenLayeredLevelVossik::LeaveStage() {
  CScreenLayeredLevelBase::LeaveStage();
  const VossikStage* stage = CurrentScene();
  if (stage == nullptr || AudioOf(m_pWorld) == nullptr) return;
  // Without an answer chosen there is no branch to follow.
  if (m_State == kLevelStateQuiz && m_QuizSelected < kAnswerCount) {
    // The chosen answer, right or wrong, selects the branch whose level link names the exit sound.
    const AnswerRecord& answer = stage->answers[m_QuizSelected];
    PlayExitSound(answer.branches[answer.correct != 0 ? kBranchRight : kBranchWrong].levelLink);
  }
  for (uint32_t m = 0; m < kModeCount; ++m) {
    ReadySound(stage->foundSounds[m], 0);
    ReadySound(stage->doneSounds[m], 0);
  }
}
