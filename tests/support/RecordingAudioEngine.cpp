#include "support/RecordingAudioEngine.h"

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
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
  return RESULT_OK;
}

CAudioObject* RecordingAudioEngine::CreateAudioObject(uint32_t, uint32_t) {
  Record("Audio.CreateAudioObject");
  return nullptr;
}

TResult RecordingAudioEngine::DeleteAudioObject(CAudioObject* sound) {
  Record("Audio.DeleteAudioObject");
  return sound != nullptr ? RESULT_OK : RESULT_FAILED;
}

ModuleEntry* RegisterRecordingAudio(ModuleRegistry* registry) {
  ModuleEntry* entry = RegisterModule(MODULE_AUDIO, registry);
  if (entry == nullptr) return nullptr;
  entry->descriptor = &kRecordingAudioDescriptor;
  entry->create = &RecordingAudioEngine::Create;
  entry->destroy = &DestroyModule;
  return entry;
}

}  // namespace test
