#pragma once
// The sound device, its buffers and the 3D listener, with the calls, flags and units of
// DirectSound 8. Sound goes out through SDL's audio thread at 44,100 Hz, 16-bit stereo, mixed by
// this layer; in manual-mix mode nothing plays and tests advance the mixer themselves.
//
// Every object is reference counted: Release drops one reference and frees the object with its
// last. Releasing the device's last reference also frees every buffer, 3D buffer and listener it
// made; none of them may be used after that.
#include <cstdint>

#include "platform/dsound/DSoundTypes.h"

namespace platform::dsound {

class IUnknown {
 public:
  virtual uint32_t AddRef() = 0;
  // Answers the references left.
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IDirectSoundBuffer : public IUnknown {
 public:
  // IID_IDirectSound3DBuffer on a secondary buffer made with DSBCAPS_CTRL3D, or
  // IID_IDirectSound3DListener on a primary buffer made with it; the answer shares the buffer's
  // reference count and holds a reference of its own.
  virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;

  // The primary buffer's format needs DSSCL_PRIORITY. It is kept and reported; the mixer's
  // output stays 44,100 Hz, 16-bit stereo. Secondary buffers refuse it.
  virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
  // Copies up to sizeAllocated bytes of the format (18 + cbSize bytes long); sizeWritten gets
  // the bytes copied, or the full size when format is null.
  virtual HRESULT GetFormat(WAVEFORMATEX* format, uint32_t sizeAllocated,
                            uint32_t* sizeWritten) = 0;

  // Hands out `bytes` bytes from `offset` for writing. A range that runs past the end comes back
  // in two parts, the second from offset 0; then part2 and bytes2 must be given. Only one lock
  // may be open at a time; the mixer plays nothing from a locked range until Unlock.
  virtual HRESULT Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                       void** part2, uint32_t* bytes2, uint32_t flags) = 0;
  virtual HRESULT Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) = 0;

  // Plays from the current position, once or (DSBPLAY_LOOPING) over and over. Called on a buffer
  // that is playing, it only changes the loop flag. reserved and priority must be 0.
  virtual HRESULT Play(uint32_t reserved, uint32_t priority, uint32_t flags) = 0;
  // Stops and keeps the position. A buffer played once stops by itself at its end and rewinds.
  virtual HRESULT Stop() = 0;
  virtual HRESULT GetStatus(uint32_t* status) = 0;
  // Brings a lost buffer back (its samples stay as they were); a buffer that is not lost is
  // left alone. Answers DSERR_BUFFERLOST while the device cannot take it back.
  virtual HRESULT Restore() = 0;

  // Byte offsets; the write cursor is the play cursor (the mixer reads from there on).
  virtual HRESULT GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) = 0;
  // Rounded down to a whole sample frame.
  virtual HRESULT SetCurrentPosition(uint32_t offset) = 0;

  // Need DSBCAPS_CTRLFREQUENCY. Hz, DSBFREQUENCY_MIN..MAX, or DSBFREQUENCY_ORIGINAL.
  virtual HRESULT GetFrequency(uint32_t* frequency) = 0;
  virtual HRESULT SetFrequency(uint32_t frequency) = 0;
  // Need DSBCAPS_CTRLPAN. Hundredths of a dB taken off the far channel, DSBPAN_LEFT..RIGHT.
  virtual HRESULT GetPan(int32_t* pan) = 0;
  virtual HRESULT SetPan(int32_t pan) = 0;
  // Need DSBCAPS_CTRLVOLUME. Hundredths of a dB, DSBVOLUME_MIN (silence) .. DSBVOLUME_MAX.
  virtual HRESULT GetVolume(int32_t* volume) = 0;
  virtual HRESULT SetVolume(int32_t volume) = 0;

 protected:
  ~IDirectSoundBuffer() = default;
};

// The 3D parameters of a mono buffer. They are kept as given; the mixer pans the buffer by the
// direction from the listener to its position and applies no distance, cone or Doppler effect.
class IDirectSound3DBuffer : public IUnknown {
 public:
  virtual HRESULT GetAllParameters(DS3DBUFFER* parameters) = 0;
  // apply must be DS3D_IMMEDIATE.
  virtual HRESULT SetAllParameters(const DS3DBUFFER* parameters, uint32_t apply) = 0;

 protected:
  ~IDirectSound3DBuffer() = default;
};

class IDirectSound3DListener : public IUnknown {
 public:
  virtual HRESULT GetAllParameters(DS3DLISTENER* parameters) = 0;
  // apply must be DS3D_IMMEDIATE.
  virtual HRESULT SetAllParameters(const DS3DLISTENER* parameters, uint32_t apply) = 0;

 protected:
  ~IDirectSound3DListener() = default;
};

class IDirectSound8 : public IUnknown {
 public:
  // window is the application's window handle (any non-null value); level DSSCL_NORMAL or
  // DSSCL_PRIORITY.
  virtual HRESULT SetCooperativeLevel(const void* window, uint32_t level) = 0;
  // A primary buffer (DSBCAPS_PRIMARYBUFFER, optionally with DSBCAPS_CTRL3D, no size, no format;
  // every call answers the device's one primary buffer) or a silent secondary buffer. Secondary
  // buffers take DSBCAPS_CTRLFREQUENCY, _CTRLPAN, _CTRLVOLUME and _CTRL3D (mono only, without
  // _CTRLPAN); their format is PCM or extensible PCM, 1 or 2 channels, 8 or 16 bits, a rate of
  // DSBFREQUENCY_MIN..MAX and a block align of channels x bits / 8 (else DSERR_BADFORMAT); their
  // size DSBSIZE_MIN..MAX bytes and at least one block. outer must be null.
  virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                    void* outer) = 0;

 protected:
  ~IDirectSound8() = default;
};

// Opens the default sound output (device must be null; outer too). Answers DSERR_NODRIVER when
// no output can be opened, so the program can go on without sound. SDL_AUDIODRIVER=dummy
// serves machines without sound hardware.
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** sound, void* outer);

// Devices made while manual mix is on open no output: their mixer runs only in MixManually.
void SetManualMix(bool manual);
// Mixes the next frameCount frames of a manual-mix device into out (interleaved 16-bit stereo,
// 2 x frameCount values) or, with a null out, only advances the buffers by that much.
// DSERR_INVALIDCALL for a device with a sound output.
HRESULT MixManually(IDirectSound8* sound, uint32_t frameCount, int16_t* out);
// For tests of the lost-buffer path: the secondary buffer stops and is lost; Restore then answers
// DSERR_BUFFERLOST failedRestores times before it succeeds.
HRESULT SimulateBufferLoss(IDirectSoundBuffer* buffer, uint32_t failedRestores);

}  // namespace platform::dsound
