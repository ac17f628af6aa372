/*
 * Plays one sound through a DirectSound buffer that holds either a whole wave file or a ring of
 * 16-bit samples. LoadFromFile and MakeFromRaw release the old buffer, create a new one and then
 * set pan, volume and looping; UpdateAudioFromRaw adds blocks to the ring at m_writeOffset. The
 * control methods work directly on the buffer, and without one they do nothing or return zero. The
 * device comes from the block in the world record, so creating a buffer needs a loaded audio
 * engine.
 */
#include "TarnelAudio/AudioObjectDX81.h"

#include <cstring>

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WaveReader.h"
#include "TarnelAudio/AudioDevice.h"
#include "TarnelAudio/AudioUnits.h"
#include "TarnelUtils/UtilsLog.h"
#include "platform/clock/Clock.h"

using namespace platform::dsound;

namespace {

// Both stream lines are issued with the log flag off.
constexpr uint32_t kStreamLog = 0;

// DirectSound does not allow pan control together with 3D control in one buffer, hence the two
// sets and the Is3D tests in GetPan and SetPan.
constexpr uint32_t kPlainControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
constexpr uint32_t k3DControls = DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME;
constexpr uint16_t kStreamBits = 16;

// A lost buffer is given this many restores, with a pause behind each one the device refuses.
constexpr int kRestoreTries = 100;
constexpr uint32_t kRestorePauseMs = 10;

// How far `to` lies ahead of `from` in a ring of `size` bytes.
uint32_t RingDistance(uint32_t from, uint32_t to, uint32_t size) {
  return to >= from ? to - from : size - from + to;
}

}  // namespace

// Gives null both when no block is published and when the block has no device, so callers need
// only one test.
AudioDevice* CAudioObjectDX81::Device() const {
  auto* device = static_cast<AudioDevice*>(m_pWorld->audioDevice);
  return device != nullptr && device->device != nullptr ? device : nullptr;
}

// Writes the new buffer straight into m_pBuffer without releasing an old one, so callers go
// through Release first.
bool CAudioObjectDX81::CreateBuffer(uint32_t flags, uint32_t bytes, WAVEFORMATEX* format,
                                    const GUID& algorithm) {
  AudioDevice* device = Device();
  if (device == nullptr) return false;
  DSBUFFERDESC description{};
  description.dwSize = DSBUFFERDESC_SIZE;
  description.dwFlags = flags;
  description.dwBufferBytes = bytes;
  description.lpwfxFormat = format;
  description.guid3DAlgorithm = algorithm;
  return device->device->CreateSoundBuffer(&description, &m_pBuffer, nullptr) == DS_OK;
}

TResult CAudioObjectDX81::Release() {
  if (m_p3DBuffer != nullptr) m_p3DBuffer->Release();
  m_p3DBuffer = nullptr;
  if (m_pBuffer != nullptr) m_pBuffer->Release();
  m_pBuffer = nullptr;
  // The next ring is filled from its start; an old offset could lie beyond a smaller ring.
  m_writeOffset = 0;
  CAudioObject::Release();
  return RESULT_OK;
}

TResult CAudioObjectDX81::Play() {
  if (m_pBuffer == nullptr) return RESULT_OK;
  SetVolume(GetVolume());
  // Starts from the beginning even after Pause, which leaves the position where it was.
  m_pBuffer->SetCurrentPosition(0);
  return m_pBuffer->Play(0, 0, IsLooping() ? DSBPLAY_LOOPING : 0);
}

void CAudioObjectDX81::Stop() {
  if (m_pBuffer == nullptr) return;
  m_pBuffer->Stop();
  m_pBuffer->SetCurrentPosition(0);
}

void CAudioObjectDX81::Pause() {
  if (m_pBuffer != nullptr) m_pBuffer->Stop();
}

float CAudioObjectDX81::GetFrequencyRatio() {
  uint32_t frequency = 0;
  if (m_pBuffer == nullptr || m_pBuffer->GetFrequency(&frequency) != DS_OK) return 0.0f;
  return FrequencyToRatio(frequency);
}

void CAudioObjectDX81::SetFrequencyRatio(float ratio) {
  if (m_pBuffer != nullptr) m_pBuffer->SetFrequency(RatioToFrequency(ratio));
}

float CAudioObjectDX81::GetPan() {
  int32_t pan = 0;
  if (m_pBuffer == nullptr || Is3D() || m_pBuffer->GetPan(&pan) != DS_OK) return 0.0f;
  return HundredthsToPan(pan);
}

void CAudioObjectDX81::SetPan(float pan) {
  if (m_pBuffer != nullptr && !Is3D()) m_pBuffer->SetPan(PanToHundredths(pan));
}

float CAudioObjectDX81::GetVolume() {
  int32_t attenuation = 0;
  if (m_pBuffer == nullptr || m_pBuffer->GetVolume(&attenuation) != DS_OK) return 0.0f;
  return AttenuationToVolume(attenuation);
}

void CAudioObjectDX81::SetVolume(float volume) {
  if (m_pBuffer != nullptr) m_pBuffer->SetVolume(VolumeToAttenuation(volume));
}

bool CAudioObjectDX81::IsLooping() { return (m_value & kAudioValueLoop) != 0; }

void CAudioObjectDX81::SetLooping(bool loop) {
  // The flag is kept in m_value, so it can be set without a buffer and Play picks it up later. A
  // buffer that is already playing needs another Play call, which changes the loop mode without
  // restarting the sound.
  m_value = loop ? m_value | kAudioValueLoop : m_value & ~kAudioValueLoop;
  if (IsPlaying()) m_pBuffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}

bool CAudioObjectDX81::IsPlaying() {
  uint32_t status = 0;
  if (m_pBuffer == nullptr || m_pBuffer->GetStatus(&status) != DS_OK) return false;
  return (status & DSBSTATUS_PLAYING) != 0;
}

void CAudioObjectDX81::SetPlayPosition(uint32_t byteOffset) {
  if (m_pBuffer != nullptr) m_pBuffer->SetCurrentPosition(byteOffset);
}

// Gives the play time since the previous call and stores the new position for the next one. It
// must be called more often than once per turn of the ring, because whole turns cannot be seen
// from the position.
int32_t CAudioObjectDX81::GetElapsedMs() {
  const int32_t position = GetPlayPositionMs();
  int32_t elapsed = position - m_lastPositionMs;
  // The cursor has wrapped, so one ring length is added: in a ring of 4 seconds, going from 3900
  // to 100 gives -3800 + 4000 = 200 ms.
  if (position < m_lastPositionMs) elapsed += GetStreamSeconds() * 1000;
  m_lastPositionMs = position;
  return elapsed;
}

int32_t CAudioObjectDX81::GetPlayPositionMs() {
  if (m_pBuffer == nullptr) return 0;
  WAVEFORMATEX format{};
  uint32_t playCursor = 0;
  if (m_pBuffer->GetFormat(&format, sizeof(WAVEFORMATEX), nullptr) != DS_OK ||
      m_pBuffer->GetCurrentPosition(&playCursor, nullptr) != DS_OK) {
    return 0;
  }
  return BytesToMilliseconds(playCursor, format.nChannels, format.nSamplesPerSec);
}

// Sends the whole parameter block, so callers change their field in m_parameters3D first. Without
// a 3D interface nothing is sent.
void CAudioObjectDX81::Apply3D() {
  if (m_p3DBuffer != nullptr) m_p3DBuffer->SetAllParameters(&m_parameters3D, m_applyMode);
}

void CAudioObjectDX81::SetPosition3D(float x, float y, float z) {
  if (!Is3D()) {
    // A plain sound has no position, so x serves as its pan and y and z are dropped.
    SetPan(x);
    return;
  }
  m_parameters3D.vPosition = {x, y, z};
  Apply3D();
}

void CAudioObjectDX81::SetVelocity3D(float x, float y, float z) {
  if (!Is3D()) return;
  m_parameters3D.vVelocity = {x, y, z};
  Apply3D();
}

TResult CAudioObjectDX81::MakeFromRaw(uint16_t channels, uint32_t sampleRate, uint32_t frameCount,
                                      const int16_t* samples, const char16_t* name) {
  if (Failed(Release()) ||
      Failed(CAudioObject::MakeFromRaw(channels, sampleRate, frameCount, samples, name))) {
    return RESULT_FAILED;
  }
  uint32_t ringBytes;
  // The ring size depends only on channels and rate. UpdateAudioFromRaw works it out again from
  // its own arguments, so both calls have to be given the same format.
  if (!StreamRingBytes(channels, sampleRate, &ringBytes)) return RESULT_FAILED;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = sampleRate;
  format.nBlockAlign = static_cast<uint16_t>(channels * kStreamBits / 8);
  format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
  format.wBitsPerSample = kStreamBits;
  if (!CreateBuffer(kPlainControls, ringBytes, &format, DS3DALG_DEFAULT)) return RESULT_FAILED;
  SetPan(0.0f);
  SetVolume(1.0f);
  // The play cursor has to wrap at the end of the ring, so a stream always loops.
  SetLooping(true);
  return RESULT_OK;
}

// Copies one block into the ring at the write offset and moves the offset on. It neither waits for
// the play cursor nor starts playback, so the caller sets the pace.
TResult CAudioObjectDX81::UpdateAudioFromRaw(uint16_t channels, uint32_t sampleRate,
                                             uint32_t frameCount, const int16_t* samples) {
  if (m_pBuffer == nullptr || Failed(RestoreBuffer(m_pBuffer, nullptr))) return RESULT_FAILED;
  uint32_t ringBytes;
  if (!StreamRingBytes(channels, sampleRate, &ringBytes) || m_writeOffset > ringBytes) {
    return RESULT_FAILED;
  }
  // Worked out in 64 bits so that a huge frame count cannot wrap round and pass the ring size test
  // below.
  const uint64_t blockBytes = static_cast<uint64_t>(channels) * sizeof(int16_t) * frameCount;
  if (blockBytes == 0) return RESULT_OK;  // nothing to write (the layer refuses empty locks)
  if (blockBytes > ringBytes || samples == nullptr) return RESULT_FAILED;
  const uint32_t length = static_cast<uint32_t>(blockBytes);

  uint32_t playCursor = 0;
  m_pBuffer->GetCurrentPosition(&playCursor, nullptr);
  // A ring filled up to its end goes on from its start.
  const uint32_t start = m_writeOffset == ringBytes ? 0 : m_writeOffset;
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0;
  uint32_t bytes2 = 0;
  if (m_pBuffer->Lock(start, length, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) {
    return RESULT_FAILED;
  }
  // The lock says where each part of the block goes: [start, end of ring) and, when the block
  // wraps, [0, rest).
  const auto* block = reinterpret_cast<const uint8_t*>(samples);
  std::memcpy(part1, block, bytes1);
  if (part2 != nullptr && bytes2 > 0) std::memcpy(part2, block + bytes1, bytes2);

  // The cursor lies inside the block when its distance from the start is below the length: ring
  // 1000, start 900, length 300 and cursor 100 give 200, an overrun. It is only logged; the
  // samples are written anyway. A cursor exactly at the start does not count.
  const uint32_t ahead = RingDistance(start, playCursor, ringBytes);
  if (ahead > 0 && ahead < length) {
    LogPrint(m_pWorld->logPath, kStreamLog,
             u"# CAudioObjectDX81::UpdateAudioFromRaw error buffer overrun\n");
  }
  // With ring 1000 and start 900, a block of 300 wraps and leaves the offset at 200, while one of
  // 100 leaves it at 1000, which the next call turns into 0.
  m_writeOffset = length <= ringBytes - start ? start + length : length - (ringBytes - start);
  m_pBuffer->Unlock(part1, bytes1, part2, bytes2);
  LogPrint(m_pWorld->logPath, kStreamLog, u"# CAudioObjectDX81::UpdateAudioFromRaw...\n");
  return RESULT_OK;
}

int32_t CAudioObjectDX81::GetStreamSeconds() { return kStreamSeconds; }

TResult CAudioObjectDX81::LoadFromMemory(const uint8_t* data, uint32_t size, const char16_t* name) {
  // The old buffer is given up before the base class looks at the data, so a failed load does not
  // leave the previous sound in place.
  Release();
  return CAudioObject::LoadFromMemory(data, size, name);
}

TResult CAudioObjectDX81::LoadFromPacker(const PackerEntry* entry) {
  Release();
  return CAudioObject::LoadFromPacker(entry);
}

// Reads the wave through a temporary reader into a buffer as large as its data. When a step fails
// after the buffer was created, the buffer stays in m_pBuffer until the next Release.
TResult CAudioObjectDX81::LoadFromFile(const char16_t* path, uint8_t relative) {
  if (Failed(Release()) || Failed(CAudioObject::LoadFromFile(path, relative))) {
    return RESULT_FAILED;
  }
  auto* reader = new CWaveReader(m_pWorld);
  if (reader == nullptr) return RESULT_FAILED;
  TResult result = RESULT_FAILED;
  if (Succeeded(reader->Init()) && Succeeded(reader->Open(path)) &&
      reader->GetFormat() != nullptr) {
    WAVEFORMATEX* format = reader->GetFormat();
    // DirectSound takes only mono PCM for 3D buffers, so a stereo file fails for a 3D sound but
    // loads for a plain one.
    const bool fits3D = format->nChannels <= 1 && format->wFormatTag == WAVE_FORMAT_PCM;
    if ((!Is3D() || fits3D) &&
        CreateBuffer(Is3D() ? k3DControls : kPlainControls, reader->GetDataSize(), format,
                     Is3D() ? DS3DALG_HRTF_FULL : DS3DALG_DEFAULT)) {
      // The buffer is exactly as long as the data, so no repeating is asked for; if the reader
      // delivers less, the rest becomes silence.
      FillBufferFromWave(m_pBuffer, false, reader, reader->GetDataSize());
      m_pBuffer->SetCurrentPosition(0);
      result = RESULT_OK;
      if (Is3D()) {
        void* buffer3D = nullptr;
        if (m_pBuffer->QueryInterface(IID_IDirectSound3DBuffer, &buffer3D) == DS_OK) {
          m_p3DBuffer = static_cast<IDirectSound3DBuffer*>(buffer3D);
          m_parameters3D.dwSize = sizeof(DS3DBUFFER);
          // Fills the block with the device's values, replacing any position or velocity set
          // before loading.
          m_p3DBuffer->GetAllParameters(&m_parameters3D);
          // Positions count from the listener's head, so moving the listener does not shift the
          // sound.
          m_parameters3D.dwMode = DS3DMODE_HEADRELATIVE;
          Apply3D();
        } else {
          result = RESULT_FAILED;
        }
      }
    }
  }
  // Reached on success and failure alike once the reader exists, so it is freed in one place.
  reader->Release();
  delete reader;
  if (Failed(result)) return result;
  SetPan(0.0f);
  SetVolume(1.0f);
  // Unlike a stream, a loaded file keeps the loop flag it already had.
  SetLooping(IsLooping());
  return RESULT_OK;
}

TResult CAudioObjectDX81::Unsupported(void*) { return RESULT_FAILED; }

// Makes a lost buffer usable again and reports through restored whether that was needed. Restoring
// brings back the memory but not the samples, so true means that the contents must be written
// again.
TResult CAudioObjectDX81::RestoreBuffer(IDirectSoundBuffer* buffer, bool* restored) {
  if (restored != nullptr) *restored = false;
  uint32_t status = 0;
  if (buffer == nullptr || buffer->GetStatus(&status) != DS_OK) return RESULT_FAILED;
  if ((status & DSBSTATUS_BUFFERLOST) == 0) return RESULT_OK;
  for (int tries = 1;; ++tries) {
    const HRESULT result = buffer->Restore();
    if (result == DS_OK) break;
    // Tested before the pause, so at most 99 pauses of 10 ms, about one second, block the calling
    // thread. A refusal other than DSERR_BUFFERLOST is retried without a pause.
    if (tries == kRestoreTries) return RESULT_FAILED;
    if (result == DSERR_BUFFERLOST) platform::Sleep(kRestorePauseMs);
  }
  if (restored != nullptr) *restored = true;
  return RESULT_OK;
}

// Writes the wave from the start of the buffer. With loop set, short data is repeated until
// byteCount is reached; without it, the rest is filled with silence.
void CAudioObjectDX81::FillBufferFromWave(IDirectSoundBuffer* buffer, bool loop,
                                          CWaveReader* reader, uint32_t byteCount) {
  if (buffer == nullptr || reader == nullptr || byteCount == 0) return;
  if (Failed(RestoreBuffer(buffer, nullptr))) return;
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0;
  uint32_t bytes2 = 0;
  if (buffer->Lock(0, byteCount, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) return;
  // A lock from 0 that is no longer than the buffer does not wrap, so the first part holds the
  // whole area.
  auto* area = static_cast<uint8_t*>(part1);
  uint32_t filled = 0;
  bool readable = Succeeded(reader->Reset()) && Succeeded(reader->Read(area, bytes1, &filled));
  // Every pass adds at least one byte or ends the loop.
  while (readable && loop && filled > 0 && filled < bytes1) {
    uint32_t got = 0;
    readable =
        Succeeded(reader->Reset()) && Succeeded(reader->Read(area + filled, bytes1 - filled, &got));
    if (got == 0) break;
    filled += got;
  }
  // A failed reset or read leaves the area as it is.
  if (readable && filled < bytes1) {
    const WAVEFORMATEX* format = reader->GetFormat();
    // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit samples are signed and silent at
    // 0.
    const uint8_t silence = format != nullptr && format->wBitsPerSample == 8 ? 0x80 : 0;
    std::memset(area + filled, silence, bytes1 - filled);
  }
  // Runs after a failed read too, because a locked buffer must be given back to the device.
  buffer->Unlock(part1, bytes1, part2, bytes2);
}
