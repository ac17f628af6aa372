/*
 * Keeps one looping sound object and exchanges the file loaded into it. Load creates the sound and
 * brings in the default track through PlayMusic, which first asks IsNewMusic and leaves the sound
 * alone when the file is the same. Loading never starts playback; SetVolume and UpdateFade do.
 * Both write the sound's volume, the first from m_volume alone and the second from m_volume times
 * m_fadeLevel, so the later call wins.
 */
#include "Music/MusicManager.h"

#include "Tarnel3D/AudioEngine.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/file/DataName.h"

namespace {

// The callers' mark of a music sound in its kind flags.
constexpr uint32_t kMusicSoundKind = 0x2;
constexpr char16_t kDefaultMusic[] = u"music.wav";

// Null does not count as empty, so callers treat it separately.
bool IsEmpty(const char16_t* name) { return name != nullptr && name[0] == 0; }

}  // namespace

CMusicManager::CMusicManager(CWorldData* world) : m_pWorld(world) {}

TResult CMusicManager::Load() {
  CWorldData* world = m_pWorld;
  CAudioEngine* audio = AudioOf(world);
  if (audio == nullptr) return RESULT_FAILED;
  m_pSound = audio->CreateAudioObject(kMusicSoundKind, 0);
  if (m_pSound == nullptr) return RESULT_FAILED;
  m_pSound->SetLooping(true);
  // A value that does not fit leaves the default.
  if (world->gameParameters == nullptr ||
      Failed(world->gameParameters->GetString(u"MUSIC", u"MUSIC_FILE_NAME", kDefaultMusic, m_defaultFileName,
                                              kWorldTextUnits))) {
    StringCopy(m_defaultFileName, kWorldTextUnits, kDefaultMusic);
  }
  // On failure the sound object stays in m_pSound until Release.
  if (Failed(PlayMusic(m_defaultFileName, 0))) {
    LogPrint(world->logPath, 0, u"# CMusicManager::Load failed! (\"%s\")\n", world->workName);
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// The pointer is cleared even when the audio module is gone, so a second call does nothing.
TResult CMusicManager::Release() {
  CAudioEngine* audio = AudioOf(m_pWorld);
  if (m_pSound != nullptr && audio != nullptr) audio->DeleteAudioObject(m_pSound);
  m_pSound = nullptr;
  return RESULT_OK;
}

bool CMusicManager::IsNewMusic(const char16_t* name, uint8_t emptyMeansDefault) {
  const char16_t* loaded = m_pSound != nullptr ? m_pSound->GetName() : nullptr;
  if (loaded == nullptr) return true;
  if (name == nullptr) return StringCompare(GetFileName(m_defaultFileName), GetFileName(loaded)) != 0;
  // An empty name without the flag means "keep what is loaded".
  if (emptyMeansDefault == 0 && IsEmpty(name)) return false;
  return StringCompare(GetFileName(name), GetFileName(loaded)) != 0;
}

TResult CMusicManager::PlayMusic(const char16_t* name, uint8_t emptyMeansDefault) {
  CWorldData* world = m_pWorld;
  if (!IsNewMusic(name, emptyMeansDefault)) return RESULT_OK;
  if (name == nullptr || IsEmpty(name)) {
    name = m_defaultFileName;
    // Needed for an empty name with the flag set: it differs from any loaded file in the first
    // check, yet the default it stands for may already be loaded.
    if (!IsNewMusic(name, 0)) return RESULT_OK;
  }
  // Music is always a loose file under the data folder. A name reaching outside it, or a cut path,
  // could load another file.
  if (m_pSound == nullptr || !platform::IsSafeDataName(name)) return RESULT_FAILED;
  if (StringPrintf(world->workName, kWorldTextUnits, u"%s%s", world->dataPath, name) < 0) return RESULT_FAILED;
  if (Failed(m_pSound->LoadFromFile(world->workName, 0))) return RESULT_FAILED;
  m_pSound->SetVolume(m_volume);
  return RESULT_OK;
}

void CMusicManager::SetVolume(float volume, uint8_t stopWhenSilent) {
  if (volume != -1.0f) m_volume = volume;
  if (AudioOf(m_pWorld) == nullptr || m_pSound == nullptr) return;
  m_pSound->SetVolume(m_volume);
  if (m_volume == 0.0f) {
    if (m_pSound->IsPlaying() && stopWhenSilent != 0) m_pSound->Stop();
    return;
  }
  if (!m_pSound->IsPlaying()) m_pSound->Play();
}

void CMusicManager::UpdateFade(float speed) {
  const float target = m_fadeIn != 0 ? 1.0f : 0.0f;
  // The exact comparison works because the steps below are clamped to exactly 1 or 0.
  if (m_fadeLevel == target) return;
  const float step = static_cast<float>(m_pWorld->timeFactor) * speed;
  if (m_fadeIn != 0) {
    m_fadeLevel = m_fadeLevel + step < 1.0f ? m_fadeLevel + step : 1.0f;
  } else {
    m_fadeLevel = m_fadeLevel - step > 0.0f ? m_fadeLevel - step : 0.0f;
  }
  if (AudioOf(m_pWorld) == nullptr || m_pSound == nullptr) return;
  const float volume = m_volume * m_fadeLevel;
  m_pSound->SetVolume(volume);
  // A finished fade-out leaves the sound running at volume 0; only SetVolume stops it.
  if (volume == 0.0f) return;
  if (!m_pSound->IsPlaying()) m_pSound->Play();
}
