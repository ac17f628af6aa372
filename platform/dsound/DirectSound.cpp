/*
 * Holds the entry points that create a device and the test hooks that reach behind the interfaces.
 * The hooks use dynamic_cast to find the concrete class, so a null or foreign object gets an error
 * code instead of being used.
 */
#include "platform/dsound/DirectSound.h"

#include "platform/dsound/Device.h"
#include "platform/dsound/SecondaryBuffer.h"

namespace platform::dsound {
namespace {

// Read once per device, at creation: a later change leaves existing devices in their mode.
bool g_manualMix = false;

}  // namespace

HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** sound, void* outer) {
  if (!sound) return DSERR_INVALIDPARAM;
  *sound = nullptr;
  if (outer) return DSERR_INVALIDPARAM;
  if (device && !(*device == GUID_NULL)) return DSERR_NODRIVER;
  Device* made;
  const HRESULT result = Device::Create(g_manualMix, &made);
  if (result == DS_OK) *sound = made;
  return result;
}

void SetManualMix(bool manual) { g_manualMix = manual; }

HRESULT MixManually(IDirectSound8* sound, uint32_t frameCount, int16_t* out) {
  auto* device = dynamic_cast<Device*>(sound);
  if (!device) return DSERR_INVALIDPARAM;
  return device->MixManually(frameCount, out);
}

HRESULT SimulateBufferLoss(IDirectSoundBuffer* buffer, uint32_t failedRestores) {
  // The primary buffer fails this cast too.
  auto* secondary = dynamic_cast<SecondaryBuffer*>(buffer);
  if (!secondary) return DSERR_INVALIDCALL;
  secondary->Lose(failedRestores);
  return DS_OK;
}

}  // namespace platform::dsound
