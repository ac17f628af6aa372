// Entering and leaving a stage: its music, texts, action lists, ambient sounds and stars.
#include "ManagedWorld/ManagedWorld.h"
#include "Music/MusicManager.h"
#include "Pelago/Hint.h"
#include "Pelago/ParamActionList.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// The order the lists run in on entry and on leaving, by their file positions.
constexpr size_t kEntryRunOrder[kEntryListCount] = {kEntryLockTooltips, kEntryUnlockTooltips, kEntryShow,
                                                    kEntryHide,         kEntryLock,           kEntryUnlock};
constexpr size_t kExitRunOrder[kExitListCount] = {kExitLockTooltips, kExitUnlockTooltips, kExitShow, kExitHide,
                                                  kExitLock,         kExitUnlock,         kExitUnlockParams};

// A null slot is a list the stage does not have and is skipped. The values in order index lists
// directly, so the order table must have count entries that all fall inside the list array.
void RunLists(CParamActionList* const* lists, const size_t* order, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (CParamActionList* list = lists[order[i]]) list->Execute(kNoActionArgument);
  }
}

}  // namespace

// Readies the sounds the stage can need while it is played. linkSounds may be null, otherwise it
// holds one entry for each of the level's m_LinkCount links. UpdateAmbientSounds calls ReadySound
// again with the same arguments to get the object it plays.
void CScreenLayeredLevelBase::OnStageStart() {
  const LevelStage* stage = CurrentStageRecord();
  if (stage == nullptr || IsReplaying()) return;
  if (stage->timeOverSound != kNoSound) ReadySound(stage->timeOverSound, 0);
  for (const AmbientSoundRecord& ambient : stage->ambient) ReadySound(ambient.sound, ambient.loop);
  for (uint32_t i = 0; stage->linkSounds != nullptr && i < m_LinkCount; ++i) ReadySound(stage->linkSounds[i], 0);
}

// EnterStage passes force as true only in a replay, and LoadCurrentState passes false. Without a
// stage, an audio module or a music manager nothing is touched.
void CScreenLayeredLevelBase::StartStageMusic(bool force) {
  const LevelStage* stage = CurrentStageRecord();
  CManagedWorld* managed = ManagedWorld();
  if (stage == nullptr || AudioOf(m_pWorld) == nullptr || managed == nullptr || managed->m_pMusicManager == nullptr) {
    return;
  }
  CMusicManager* music = managed->m_pMusicManager;
  music->m_fadeIn = 1;
  music->m_fadeLevel = 1.0f;
  char16_t name[kStageNameBytes];
  // A name that does not convert starts no new music, yet the volume below is still set.
  if (StringToWide(stage->musicName, name, kStageNameBytes)) music->PlayMusic(name, force ? 1 : 0);
  music->SetVolume(-1.0f, 1);
}

// Draws a fresh delay for each channel and clears its done mark, so that UpdateAmbientSounds can
// fire it again. With a range of 10 to 30 and a draw of 0.5 the delay is 10 + 0.5 * 20 = 20; equal
// bounds give exactly that bound.
void CScreenLayeredLevelBase::ArmAmbientChannels() {
  LevelStage* stage = CurrentStageRecord();
  if (stage == nullptr) return;
  for (size_t i = 0; i < kAmbientChannels; ++i) {
    AmbientSoundRecord& ambient = stage->ambient[i];
    m_AmbientTimers[i].elapsed = 0.0f;
    m_AmbientTimers[i].delay = ambient.minDelay + RandomUnit() * (ambient.maxDelay - ambient.minDelay);
    ambient.done = 0;
  }
}

// Runs in a fixed order: music, entry message, entry lists, ambient timers, stars, hint. A replay
// gets only the music, the timers and the cleared particles, so it neither changes the message
// marks nor runs a list.
TResult CScreenLayeredLevelBase::EnterStage(int32_t mode) {
  LevelStage* stage = CurrentStageRecord();
  if (stage == nullptr) return RESULT_FAILED;
  const bool replaying = IsReplaying();
  StartStageMusic(replaying);
  if (mode == kLevelStatePlaying && !replaying) {
    // A text of -1 means the stage has no entry message.
    if (stage->entry.shown == 0 && stage->entry.text != -1) {
      PushText(stage->entry.text);
      // A repeating message keeps shown at 0 and is pushed at every such entry; any other is
      // marked 1 and stays silent from then on, also after a load, since shown is saved.
      stage->entry.shown = stage->entry.repeat == 0 ? 1 : 0;
    }
    // The objective goes to the world here once it shows objectives.
    // The panels that are not done check their completion after the lists once they can.
    RunLists(stage->entryLists, kEntryRunOrder, kEntryListCount);
  }
  ArmAmbientChannels();
  CPelagoWorld* world = PelagoWorld();
  CHint* hint = world != nullptr ? world->m_pHint : nullptr;
  if (mode == kLevelStatePlaying && !replaying) {
    // Without the star picture there is no star to show.
    if (!StarsDisabled() && world != nullptr && world->m_pStars != nullptr) {
      // kNoStar is what LeaveStage and LoadState leave behind, so the stars get new places here.
      // When hints are not short, none is picked and the value stays kNoStar until a later pick.
      if (m_CurrentStar == kNoStar) PlaceStars();
      if (HintsAreShort()) PickNextStar();
    } else if (StarsDisabled() && hint != nullptr && hint->GetCount() == 0) {
      // With stars off, a player who enters with no hints is given one.
      hint->AddHints(1);
    }
  }
  if (!replaying && hint != nullptr) hint->SetEnabled(UsesHints() ? 1 : 0);
  if (world != nullptr && world->m_pParticules != nullptr) world->m_pParticules->ClearAll();
  return RESULT_OK;
}

// A failed stage skips its exit lists, but its timers, fades and element flags are still tidied.
// The lists run before the element loop, so whatever they change in the elements is settled there
// too.
void CScreenLayeredLevelBase::LeaveStage() {
  LevelStage* stage = CurrentStageRecord();
  if (stage != nullptr && m_StageFailed == 0) {
    RunLists(stage->exitLists, kExitRunOrder, kExitListCount);
  }
  ArmAmbientChannels();
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    ScreenElement& element = m_pElements[i];
    SettleFade(&element);
    if (element.key == kElementKeyLeaveStage && (element.flags & kElementPendingToggle) != 0) {
      // The toggle waiting on the element is carried out at once: it becomes active, the pending
      // bit goes, and the exclusive or flips visibility, so a visible element ends hidden and a
      // hidden one visible.
      element.flags = ((element.flags | kElementActive) & ~kElementPendingToggle) ^ kElementVisible;
    }
    element.flags &= ~(kElementNegative | kElementInterface);
  }
  m_CurrentStar = kNoStar;
}

void CScreenLayeredLevelBase::UpdateAmbientSounds() {
  LevelStage* stage = CurrentStageRecord();
  if (stage == nullptr || IsReplaying() || AudioOf(m_pWorld) == nullptr) return;
  for (size_t i = 0; i < kAmbientChannels; ++i) {
    AmbientSoundRecord& ambient = stage->ambient[i];
    AmbientTimer& timer = m_AmbientTimers[i];
    if (ambient.done != 0 || ambient.sound == kNoSound) continue;
    timer.elapsed = static_cast<float>(timer.elapsed + m_pWorld->timeFactor);
    // Written as a negation so that a delay that is not a number never fires. An elapsed time
    // equal to the delay waits for one more update.
    if (!(timer.elapsed > timer.delay)) continue;
    CAudioObject* sound = ReadySound(ambient.sound, ambient.loop);
    if (sound != nullptr && SoundsAudible() && !sound->IsPlaying()) sound->Play();
    // A looped sound or a fixed delay fires once per arming. Bounds of 5 and 5 play once after 5,
    // while 5 and 9 keep repeating with a new delay each time. The channel counts as fired even if
    // the sound was missing or inaudible.
    if (ambient.loop != 0 || ambient.minDelay == ambient.maxDelay) ambient.done = 1;
    timer.delay = ambient.minDelay + RandomUnit() * (ambient.maxDelay - ambient.minDelay);
    timer.elapsed = 0.0f;
  }
}

// Puts only looped channels that have already fired back to waiting. Their delay becomes 0, so the
// next update that adds any time starts the loop again; sounds that fired once without looping
// stay done.
void CScreenLayeredLevelBase::ResetAmbientSounds() {
  LevelStage* stage = CurrentStageRecord();
  if (stage == nullptr) return;
  for (size_t i = 0; i < kAmbientChannels; ++i) {
    AmbientSoundRecord& ambient = stage->ambient[i];
    if (ambient.done == 0 || ambient.loop == 0) continue;
    m_AmbientTimers[i] = AmbientTimer{0.0f, 0.0f};
    ambient.done = 0;
  }
}
