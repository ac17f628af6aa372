/*
 * Answers a world's audio calls by logging them and keeping a list of the sounds it made. The
 * engine owns what stands in that list: a sound leaves it through DeleteAudioObject or, with all
 * the rest, through Release, and both release the sound before deleting it. The destructor deletes
 * no sounds, so Release has to run first.
 */
#include "support/RecordingAudioEngine.h"

#include <algorithm>
#include <string>

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
#include "support/FakeStreamingSound.h"
#include "support/RecordingScript.h"

namespace test {
namespace {

constexpr ModuleDescriptor kRecordingAudioDescriptor = {kRecordingAudioId, u"REC", u"Recording audio", 0x10000,
                                                        kModuleFlagAudio};

}  // namespace

RecordingAudioEngine::~RecordingAudioEngine() { Record("Audio.Delete"); }

CRootObject* RecordingAudioEngine::Create(CWorldData* world) { return new RecordingAudioEngine(world); }

TResult RecordingAudioEngine::Load(platform::HWND) {
  Record("Audio.Load");
  // Like the real module, the device block is published before the device may still fail.
  m_pWorld->audioDevice = this;
  return Script().audioLoad;
}

TResult RecordingAudioEngine::Release() {
  Record("Audio.Release");
  for (CAudioObject* sound : sounds) {
    sound->Release();
    delete sound;
  }
  sounds.clear();
  return RESULT_OK;
}

CAudioObject* RecordingAudioEngine::CreateAudioObject(uint32_t kindFlags, uint32_t value) {
  Record("Audio.CreateAudioObject(" + std::to_string(kindFlags) + "," + std::to_string(value) + ")");
  CAudioObject* sound = new FakeStreamingSound(m_pWorld);
  if (sound == nullptr) return nullptr;
  sound->SetCreation(kindFlags, value);
  sounds.push_back(sound);
  return sound;
}

TResult RecordingAudioEngine::DeleteAudioObject(CAudioObject* sound) {
  Record("Audio.DeleteAudioObject");
  if (sound == nullptr) return RESULT_FAILED;
  const auto listed = std::find(sounds.begin(), sounds.end(), sound);
  // A pointer that is not listed, such as one deleted before, is answered with success; the search
  // compares addresses only, so nothing behind it is read.
  if (listed == sounds.end()) return RESULT_OK;
  // Unlisted before the delete, so that a later Release cannot reach the sound a second time.
  sounds.erase(listed);
  sound->Release();
  delete sound;
  return RESULT_OK;
}

ModuleEntry* RegisterRecordingAudio(ModuleRegistry* registry) {
  return RegisterModuleEntry(MODULE_AUDIO, registry, &kRecordingAudioDescriptor, &RecordingAudioEngine::Create, &DestroyModule);
}

}  // namespace test
