/*
 * Keeps the format the program sets and passes listener parameters on to the mixer, which holds
 * the only copy of them. One object serves both the buffer and the listener interface, with one
 * reference count for the two. The format is stored and reported without reaching the mixer.
 * SetPriority has to come before SetFormat, and a HandOut with 3D before QueryInterface can answer
 * the listener.
 */
#include "platform/dsound/PrimaryBuffer.h"

#include "platform/dsound/Mixer.h"
#include "platform/dsound/Parameters3D.h"

namespace platform::dsound {

// Starts with the mixer's real output format: 4 bytes a frame, 176,400 bytes a second.
PrimaryBuffer::PrimaryBuffer(Mixer* mixer) : m_mixer(mixer) {
  WAVEFORMATEX output{};
  output.wFormatTag = WAVE_FORMAT_PCM;
  output.nChannels = kOutputChannels;
  output.nSamplesPerSec = kOutputRate;
  output.nBlockAlign = kOutputChannels * 2;
  output.nAvgBytesPerSec = kOutputRate * output.nBlockAlign;
  output.wBitsPerSample = 16;
  KeepFormat(&output, &m_format);
}

void PrimaryBuffer::HandOut(bool with3D) {
  ++m_references;
  // Never cleared again: after one request with 3D, pointers handed out earlier can reach the
  // listener too.
  if (with3D) m_has3D = true;
}

uint32_t PrimaryBuffer::AddRef() { return ++m_references; }

uint32_t PrimaryBuffer::Release() {
  // Stops at 0, so a surplus Release does not wrap the count. Nothing is deleted, as the object is
  // a member of its device.
  if (m_references > 0) --m_references;
  return m_references;
}

HRESULT PrimaryBuffer::QueryInterface(const GUID& iid, void** object) {
  if (!object) return DSERR_INVALIDPARAM;
  *object = nullptr;
  if (!(iid == IID_IDirectSound3DListener) || !m_has3D) return DSERR_NOINTERFACE;
  *object = static_cast<IDirectSound3DListener*>(this);
  AddRef();
  return DS_OK;
}

HRESULT PrimaryBuffer::SetFormat(const WAVEFORMATEX* format) {
  if (!m_priority) return DSERR_PRIOLEVELNEEDED;
  // Filled aside first, so that a refused format leaves the current one in place.
  KeptFormat kept;
  const HRESULT result = KeepFormat(format, &kept);
  if (result == DS_OK) m_format = kept;
  return result;
}

HRESULT PrimaryBuffer::GetFormat(WAVEFORMATEX* format, uint32_t sizeAllocated,
                                 uint32_t* sizeWritten) {
  return CopyKeptFormat(m_format, format, sizeAllocated, sizeWritten);
}

HRESULT PrimaryBuffer::Lock(uint32_t, uint32_t, void**, uint32_t*, void**, uint32_t*, uint32_t) {
  return DSERR_INVALIDCALL;
}
HRESULT PrimaryBuffer::Unlock(void*, uint32_t, void*, uint32_t) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::Play(uint32_t, uint32_t, uint32_t) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::Stop() { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::GetStatus(uint32_t*) { return DSERR_INVALIDCALL; }
// Succeeds, unlike the calls around it: this buffer has no samples to lose.
HRESULT PrimaryBuffer::Restore() { return DS_OK; }
HRESULT PrimaryBuffer::GetCurrentPosition(uint32_t*, uint32_t*) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::SetCurrentPosition(uint32_t) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::GetFrequency(uint32_t*) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::SetFrequency(uint32_t) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::GetPan(int32_t*) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::SetPan(int32_t) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::GetVolume(int32_t*) { return DSERR_INVALIDCALL; }
HRESULT PrimaryBuffer::SetVolume(int32_t) { return DSERR_INVALIDCALL; }

HRESULT PrimaryBuffer::GetAllParameters(DS3DLISTENER* parameters) {
  // The caller must fill in dwSize before the call, even though the whole record is then
  // overwritten.
  if (!parameters || parameters->dwSize != sizeof(DS3DLISTENER)) return DSERR_INVALIDPARAM;
  *parameters = m_mixer->Listener();
  return DS_OK;
}

HRESULT PrimaryBuffer::SetAllParameters(const DS3DLISTENER* parameters, uint32_t apply) {
  if (!parameters || apply != DS3D_IMMEDIATE || !AreValidParameters(*parameters)) {
    return DSERR_INVALIDPARAM;
  }
  // The mixer copies the record under its lock, so a chunk is never mixed with a half-written
  // listener.
  m_mixer->SetListener(*parameters);
  return DS_OK;
}

}  // namespace platform::dsound
