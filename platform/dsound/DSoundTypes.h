#pragma once
// Records, flags, units and result codes of the sound layer. Values that the engine relies on
// (result codes it tests, flag bits it passes, record sizes it writes, unit ranges) are the ones
// DirectSound uses; every other value is this layer's own.
#include <cstddef>
#include <cstdint>

namespace platform::dsound {

using HRESULT = int32_t;

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID IID_IDirectSound3DListener{
    0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr GUID IID_IDirectSound3DBuffer{
    0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// 3D algorithms a buffer may ask for; both pan by direction here.
inline constexpr GUID DS3DALG_DEFAULT = GUID_NULL;
inline constexpr GUID DS3DALG_HRTF_FULL{
    0xC2413340, 0x1C1B, 0x11D2, {0x94, 0xF5, 0x00, 0xC0, 0x4F, 0xC2, 0x8A, 0xCA}};
// Sub-format of an extensible WAVE format that holds plain PCM samples.
inline constexpr GUID KSDATAFORMAT_SUBTYPE_PCM{
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Result codes.
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x88781001);
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88781002);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88781003);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x88781004);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88781005);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x88781006);
constexpr HRESULT DSERR_NOINTERFACE = static_cast<HRESULT>(0x88781007);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88781008);

// Cooperative levels.
constexpr uint32_t DSSCL_NORMAL = 1;
constexpr uint32_t DSSCL_PRIORITY = 2;

// Buffer creation flags.
constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x01;
constexpr uint32_t DSBCAPS_CTRL3D = 0x10;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;

constexpr uint32_t DSBPLAY_LOOPING = 0x01;

constexpr uint32_t DSBSTATUS_PLAYING = 0x01;
constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x02;
constexpr uint32_t DSBSTATUS_LOOPING = 0x04;

// Volume and pan in hundredths of a decibel of attenuation; the minimum is exact silence.
constexpr int32_t DSBVOLUME_MIN = -10000;
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr int32_t DSBPAN_LEFT = -10000;
constexpr int32_t DSBPAN_CENTER = 0;
constexpr int32_t DSBPAN_RIGHT = 10000;

// Playback frequency in Hz; DSBFREQUENCY_ORIGINAL returns to the buffer's own sample rate.
constexpr uint32_t DSBFREQUENCY_ORIGINAL = 0;
constexpr uint32_t DSBFREQUENCY_MIN = 100;
constexpr uint32_t DSBFREQUENCY_MAX = 200000;

// Secondary buffer sizes in bytes.
constexpr uint32_t DSBSIZE_MIN = 4;
constexpr uint32_t DSBSIZE_MAX = 0x0FFFFFFF;

// The only apply mode: 3D parameters take effect at once.
constexpr uint32_t DS3D_IMMEDIATE = 0;

constexpr uint32_t DS3DMODE_NORMAL = 0;
constexpr uint32_t DS3DMODE_HEADRELATIVE = 1;
constexpr uint32_t DS3DMODE_DISABLE = 2;

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The wave formats keep the packed layout of the RIFF "fmt " record (18 bytes, then cbSize
// bytes of extension), so a format of 18 + cbSize bytes can be handed over as it was read.
#pragma pack(push, 2)
struct WAVEFORMATEX {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
};

struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  uint16_t wValidBitsPerSample;
  uint32_t dwChannelMask;
  GUID SubFormat;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40 &&
              offsetof(WAVEFORMATEXTENSIBLE, SubFormat) == 24);
// Extension bytes an extensible format carries behind the 18-byte head.
constexpr uint16_t kExtensibleExtraBytes = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);

// dwSize must be DSBUFFERDESC_SIZE, the record's size in the interface this layer mirrors.
struct DSBUFFERDESC {
  uint32_t dwSize;
  uint32_t dwFlags;
  uint32_t dwBufferBytes;
  uint32_t dwReserved;
  WAVEFORMATEX* lpwfxFormat;
  GUID guid3DAlgorithm;
};
constexpr uint32_t DSBUFFERDESC_SIZE = 36;

// Left-handed coordinates: x right, y up, z ahead.
struct D3DVECTOR {
  float x;
  float y;
  float z;
};

// dwSize must be sizeof(DS3DBUFFER) (64).
struct DS3DBUFFER {
  uint32_t dwSize;
  D3DVECTOR vPosition;
  D3DVECTOR vVelocity;
  uint32_t dwInsideConeAngle;
  uint32_t dwOutsideConeAngle;
  D3DVECTOR vConeOrientation;
  int32_t lConeOutsideVolume;
  float flMinDistance;
  float flMaxDistance;
  uint32_t dwMode;
};
static_assert(sizeof(DS3DBUFFER) == 64);

// dwSize must be sizeof(DS3DLISTENER) (64).
struct DS3DLISTENER {
  uint32_t dwSize;
  D3DVECTOR vPosition;
  D3DVECTOR vVelocity;
  D3DVECTOR vOrientFront;
  D3DVECTOR vOrientTop;
  float flDistanceFactor;
  float flRolloffFactor;
  float flDopplerFactor;
};
static_assert(sizeof(DS3DLISTENER) == 64);

// What the mixer hands to the sound output: 44,100 frames a second of 16-bit stereo.
constexpr uint32_t kOutputRate = 44100;
constexpr uint32_t kOutputChannels = 2;

}  // namespace platform::dsound
