/*
 * Opens DirectSound, sets the primary buffer's format, takes the 3D listener and creates and
 * deletes sounds. The device block is a member of the engine, and the world record points at it
 * from construction to destruction, which is how sounds reach the device. Load fills the block
 * step by step and Release empties it, so a Load that failed after creating the device needs a
 * Release before the next attempt.
 */
#include "TarnelAudio/AudioEngineDX81.h"

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
#include "TarnelAudio/AudioObjectDX81.h"
#include "TarnelUtils/UtilsTables.h"

using namespace platform::dsound;

namespace {

constexpr uint16_t kPrimaryChannels = 2;
constexpr uint32_t kPrimaryRate = 44100;
constexpr uint16_t kPrimaryBits = 16;

// Size and format stay zero, as DirectSound demands for a primary buffer.
DSBUFFERDESC PrimaryDescription(uint32_t flags) {
  DSBUFFERDESC description{};
  description.dwSize = DSBUFFERDESC_SIZE;
  description.dwFlags = DSBCAPS_PRIMARYBUFFER | flags;
  return description;
}

}  // namespace

// A null device in the cleared block means "not loaded"; Load and the sounds test for it.
CAudioEngineDX81::CAudioEngineDX81(CWorldData* world) : CAudioEngine(world), m_device{} {
  m_pWorld->audioDevice = &m_device;
}

CAudioEngineDX81::~CAudioEngineDX81() {
  // Clears the pointer only while it is still this engine's, so the block of an engine constructed
  // later stays published.
  if (m_pWorld->audioDevice == &m_device) m_pWorld->audioDevice = nullptr;
}

TResult CAudioEngineDX81::Load(platform::HWND window) {
  if (Failed(CAudioEngine::Load(window))) return RESULT_FAILED;
  if (m_device.device != nullptr) return RESULT_FAILED;  // loaded already
  if (DirectSoundCreate8(nullptr, &m_device.device, nullptr) != DS_OK) return RESULT_FAILED;
  // DirectSound lets the primary format be changed only from the priority level up, so this comes
  // before SetPrimaryFormat.
  if (m_device.device->SetCooperativeLevel(window, DSSCL_PRIORITY) != DS_OK) return RESULT_FAILED;
  if (Failed(SetPrimaryFormat(kPrimaryChannels, kPrimaryRate, kPrimaryBits))) return RESULT_FAILED;
  if (Failed(GetListener())) return RESULT_FAILED;
  // The world has no sense of distance or speed: no roll-off, no Doppler shift.
  m_device.listenerParameters.dwSize = sizeof(DS3DLISTENER);
  // The block is written back whole, so it is read first to keep the fields that are not changed
  // here.
  m_device.listener->GetAllParameters(&m_device.listenerParameters);
  m_device.listenerParameters.flRolloffFactor = 0.0f;
  m_device.listenerParameters.flDopplerFactor = 0.0f;
  m_device.listener->SetAllParameters(&m_device.listenerParameters, m_device.applyMode);
  return RESULT_OK;
}

TResult CAudioEngineDX81::SetPrimaryFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  const DSBUFFERDESC description = PrimaryDescription(0);
  IDirectSoundBuffer* primary = nullptr;
  if (m_device.device->CreateSoundBuffer(&description, &primary, nullptr) != DS_OK) {
    return RESULT_FAILED;
  }
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes a frame, and 44,100 * 4 = 176,400 bytes a second.
  format.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  format.wBitsPerSample = bits;
  const HRESULT result = primary->SetFormat(&format);
  primary->Release();
  return result == DS_OK ? RESULT_OK : RESULT_FAILED;
}

TResult CAudioEngineDX81::GetListener() {
  m_device.listener = nullptr;
  // DirectSound gives the listener interface only from a primary buffer created with 3D control.
  const DSBUFFERDESC description = PrimaryDescription(DSBCAPS_CTRL3D);
  IDirectSoundBuffer* primary = nullptr;
  if (m_device.device->CreateSoundBuffer(&description, &primary, nullptr) != DS_OK) {
    return RESULT_FAILED;
  }
  void* listener = nullptr;
  const HRESULT result = primary->QueryInterface(IID_IDirectSound3DListener, &listener);
  // The listener holds its own reference, so the buffer's can go whether or not the query
  // succeeded.
  primary->Release();
  if (result != DS_OK) return RESULT_FAILED;
  m_device.listener = static_cast<IDirectSound3DListener*>(listener);
  return RESULT_OK;
}

TResult CAudioEngineDX81::Release() {
  if (Failed(CAudioEngine::Release())) return RESULT_FAILED;
  // Both pointers are cleared after release, so a second call skips them and Load can run again.
  if (m_device.listener != nullptr) m_device.listener->Release();
  m_device.listener = nullptr;
  if (m_device.device != nullptr) m_device.device->Release();
  m_device.device = nullptr;
  return RESULT_OK;
}

CAudioObject* CAudioEngineDX81::CreateAudioObject(uint32_t kindFlags, uint32_t value) {
  auto* sound = new CAudioObjectDX81(m_pWorld);
  if (sound == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return nullptr;
  }
  sound->SetCreation(kindFlags, value);
  if (Failed(sound->Init())) {
    sound->Release();
    delete sound;
    return nullptr;
  }
  // Listing comes last, so the list never holds a sound whose Init failed. DeleteAudioObject later
  // finds the sound by this same address.
  if (Failed(m_plistSounds.AddTailCounted(reinterpret_cast<uintptr_t>(sound), kindFlags & 1))) {
    sound->Release();
    delete sound;
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return nullptr;
  }
  return sound;
}

TResult CAudioEngineDX81::DeleteAudioObject(CAudioObject* sound) {
  if (sound == nullptr) return RESULT_FAILED;
  // Unlisted, or still used elsewhere: left alone.
  if (Failed(m_plistSounds.Remove(reinterpret_cast<uintptr_t>(sound)))) return RESULT_OK;
  const TResult result = sound->Release();
  delete sound;
  return result;
}

CRootObject* CreateAudioDX81(CWorldData* world) {
  // Only the constructor runs here: the world's block is published but has no device until Load.
  CRootObject* engine = new CAudioEngineDX81(world);
  if (engine == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return engine;
}

ModuleEntry* RegisterAudioDX81(ModuleRegistry* registry) {
  return RegisterModuleEntry(MODULE_AUDIO, registry, &kAudioDescriptors[2], &CreateAudioDX81, &DestroyModule);
}
