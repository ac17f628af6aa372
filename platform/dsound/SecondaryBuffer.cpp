/*
 * Takes a sound buffer from its description to the mixer's sum. Create checks the description,
 * allocates silence and lists the buffer; the caller then fills it through Lock and Unlock and
 * steers it with Play, Stop and the setters. MixInto reads the same fields under m_guard, chooses
 * the gains and lets AddResampled move m_head. The setters check arguments and work out derived
 * values before they take the guard, so the mixing thread waits for little more than an
 * assignment.
 */
#include "platform/dsound/SecondaryBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/dsound/Mixer.h"
#include "platform/dsound/Parameters3D.h"

namespace platform::dsound {
namespace {

constexpr uint32_t kSecondaryFlags =
    DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

using Guard = std::lock_guard<std::mutex>;

HRESULT CheckDescription(const DSBUFFERDESC& description, KeptFormat* format) {
  const uint32_t flags = description.dwFlags;
  const bool is3D = (flags & DSBCAPS_CTRL3D) != 0;
  // Pan and 3D exclude each other because MixInto replaces the left and right balance of a 3D
  // buffer with one derived from the listener.
  if ((flags & ~kSecondaryFlags) != 0 || (is3D && (flags & DSBCAPS_CTRLPAN) != 0)) {
    return DSERR_INVALIDPARAM;
  }
  const GUID& algorithm = description.guid3DAlgorithm;
  const bool knownAlgorithm =
      algorithm == DS3DALG_DEFAULT || (is3D && algorithm == DS3DALG_HRTF_FULL);
  if (!knownAlgorithm) return DSERR_INVALIDPARAM;
  const HRESULT kept = KeepFormat(description.lpwfxFormat, format);
  if (kept != DS_OK) return kept;
  const WAVEFORMATEX& head = format->record.Format;
  if (is3D && head.nChannels != 1) return DSERR_INVALIDPARAM;
  const uint32_t bytes = description.dwBufferBytes;
  // The block align test guarantees at least one whole frame. AddResampled depends on it: it
  // subtracts one frame from the end position and wraps a looping head with a remainder by that
  // end.
  if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX || bytes < head.nBlockAlign) {
    return DSERR_INVALIDPARAM;
  }
  return DS_OK;
}

// Offset of b behind a on a ring of `size` bytes.
uint32_t RingDistance(uint32_t a, uint32_t b, uint32_t size) {
  // With size 100, going from 90 to 10 gives 100 - 90 + 10 = 20. Both offsets must be below size.
  return b >= a ? b - a : size - a + b;
}

}  // namespace

HRESULT SecondaryBuffer::Create(Mixer* mixer, const DSBUFFERDESC& description,
                                SecondaryBuffer** buffer) {
  KeptFormat format;
  const HRESULT checked = CheckDescription(description, &format);
  if (checked != DS_OK) return checked;
  const uint32_t bytes = description.dwBufferBytes;
  auto* data = static_cast<uint8_t*>(std::malloc(bytes));
  if (!data) return DSERR_OUTOFMEMORY;
  // Unsigned 8-bit samples have their midpoint at 0x80, which the resampler turns into 0; 16-bit
  // samples are silent at 0.
  std::memset(data, format.record.Format.wBitsPerSample == 8 ? 0x80 : 0, bytes);
  // The new object owns data and frees it in its destructor; only when this allocation fails must
  // it be freed here.
  auto* made = new (std::nothrow) SecondaryBuffer(mixer, description.dwFlags, format, data, bytes);
  if (!made) {
    std::free(data);
    return DSERR_OUTOFMEMORY;
  }
  // Listing comes last, since the mixer may mix the buffer as soon as it is on the list.
  mixer->Add(made);
  *buffer = made;
  return DS_OK;
}

SecondaryBuffer::SecondaryBuffer(Mixer* mixer, uint32_t flags, const KeptFormat& format,
                                 uint8_t* data, uint32_t bytes)
    : m_mixer(mixer),
      m_flags(flags),
      m_format(format),
      m_data(data),
      m_bytes(bytes),
      m_block{data, bytes / format.record.Format.nBlockAlign, format.record.Format.nChannels,
              format.record.Format.wBitsPerSample},
      m_frequency(format.record.Format.nSamplesPerSec),
      m_head{0, StepForFrequency(format.record.Format.nSamplesPerSec), false},
      m_parameters(DefaultBufferParameters()) {}

SecondaryBuffer::~SecondaryBuffer() { std::free(m_data); }

uint32_t SecondaryBuffer::AddRef() { return ++m_references; }

uint32_t SecondaryBuffer::Release() {
  const uint32_t left = --m_references;
  if (left == 0) {
    // Unlist before deleting, or the mixer could still reach the freed object through its list.
    m_mixer->Remove(this);
    delete this;
  }
  return left;
}

HRESULT SecondaryBuffer::QueryInterface(const GUID& iid, void** object) {
  if (!object) return DSERR_INVALIDPARAM;
  *object = nullptr;
  // The 3D interface is the second base, so the cast may shift the address; a plain copy of this
  // would not do. Both interfaces share one reference count.
  if (!(iid == IID_IDirectSound3DBuffer) || !Has(DSBCAPS_CTRL3D)) return DSERR_NOINTERFACE;
  *object = static_cast<IDirectSound3DBuffer*>(this);
  AddRef();
  return DS_OK;
}

HRESULT SecondaryBuffer::SetFormat(const WAVEFORMATEX*) { return DSERR_INVALIDCALL; }

HRESULT SecondaryBuffer::GetFormat(WAVEFORMATEX* format, uint32_t sizeAllocated,
                                   uint32_t* sizeWritten) {
  return CopyKeptFormat(m_format, format, sizeAllocated, sizeWritten);
}

// For 1000 bytes locked at 900 for 300, toEnd is 100, so the first part is 100 bytes and the
// remaining 200 start at the buffer's beginning.
uint32_t SecondaryBuffer::LockedFirstPart() const {
  const uint32_t toEnd = m_bytes - m_lockOffset;
  return m_lockBytes < toEnd ? m_lockBytes : toEnd;
}

HRESULT SecondaryBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                              void** part2, uint32_t* bytes2, uint32_t flags) {
  if (!part1 || !bytes1 || flags != 0 || bytes == 0 || bytes > m_bytes || offset >= m_bytes) {
    return DSERR_INVALIDPARAM;
  }
  // Written as a subtraction so that offset + bytes cannot overflow; offset is already known to be
  // below m_bytes. A range ending exactly at the buffer's end does not wrap.
  const bool wraps = bytes > m_bytes - offset;
  if (wraps && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
  uint32_t first;
  {
    Guard hold(m_guard);
    if (m_lost) return DSERR_BUFFERLOST;
    if (m_locked) return DSERR_INVALIDCALL;
    m_locked = true;
    m_lockOffset = offset;
    m_lockBytes = bytes;
    first = LockedFirstPart();
  }
  *part1 = m_data + offset;
  *bytes1 = first;
  if (part2) *part2 = wraps ? m_data : nullptr;
  if (bytes2) *bytes2 = bytes - first;
  return DS_OK;
}

HRESULT SecondaryBuffer::Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
  Guard hold(m_guard);
  if (!m_locked) return DSERR_INVALIDCALL;
  const uint32_t first = LockedFirstPart();
  const uint32_t second = m_lockBytes - first;
  // The caller may report fewer bytes than it locked, but the pointers must match those from Lock;
  // part2 counts only when bytes2 is not zero. A refused call leaves the lock open.
  if (part1 != m_data + m_lockOffset || bytes1 > first || bytes2 > second ||
      (bytes2 > 0 && part2 != m_data)) {
    return DSERR_INVALIDPARAM;
  }
  m_locked = false;
  return DS_OK;
}

HRESULT SecondaryBuffer::Play(uint32_t reserved, uint32_t priority, uint32_t flags) {
  if (reserved != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING) != 0) return DSERR_INVALIDPARAM;
  Guard hold(m_guard);
  if (m_lost) return DSERR_BUFFERLOST;
  // The position is left alone, so playing resumes where Stop left it. A block that ran out starts
  // again at 0 because MixInto rewinds it.
  m_playing = true;
  m_head.looping = (flags & DSBPLAY_LOOPING) != 0;
  return DS_OK;
}

HRESULT SecondaryBuffer::Stop() {
  Guard hold(m_guard);
  m_playing = false;
  return DS_OK;
}

HRESULT SecondaryBuffer::GetStatus(uint32_t* status) {
  if (!status) return DSERR_INVALIDPARAM;
  Guard hold(m_guard);
  *status = 0;
  if (m_playing) *status |= DSBSTATUS_PLAYING | (m_head.looping ? DSBSTATUS_LOOPING : 0);
  if (m_lost) *status |= DSBSTATUS_BUFFERLOST;
  return DS_OK;
}

HRESULT SecondaryBuffer::Restore() {
  Guard hold(m_guard);
  if (!m_lost) return DS_OK;
  // After Lose(2), two calls fail and the third succeeds. Playback stays off until the next Play.
  if (m_failedRestores > 0) {
    --m_failedRestores;
    return DSERR_BUFFERLOST;
  }
  m_lost = false;
  return DS_OK;
}

void SecondaryBuffer::Lose(uint32_t failedRestores) {
  Guard hold(m_guard);
  m_lost = true;
  m_playing = false;
  m_failedRestores = failedRestores;
}

HRESULT SecondaryBuffer::GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) {
  if (!playCursor && !writeCursor) return DSERR_INVALIDPARAM;
  uint64_t position;
  {
    Guard hold(m_guard);
    position = m_head.position;
  }
  // Both cursors get the start of the current frame, without its fraction: position 2.5 with a
  // block align of 4 gives 8.
  const uint32_t offset =
      static_cast<uint32_t>(position >> kPositionFractionBits) * m_format.record.Format.nBlockAlign;
  if (playCursor) *playCursor = offset;
  if (writeCursor) *writeCursor = offset;
  return DS_OK;
}

HRESULT SecondaryBuffer::SetCurrentPosition(uint32_t offset) {
  // Rounds down to a whole frame: offset 7 with a block align of 4 selects frame 1. Trailing bytes
  // that form no whole frame cannot be selected.
  const uint32_t frame = offset / m_format.record.Format.nBlockAlign;
  if (frame >= m_block.frames) return DSERR_INVALIDPARAM;
  Guard hold(m_guard);
  m_head.position = static_cast<uint64_t>(frame) << kPositionFractionBits;
  return DS_OK;
}

HRESULT SecondaryBuffer::GetFrequency(uint32_t* frequency) {
  if (!Has(DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  if (!frequency) return DSERR_INVALIDPARAM;
  *frequency = m_frequency;
  return DS_OK;
}

HRESULT SecondaryBuffer::SetFrequency(uint32_t frequency) {
  if (!Has(DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  // Replaced before the range check, so GetFrequency later reports the real rate.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = m_format.record.Format.nSamplesPerSec;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  m_frequency = frequency;
  const uint64_t step = StepForFrequency(frequency);
  Guard hold(m_guard);
  m_head.step = step;
  return DS_OK;
}

HRESULT SecondaryBuffer::GetPan(int32_t* pan) {
  if (!Has(DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (!pan) return DSERR_INVALIDPARAM;
  *pan = m_pan;
  return DS_OK;
}

HRESULT SecondaryBuffer::SetPan(int32_t pan) {
  if (!Has(DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  m_pan = pan;
  // Volume and pan share one pair of gains, so either setter recomputes both from the stored
  // values.
  const ChannelGains gains = VolumePanGains(m_volume, m_pan);
  Guard hold(m_guard);
  m_gains = gains;
  return DS_OK;
}

HRESULT SecondaryBuffer::GetVolume(int32_t* volume) {
  if (!Has(DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (!volume) return DSERR_INVALIDPARAM;
  *volume = m_volume;
  return DS_OK;
}

HRESULT SecondaryBuffer::SetVolume(int32_t volume) {
  if (!Has(DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  m_volume = volume;
  const ChannelGains gains = VolumePanGains(m_volume, m_pan);
  Guard hold(m_guard);
  m_gains = gains;
  return DS_OK;
}

HRESULT SecondaryBuffer::GetAllParameters(DS3DBUFFER* parameters) {
  if (!parameters || parameters->dwSize != sizeof(DS3DBUFFER)) return DSERR_INVALIDPARAM;
  Guard hold(m_guard);
  *parameters = m_parameters;
  return DS_OK;
}

HRESULT SecondaryBuffer::SetAllParameters(const DS3DBUFFER* parameters, uint32_t apply) {
  // Only immediate changes are accepted; they take effect with the next chunk mixed.
  if (!parameters || apply != DS3D_IMMEDIATE || !AreValidParameters(*parameters)) {
    return DSERR_INVALIDPARAM;
  }
  Guard hold(m_guard);
  m_parameters = *parameters;
  return DS_OK;
}

bool SecondaryBuffer::ReadsLockedBytes(uint32_t frameCount) const {
  if (!m_locked) return false;
  // The frames this chunk interpolates between, the last one's neighbour included.
  const uint64_t firstFrame = m_head.position >> kPositionFractionBits;
  // Needs frameCount above 0, which MixInto ensures. From position 10.5 with step 1, four frames
  // end at 13.5, so 13 - 10 + 2 = 5 frames are read, 10 to 14.
  const uint64_t lastPosition = m_head.position + (frameCount - 1) * m_head.step;
  const uint64_t frames = (lastPosition >> kPositionFractionBits) - firstFrame + 2;
  const uint32_t blockAlign = m_format.record.Format.nBlockAlign;
  const uint32_t readStart = static_cast<uint32_t>(firstFrame) * blockAlign;
  // A looping chunk can pass over the whole block, so the length is capped at the buffer; the
  // comparison is made in 64 bits before narrowing.
  const uint32_t readBytes =
      frames * blockAlign < m_bytes ? static_cast<uint32_t>(frames * blockAlign) : m_bytes;
  // Two ranges on a ring overlap when either one starts inside the other. In 1000 bytes, a read of
  // 200 from 900 meets a lock at 50, since the distance is 150.
  return RingDistance(readStart, m_lockOffset, m_bytes) < readBytes ||
         RingDistance(m_lockOffset, readStart, m_bytes) < m_lockBytes;
}

void SecondaryBuffer::MixInto(float* sum, uint32_t frameCount, const DS3DLISTENER& listener) {
  Guard hold(m_guard);
  if (!m_playing || frameCount == 0) return;
  ChannelGains gains = m_gains;
  if (Has(DSBCAPS_CTRL3D)) {
    gains = VolumeBalanceGains(m_gains.left, DirectionBalance(m_parameters, listener));
  }
  const bool audible = gains.left != 0.0f || gains.right != 0.0f;
  // A null target still advances the head, so a muted or locked buffer keeps its timing and can
  // still reach its end.
  float* target = audible && !ReadsLockedBytes(frameCount) ? sum : nullptr;
  if (!AddResampled(m_block, &m_head, gains, target, frameCount)) {
    m_playing = false;
    m_head.position = 0;
  }
}

}  // namespace platform::dsound
