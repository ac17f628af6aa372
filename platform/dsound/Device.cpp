/*
 * Ties one device's mixer, primary buffer and sound output together and answers its creation
 * calls. Create opens the output on the mixer unless the device mixes manually. Secondary buffers
 * get the mixer's address, and the device keeps no list of its own: it finds them again through
 * the mixer when it is destroyed. The primary buffer is a member, so it is handed out by address
 * rather than allocated.
 */
#include "platform/dsound/Device.h"

#include <new>

#include "platform/dsound/SecondaryBuffer.h"

namespace platform::dsound {
namespace {

constexpr uint32_t kPrimaryFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;

}  // namespace

HRESULT Device::Create(bool manualMix, Device** device) {
  Device* made = new (std::nothrow) Device(manualMix);
  if (!made) return DSERR_OUTOFMEMORY;
  if (!manualMix && !made->m_output.Open(&made->m_mixer)) {
    delete made;
    return DSERR_NODRIVER;
  }
  *device = made;
  return DS_OK;
}

Device::Device(bool manualMix) : m_manualMix(manualMix), m_primary(&m_mixer) {}

// TakeAny unlists a buffer before it is deleted, so the loop ends with an empty list. Buffers go
// here whatever their own reference counts say.
Device::~Device() {
  // The output goes first, so that the mixer is idle while the buffers are freed.
  m_output.Close();
  while (SecondaryBuffer* buffer = m_mixer.TakeAny()) delete buffer;
}

uint32_t Device::AddRef() { return ++m_references; }

uint32_t Device::Release() {
  // The count is copied first, because the member is gone after delete this.
  const uint32_t left = --m_references;
  if (left == 0) delete this;
  return left;
}

HRESULT Device::SetCooperativeLevel(const void* window, uint32_t level) {
  if (!window || (level != DSSCL_NORMAL && level != DSSCL_PRIORITY)) return DSERR_INVALIDPARAM;
  m_primary.SetPriority(level == DSSCL_PRIORITY);
  return DS_OK;
}

HRESULT Device::CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                  void* outer) {
  if (!buffer) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (!description || outer || description->dwSize != DSBUFFERDESC_SIZE ||
      description->dwReserved != 0) {
    return DSERR_INVALIDPARAM;
  }
  if ((description->dwFlags & DSBCAPS_PRIMARYBUFFER) == 0) {
    SecondaryBuffer* made;
    const HRESULT result = SecondaryBuffer::Create(&m_mixer, *description, &made);
    if (result == DS_OK) *buffer = made;
    return result;
  }
  // The mask leaves just the flags a primary buffer may not have: 0x91 (primary, 3D, volume)
  // leaves 0x80 and is refused.
  if ((description->dwFlags & ~kPrimaryFlags) != 0 || description->dwBufferBytes != 0 ||
      description->lpwfxFormat) {
    return DSERR_INVALIDPARAM;
  }
  m_primary.HandOut((description->dwFlags & DSBCAPS_CTRL3D) != 0);
  *buffer = &m_primary;
  return DS_OK;
}

HRESULT Device::MixManually(uint32_t frameCount, int16_t* out) {
  if (!m_manualMix) return DSERR_INVALIDCALL;
  m_mixer.Mix(frameCount, out);
  return DS_OK;
}

}  // namespace platform::dsound
