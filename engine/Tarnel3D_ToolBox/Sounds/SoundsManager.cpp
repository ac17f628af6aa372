/*
 * Keeps a numbered list of sound objects whose data is loaded on demand and unloaded by a two-step
 * sweep. OnRawSounds reads the names through the string table reader and pairs them with empty
 * objects of the audio module, so it has to succeed before an index is of use. AddSound brings an
 * entry to in use, and ReleaseIdleSounds moves it one step back per call. Volume changes reach
 * idle entries, while an entry in use keeps what AddSound gave it.
 */
#include "Sounds/SoundsManager.h"

#include "Strings/StringTableFile.h"
#include "Tarnel3D/AudioEngine.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "platform/file/DataName.h"

namespace {

// The list's offsets are always 2 bytes wide.
constexpr int32_t kSoundListOffsetWidth = 2;
// Entries are made plain (not streamed, no 3D), not looping until asked.
constexpr uint32_t kListSoundKind = 0x1;

}  // namespace

CSoundsManager::CSoundsManager(CWorldData* world, CRawStreamSource* source) : m_pWorld(world), m_pSource(source) {}

// Frees the list's memory alone; the sound objects go back to the audio module through Release,
// which has to run earlier for that.
CSoundsManager::~CSoundsManager() { FreeList(); }

TResult CSoundsManager::Load() { return RESULT_OK; }

// FreeList comes last because stopping and deleting both walk m_pEntries. A second call finds a
// count of 0 and has nothing to stop or delete.
TResult CSoundsManager::Release() {
  for (uint16_t i = 0; i < m_count && m_pEntries != nullptr; ++i) {
    if (m_pEntries[i].sound != nullptr) m_pEntries[i].sound->Stop();
  }
  DeleteSounds();
  FreeList();
  return RESULT_OK;
}

void CSoundsManager::DeleteSounds() {
  CAudioEngine* audio = AudioOf(m_pWorld);
  if (audio == nullptr || m_pEntries == nullptr) return;
  for (uint16_t i = 0; i < m_count; ++i) {
    if (m_pEntries[i].sound != nullptr) audio->DeleteAudioObject(m_pEntries[i].sound);
    // The cleared pointer keeps a repeated call from handing the same object back twice.
    m_pEntries[i].sound = nullptr;
  }
}

void CSoundsManager::FreeList() {
  MemoryFree(m_pEntries, __FILE__, __LINE__);
  MemoryFree(m_pNames, __FILE__, __LINE__);
  MemoryFree(m_pNameOffsets, __FILE__, __LINE__);
  m_pEntries = nullptr;
  m_pNames = nullptr;
  m_pNameOffsets = nullptr;
  m_count = 0;
}

TResult CSoundsManager::OnRawSounds(const char16_t* folder) {
  CWorldData* world = m_pWorld;
  if (folder == nullptr) return RESULT_FAILED;
  // Embedded and archive sources are asked for the name without the data folder; other kinds get
  // dataPath in front.
  const int32_t kind = m_pSource->GetRawSourceKind();
  const int written = kind == kSourceAddress || kind == kSourcePacker
                          ? StringPrintf(world->workName, kWorldTextUnits, u"%s%s", folder, kSoundListName)
                          : StringPrintf(world->workName, kWorldTextUnits, u"%s%s%s", world->dataPath, folder,
                                         kSoundListName);
  // A cut name could open another file: it counts as missing.
  CUtilsStream* stream = written >= 0 ? m_pSource->OpenRawStream(world->workName, kRawOpenAny) : nullptr;
  if (stream == nullptr) {
    LogPrint(world->logPath, 0, u"# CSoundsManager::OnRawSounds failed! \"%s\" is missing !!!\n",
             world->workName);
    return RESULT_FAILED;
  }
  StringTableFile table{};
  // With false an empty list is still checked as a table, and it then succeeds with no entries.
  // The table holds its own copies, so the stream can go at once.
  TResult result = ReadStringTableFile(stream, false, &table);
  stream->Close();
  delete stream;
  if (Succeeded(result) && table.width != kSoundListOffsetWidth) result = RESULT_FAILED;
  if (Failed(result)) {
    FreeStringTableFile(&table);
    return RESULT_FAILED;
  }

  // Only the low 16 bits of the file's count become entries.
  const uint16_t count = static_cast<uint16_t>(table.count);
  // Stays null for a count of 0, and the swap below then installs an empty list. A file count of
  // 65537 gives 1 entry.
  SoundEntry* entries = nullptr;
  if (count > 0) {
    entries = static_cast<SoundEntry*>(MemoryCalloc(count, sizeof(SoundEntry), __FILE__, __LINE__));
    if (entries == nullptr) {
      FreeStringTableFile(&table);
      return RESULT_FAILED;
    }
  }
  CAudioEngine* audio = AudioOf(world);
  for (uint16_t i = 0; i < count; ++i) {
    entries[i].state = kSoundNotLoaded;
    // Without an audio module the first entry already fails, so a non-empty list is refused; the
    // clean-up loop then has no round and never touches the null audio.
    entries[i].sound = audio != nullptr ? audio->CreateAudioObject(kListSoundKind, 0) : nullptr;
    if (entries[i].sound == nullptr) {
      // The list stays as it was: the objects made for this one go back to the module.
      for (uint16_t made = 0; made < i; ++made) audio->DeleteAudioObject(entries[made].sound);
      MemoryFree(entries, __FILE__, __LINE__);
      FreeStringTableFile(&table);
      return RESULT_FAILED;
    }
  }

  // Nothing can fail from here on. The old objects are handed back while m_pEntries still names
  // them, and the table's two blocks change owner, so the table is not freed.
  DeleteSounds();
  FreeList();
  m_pEntries = entries;
  m_pNames = table.text;
  m_pNameOffsets = table.offsets;
  m_count = count;
  return RESULT_OK;
}

TResult CSoundsManager::AddSound(uint16_t index, uint8_t loop) {
  CWorldData* world = m_pWorld;
  if (AudioOf(world) == nullptr) return RESULT_FAILED;
  if (index >= m_count) {
    LogPrint(world->logPath, 1, u"# CSoundsManager::AddSound failed! invalid index !!!\n");
    return RESULT_FAILED;
  }
  SoundEntry& entry = m_pEntries[index];
  CAudioObject* sound = entry.sound;
  // An idle entry still holds its data, so no file is read and just a differing loop setting is
  // changed. An entry already in use takes neither branch: its loop setting stays and it gets the
  // volume again.
  if (entry.state == kSoundIdle) {
    if (sound->IsLooping() != (loop != 0)) sound->SetLooping(loop != 0);
  } else if (entry.state == kSoundNotLoaded) {
    const char16_t* name = m_pNames + m_pNameOffsets[index];
    char16_t path[kWorldTextUnits];
    // A cut path, or a name reaching outside the data folder, could load another file: it counts
    // as missing.
    const bool usable =
        StringPrintf(path, kWorldTextUnits, u"%s%s", world->dataPath, name) >= 0 && platform::IsSafeDataName(name);
    sound->SetLooping(loop != 0);
    // The usable test comes first, so a rejected path is never opened. After a failure the entry
    // keeps its emptied object, and a later call can try the load again.
    if (!usable || Failed(sound->LoadFromFile(path, 0))) {
      LogPrint(world->logPath, 1, u"# CSoundsManager::AddSound failed! \"%s\" is missing !!!\n", path);
      entry.state = kSoundNotLoaded;
      sound->Stop();
      sound->Release();
      return RESULT_FAILED;
    }
    // A streamed sound is started here, unless the stored volume is 0; other kinds wait for the
    // caller's Play.
    if ((sound->GetKindFlags() & kSoundKindStreamed) != 0 && m_volume != 0.0f) sound->Play();
  }
  sound->SetVolume(m_volume);
  entry.state = kSoundInUse;
  return RESULT_OK;
}

// The object may hold no data yet: a successful AddSound for the same index has to come before
// playing it.
CAudioObject* CSoundsManager::GetSound(uint16_t index) {
  if (m_count == 0 || m_pEntries == nullptr) return nullptr;
  return m_pEntries[index < m_count ? index : 0].sound;
}

void CSoundsManager::ReleaseIdleSounds() {
  if (AudioOf(m_pWorld) == nullptr) return;
  for (uint16_t i = 0; i < m_count; ++i) {
    SoundEntry& entry = m_pEntries[i];
    // The else keeps an entry to one step per call. A sound asked for once turns idle in the first
    // sweep and is unloaded in the second; an AddSound between them starts the count again.
    if (entry.state == kSoundInUse) {
      entry.state = kSoundIdle;
    } else if (entry.state == kSoundIdle) {
      entry.state = kSoundNotLoaded;
      entry.sound->Stop();
      entry.sound->Release();
    }
  }
}

void CSoundsManager::SetVolume(float volume) {
  // Passing -1 restores the stored volume after a fade: with 0.8 stored, ApplyVolume(0.3) followed
  // by SetVolume(-1) brings the idle sounds back to 0.8.
  if (volume != -1.0f) m_volume = volume;
  SetIdleVolume(m_volume);
}

void CSoundsManager::ApplyVolume(float volume) { SetIdleVolume(volume); }

void CSoundsManager::SetIdleVolume(float volume) {
  if (AudioOf(m_pWorld) == nullptr) return;
  for (uint16_t i = 0; i < m_count; ++i) {
    const SoundEntry& entry = m_pEntries[i];
    if (entry.state == kSoundIdle && (entry.sound->GetKindFlags() & kSoundKindStreamed) == 0) {
      entry.sound->SetVolume(volume);
    }
  }
}
