/*
 * Exercises sound buffers through the DirectSound interface and checks the result codes, pointers
 * and state they hand back. The shared fixture supplies a device at priority level that produces
 * output when a test asks for it, so playback here needs no clock or audio thread. Secondary
 * buffers are locked, filled, created from good and bad descriptions, and lost and restored; the
 * last test turns to the primary buffer and its listener. Tests that expect a refusal often follow
 * it with a valid call, which shows that the refusal left the earlier state intact.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DSoundFixture.h"

namespace {

using namespace platform::dsound;

class DSoundBuffer : public test::ManualSound {};

// The buffer has 1,000 bytes, so 200 bytes from offset 900 split into bytes 900 to 999 and bytes 0
// to 99. Different values go into the two parts, and looping playback from byte 900 must then
// deliver them in that order.
TEST_F(DSoundBuffer, LockPastTheEndWrapsIntoTwoPartsThatPlayInOrder) {
  IDirectSoundBuffer* buffer = Make(test::Pcm(1, 16, 44100), 1000);
  void* part1;
  void* part2;
  uint32_t bytes1;
  uint32_t bytes2;
  ASSERT_EQ(DS_OK, buffer->Lock(900, 200, &part1, &bytes1, &part2, &bytes2, 0));
  EXPECT_EQ(100u, bytes1);
  EXPECT_EQ(100u, bytes2);
  // The second part has to be the start of the same memory, 900 bytes below the first, and not a
  // separate staging area.
  EXPECT_EQ(static_cast<uint8_t*>(part2) + 900, part1);
  // Fifty 16-bit samples fill the 100 bytes of each part exactly.
  for (uint32_t i = 0; i < 50; ++i) {
    const int16_t early = static_cast<int16_t>(1000 + i);
    const int16_t late = static_cast<int16_t>(2000 + i);
    std::memcpy(static_cast<uint8_t*>(part1) + 2 * i, &early, 2);
    std::memcpy(static_cast<uint8_t*>(part2) + 2 * i, &late, 2);
  }
  void* again;
  uint32_t againBytes;
  // One lock at a time: a second is refused even though its range, bytes 0 to 9, is valid.
  EXPECT_EQ(DSERR_INVALIDCALL, buffer->Lock(0, 10, &again, &againBytes, nullptr, nullptr, 0));
  // Handing back more bytes than were locked is refused and keeps the lock, which is why the
  // correct call after it still succeeds. A repeat then fails because nothing is locked.
  EXPECT_EQ(DSERR_INVALIDPARAM, buffer->Unlock(part1, bytes1 + 1, part2, bytes2));
  ASSERT_EQ(DS_OK, buffer->Unlock(part1, bytes1, part2, bytes2));
  EXPECT_EQ(DSERR_INVALIDCALL, buffer->Unlock(part1, bytes1, part2, bytes2));

  // Byte 900 is frame 450, so 50 frames remain before the end. Looping carries playback on into
  // the second part; without it the output would stop there.
  ASSERT_EQ(DS_OK, buffer->SetCurrentPosition(900));
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
  const std::vector<int16_t> out = Mix(100);
  // Output is interleaved stereo, so index 2 * n is the left sample of frame n. Frames 0 to 49
  // come from the first part and 50 to 99 from the second.
  EXPECT_EQ(1000, out[0]);
  EXPECT_EQ(1049, out[2 * 49]);
  EXPECT_EQ(2000, out[2 * 50]);
  EXPECT_EQ(2049, out[2 * 99]);

  // A lock of the whole buffer from offset 0 does not wrap, so the second pair of pointers may be
  // null.
  ASSERT_EQ(DS_OK, buffer->Lock(0, 1000, &part1, &bytes1, nullptr, nullptr, 0));
  EXPECT_EQ(1000u, bytes1);
  ASSERT_EQ(DS_OK, buffer->Unlock(part1, bytes1, nullptr, 0));
}

// Covers a length one byte too long, an offset equal to the size, and an empty range. The offset
// must lie below the size and the length between 1 and the size.
TEST_F(DSoundBuffer, LockOutsideTheBufferIsRefused) {
  IDirectSoundBuffer* buffer = Make(test::Pcm(2, 16, 44100), 1000);
  void* part1;
  void* part2;
  uint32_t bytes1;
  uint32_t bytes2;
  EXPECT_EQ(DSERR_INVALIDPARAM, buffer->Lock(0, 1001, &part1, &bytes1, &part2, &bytes2, 0));
  EXPECT_EQ(DSERR_INVALIDPARAM, buffer->Lock(1000, 4, &part1, &bytes1, &part2, &bytes2, 0));
  EXPECT_EQ(DSERR_INVALIDPARAM, buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, 0));
  // A wrapping range needs somewhere to put its second part.
  EXPECT_EQ(DSERR_INVALIDPARAM, buffer->Lock(996, 8, &part1, &bytes1, nullptr, nullptr, 0));
  // Nothing was left locked by the refusals.
  ASSERT_EQ(DS_OK, buffer->Lock(996, 8, &part1, &bytes1, &part2, &bytes2, 0));
  EXPECT_EQ(DS_OK, buffer->Unlock(part1, bytes1, part2, bytes2));
}

TEST_F(DSoundBuffer, NewBuffersHoldSilence) {
  // Eight-bit samples are unsigned with their midpoint at 0x80, while 16-bit samples are signed
  // around zero, so silence is a different byte in each.
  const struct {
    uint16_t bits;
    uint8_t silence;
  } cases[] = {{8, 0x80}, {16, 0x00}};
  for (const auto& c : cases) {
    IDirectSoundBuffer* buffer = Make(test::Pcm(2, c.bits, 22050), 4000);
    void* part1;
    uint32_t bytes1;
    ASSERT_EQ(DS_OK, buffer->Lock(0, 4000, &part1, &bytes1, nullptr, nullptr, 0));
    // The bytes are copied out while the lock is held, since the pointer belongs to the lock.
    const std::vector<uint8_t> bytes(static_cast<uint8_t*>(part1),
                                     static_cast<uint8_t*>(part1) + bytes1);
    EXPECT_EQ(std::vector<uint8_t>(4000, c.silence), bytes) << c.bits << " bits";
    ASSERT_EQ(DS_OK, buffer->Unlock(part1, bytes1, nullptr, 0));
  }
}

// Each case alters one valid request, 16-bit stereo at 44,100 Hz in 4,096 bytes, and names the
// result expected from creation. The accepted ones must also give their format back unchanged.
TEST_F(DSoundBuffer, CreationRefusesWhatTheMixerCannotPlay) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(DSBUFFERDESC& description, WAVEFORMATEXTENSIBLE& format);
    HRESULT expected;
  };
  using D = DSBUFFERDESC;
  using F = WAVEFORMATEXTENSIBLE;
  const Case cases[] = {
      {"plain 16-bit stereo", [](D&, F&) {}, DS_OK},
      {"extensible PCM",
       [](D&, F& f) {
         f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
         // The extensible record is 40 bytes and its basic part 18, so 22 bytes follow the basic
         // part.
         f.Format.cbSize = 22;
         f.wValidBitsPerSample = 16;
         f.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
       },
       DS_OK},
      {"rates at the limits", [](D&, F& f) { f.Format.nSamplesPerSec = DSBFREQUENCY_MIN; }, DS_OK},
      {"float samples", [](D&, F& f) { f.Format.wFormatTag = 3; }, DSERR_BADFORMAT},
      {"extensible float",
       [](D&, F& f) {
         f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
         f.Format.cbSize = 22;
         f.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
         // Changing the first field of the PCM identifier makes it a different format, while the
         // tag and the extra size stay valid.
         f.SubFormat.Data1 = 3;
       },
       DSERR_BADFORMAT},
      {"extensible too short",
       [](D&, F& f) {
         f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
         // One byte short of the 22 that the extensible fields need.
         f.Format.cbSize = 21;
         f.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
       },
       DSERR_BADFORMAT},
      {"no channels",
       [](D&, F& f) {
         f.Format.nChannels = 0;
         f.Format.nBlockAlign = 0;
       },
       DSERR_BADFORMAT},
      {"three channels",
       [](D&, F& f) {
         f.Format.nChannels = 3;
         // Three channels of two bytes make six, so the block size agrees and the channel count
         // alone is at fault.
         f.Format.nBlockAlign = 6;
       },
       DSERR_BADFORMAT},
      {"24 bits",
       [](D&, F& f) {
         f.Format.wBitsPerSample = 24;
         // Two channels of three bytes also make six, which leaves the sample width as the only
         // reason to refuse.
         f.Format.nBlockAlign = 6;
       },
       DSERR_BADFORMAT},
      {"rate too low", [](D&, F& f) { f.Format.nSamplesPerSec = DSBFREQUENCY_MIN - 1; },
       DSERR_BADFORMAT},
      {"rate too high", [](D&, F& f) { f.Format.nSamplesPerSec = DSBFREQUENCY_MAX + 1; },
       DSERR_BADFORMAT},
      {"block align", [](D&, F& f) { f.Format.nBlockAlign = 2; }, DSERR_BADFORMAT},
      {"no format", [](D& d, F&) { d.lpwfxFormat = nullptr; }, DSERR_INVALIDPARAM},
      {"size below the minimum", [](D& d, F&) { d.dwBufferBytes = DSBSIZE_MIN - 1; },
       DSERR_INVALIDPARAM},
      {"size above the maximum", [](D& d, F&) { d.dwBufferBytes = DSBSIZE_MAX + 1; },
       DSERR_INVALIDPARAM},
      {"record size", [](D& d, F&) { d.dwSize = sizeof(DSBUFFERDESC); }, DSERR_INVALIDPARAM},
      {"unknown flag", [](D& d, F&) { d.dwFlags |= 0x100; }, DSERR_INVALIDPARAM},
      {"3D stereo", [](D& d, F&) { d.dwFlags = DSBCAPS_CTRL3D; }, DSERR_INVALIDPARAM},
      {"3D with pan",
       [](D& d, F& f) {
         d.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLPAN;
         // Mono, because stereo with 3D is refused on its own in the case above; here the pan flag
         // must be the cause.
         f.Format.nChannels = 1;
         f.Format.nBlockAlign = 2;
       },
       DSERR_INVALIDPARAM},
      {"3D algorithm on a plain buffer", [](D& d, F&) { d.guid3DAlgorithm = DS3DALG_HRTF_FULL; },
       DSERR_INVALIDPARAM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WAVEFORMATEXTENSIBLE format{};
    format.Format = test::Pcm(2, 16, 44100);
    // The description points at the local format, so changes a case makes to the format reach the
    // creation call. The byte rate stays that of 44,100 Hz in the case that lowers the sample
    // rate, and that case still succeeds.
    DSBUFFERDESC description = test::Description(test::kPlainControls, 4096, &format.Format);
    c.change(description, format);
    // Starts as a non-null address that is not a buffer, so the null check below proves that a
    // failed creation clears the pointer.
    IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(&format);
    EXPECT_EQ(c.expected, m_device->CreateSoundBuffer(&description, &buffer, nullptr));
    if (c.expected != DS_OK) {
      EXPECT_EQ(nullptr, buffer);
      continue;
    }
    ASSERT_NE(nullptr, buffer);
    WAVEFORMATEXTENSIBLE kept{};
    uint32_t written = 0;
    ASSERT_EQ(DS_OK, buffer->GetFormat(&kept.Format, sizeof kept, &written));
    // A plain PCM format is returned as 18 bytes even though there is room for 40; the extensible
    // one takes all 40.
    const uint32_t size = format.Format.wFormatTag == WAVE_FORMAT_PCM ? 18 : 40;
    EXPECT_EQ(size, written);
    EXPECT_EQ(0, std::memcmp(&format, &kept, size));
    buffer->Release();
  }
}

TEST_F(DSoundBuffer, ControlsNeedTheirCreationFlags) {
  // The final 0 replaces the default control flags, so the buffer is made with no frequency, pan,
  // volume or 3D control.
  IDirectSoundBuffer* buffer = Make(test::Pcm(1, 16, 44100), 100, 0);
  uint32_t frequency;
  int32_t level;
  // Reading a control is refused like setting it, even where the value, such as volume 0, would be
  // valid.
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, buffer->SetFrequency(22050));
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, buffer->GetFrequency(&frequency));
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, buffer->SetPan(0));
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, buffer->GetPan(&level));
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, buffer->SetVolume(0));
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, buffer->GetVolume(&level));
  // Starts non-null so that the check below shows the refused query clearing it.
  void* interface3D = buffer;
  EXPECT_EQ(DSERR_NOINTERFACE, buffer->QueryInterface(IID_IDirectSound3DBuffer, &interface3D));
  EXPECT_EQ(nullptr, interface3D);
}

TEST_F(DSoundBuffer, LostBufferRefusesPlayAndLockUntilRestored) {
  IDirectSoundBuffer* buffer = Make(test::Pcm(1, 16, 44100), 100);
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
  // The count of 2 makes the next two restores fail; the third succeeds.
  ASSERT_EQ(DS_OK, SimulateBufferLoss(buffer, 2));
  // The status equals the lost flag alone, so the loss also ended the looping playback.
  EXPECT_EQ(DSBSTATUS_BUFFERLOST, Status(buffer));
  void* part1;
  uint32_t bytes1;
  EXPECT_EQ(DSERR_BUFFERLOST, buffer->Lock(0, 10, &part1, &bytes1, nullptr, nullptr, 0));
  EXPECT_EQ(DSERR_BUFFERLOST, buffer->Play(0, 0, 0));
  EXPECT_EQ(DSERR_BUFFERLOST, buffer->Restore());
  EXPECT_EQ(DSERR_BUFFERLOST, buffer->Restore());
  EXPECT_EQ(DS_OK, buffer->Restore());
  // Restoring does not resume playback. The status is zero until the buffer is played again.
  EXPECT_EQ(0u, Status(buffer));
  EXPECT_EQ(DS_OK, buffer->Play(0, 0, 0));
  EXPECT_EQ(DSBSTATUS_PLAYING, Status(buffer));
}

TEST_F(DSoundBuffer, PrimaryBufferKeepsItsFormatAndOffersTheListenerOnlyWith3D) {
  // A primary buffer is described with no size and no format; its format is set afterwards by a
  // separate call.
  const DSBUFFERDESC plain = test::Description(DSBCAPS_PRIMARYBUFFER, 0, nullptr);
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(DS_OK, m_device->CreateSoundBuffer(&plain, &primary, nullptr));
  void* listener = nullptr;
  EXPECT_EQ(DSERR_NOINTERFACE, primary->QueryInterface(IID_IDirectSound3DListener, &listener));

  WAVEFORMATEX format = test::Pcm(2, 16, 22050);
  ASSERT_EQ(DS_OK, primary->SetFormat(&format));
  WAVEFORMATEX kept{};
  uint32_t written = 0;
  ASSERT_EQ(DS_OK, primary->GetFormat(&kept, sizeof kept, &written));
  EXPECT_EQ(22050u, kept.nSamplesPerSec);
  // Six channels are refused.
  format.nChannels = 6;
  EXPECT_EQ(DSERR_BADFORMAT, primary->SetFormat(&format));
  // Setting the primary format needs the priority level that the fixture asked for. After the drop
  // to normal, even the format just read back is refused.
  ASSERT_EQ(DS_OK, m_device->SetCooperativeLevel(this, DSSCL_NORMAL));
  EXPECT_EQ(DSERR_PRIOLEVELNEEDED, primary->SetFormat(&kept));
  primary->Release();

  const DSBUFFERDESC withSize = test::Description(DSBCAPS_PRIMARYBUFFER, 4096, nullptr);
  IDirectSoundBuffer* refused = nullptr;
  EXPECT_EQ(DSERR_INVALIDPARAM, m_device->CreateSoundBuffer(&withSize, &refused, nullptr));
  const DSBUFFERDESC with3D = test::Description(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, nullptr);
  ASSERT_EQ(DS_OK, m_device->CreateSoundBuffer(&with3D, &primary, nullptr));
  ASSERT_EQ(DS_OK, primary->QueryInterface(IID_IDirectSound3DListener, &listener));
  // The listener is still used after this release, so its own reference has to keep it working.
  primary->Release();
  DS3DLISTENER parameters{};
  parameters.dwSize = sizeof parameters;
  auto* heard = static_cast<IDirectSound3DListener*>(listener);
  ASSERT_EQ(DS_OK, heard->GetAllParameters(&parameters));
  EXPECT_EQ(1.0f, parameters.flRolloffFactor);
  // Rolloff and Doppler factors may be zero, but a distance factor of zero is invalid.
  parameters.flRolloffFactor = 0.0f;
  parameters.flDopplerFactor = 0.0f;
  ASSERT_EQ(DS_OK, heard->SetAllParameters(&parameters, DS3D_IMMEDIATE));
  parameters.flDistanceFactor = 0.0f;
  EXPECT_EQ(DSERR_INVALIDPARAM, heard->SetAllParameters(&parameters, DS3D_IMMEDIATE));
  // A fresh record shows what was kept: the accepted zero rolloff, and a distance factor still at
  // 1 because the refused call changed nothing.
  DS3DLISTENER read{};
  read.dwSize = sizeof read;
  ASSERT_EQ(DS_OK, heard->GetAllParameters(&read));
  EXPECT_EQ(0.0f, read.flRolloffFactor);
  EXPECT_EQ(1.0f, read.flDistanceFactor);
  heard->Release();
}

}  // namespace
