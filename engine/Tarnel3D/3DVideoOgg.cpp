/*
 * Plays Ogg data with a Theora picture and optional Vorbis sound. Init has to come first; loading
 * then reads the headers, sets up decoders, texture and sound, and runs UpdateStreams once. After
 * that Update drives UpdateStreams, which decodes until the picture and sound that are due are
 * ready. Bytes go from m_pStream through m_sync into pages, through QueuePage into one packet
 * queue per stream, and on to the decoders. Time is taken from the sound if there is one,
 * otherwise from the world's timeFactor.
 */
#include "Tarnel3D/3DVideoOgg.h"

#include <bit>
#include <cmath>

#include "Tarnel3D/3DDataName.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DVideoYUV.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/AudioEngine.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsStream_Packer.h"

namespace {

constexpr uint32_t kReadBytes = 16384;
// The picture's texture: shareable (by nobody, as it has no name) and its sampling key.
constexpr uint32_t kVideoTextureFlags = 9;
constexpr uint32_t kVideoTextureKey = 82;
constexpr uint32_t kStreamingSoundKind = 1;
constexpr int32_t kAudioThresholdMs = 1000;
// Enough for two refills of one second: 2001 is above the threshold of 1000, and so is the 1001
// left after the first, while the 1 left after the second is not. From then on playing time has to
// build the budget up again.
constexpr int32_t kAudioBudgetAfterLoad = 2001;
// Encoded frames larger than 4096 x 4096 are refused before the decoder allocates for them;
// sound rates above 192 kHz are not played.
constexpr uint64_t kMaxEncodedPixels = uint64_t{4096} * 4096;
constexpr long kMaxSampleRate = 192000;

// The next packet of a stream, past any gap the Ogg layer reports.
bool NextPacket(ogg_stream_state* stream, ogg_packet* packet) {
  int result;
  // A negative result marks a gap in the data, and the next call continues behind it. Zero means
  // that the queue needs another page.
  while ((result = ogg_stream_packetout(stream, packet)) < 0) {
  }
  return result > 0;
}

// Rounds to the nearest step, so 0.5 becomes 16384 and 1.0 becomes 32767. Louder values are
// clamped before the cast, because converting a number outside the target's range is undefined.
int16_t ToSample(float value) {
  const double scaled = std::floor(static_cast<double>(value) * 32767.0 + 0.5);
  return static_cast<int16_t>(scaled < -32768.0 ? -32768.0 : scaled > 32767.0 ? 32767.0 : scaled);
}

}  // namespace

// Prepares the library structures, which Unload clears again. m_initialised tells LoadFromStream
// that they are ready and Unload that there is something to clear.
TResult C3DVideoOgg::Init() {
  ogg_sync_init(&m_sync);
  vorbis_info_init(&m_vorbisInfo);
  vorbis_comment_init(&m_vorbisComment);
  theora_info_init(&m_theoraInfo);
  theora_comment_init(&m_theoraComment);
  m_initialised = true;
  return RESULT_OK;
}

TResult C3DVideoOgg::LoadFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) {
  return LoadFromStream(new CUtilsStream_Memory(kStreamRead, data, size), name);
}

TResult C3DVideoOgg::LoadFromPacker(PackerEntry* archive) {
  return LoadFromStream(new CUtilsStream_Packer(kStreamRead, archive), archive != nullptr ? archive->entryName : nullptr);
}

TResult C3DVideoOgg::LoadFromFile(const char16_t* path) {
  if (path == nullptr) return RESULT_FAILED;
  return LoadFromStream(new CUtilsStream_File(kStreamRead, path), GetDataRelativeName(m_pWorld, path));
}

// Owns the stream from the call on: it is deleted on every failure and otherwise kept in m_pStream
// until Unload. As Unload leaves m_loadTried set, the object cannot be loaded a second time.
TResult C3DVideoOgg::LoadFromStream(CUtilsStream* stream, const char16_t* name) {
  if (stream == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_FAILED;
  }
  // A video is loaded once, whatever the outcome (Unload gives back what a failed load made); it
  // has to be initialised first.
  if (m_loadTried || !m_initialised || Failed(stream->Open())) {
    delete stream;
    return RESULT_FAILED;
  }
  m_loadTried = true;
  m_pStream = stream;
  // The length is measured once, and ReadStreamData takes it as the end of the data.
  if (stream->Seek(0, kStreamSeekEnd)) m_streamSize = stream->Tell();
  TResult result = stream->Rewind() ? Load() : RESULT_FAILED;
  if (Succeeded(result)) result = KeepName(name);
  if (Succeeded(result)) return RESULT_OK;
  stream->Close();
  delete stream;
  m_pStream = nullptr;
  // Only these two codes reach the caller unchanged; every other error becomes a plain failure.
  return result == RESULT_NOT_POWER_OF_TWO || result == RESULT_OUT_OF_MEMORY ? result : RESULT_FAILED;
}

// Gives the Ogg layer one more piece and returns false at the end of the data or on a read error.
// A stream of 40000 bytes arrives as 16384, 16384 and 7232.
bool C3DVideoOgg::ReadStreamData() {
  // The last piece of the data is usually shorter than a whole one; it is handed over too.
  const int64_t position = m_pStream->Tell();
  if (position < 0 || position >= m_streamSize) return false;
  const int64_t left = m_streamSize - position;
  const uint32_t count = left < kReadBytes ? static_cast<uint32_t>(left) : kReadBytes;
  // The buffer belongs to m_sync. Its bytes count only once ogg_sync_wrote has been told how many
  // were really filled in.
  char* buffer = ogg_sync_buffer(&m_sync, kReadBytes);
  if (buffer == nullptr || !m_pStream->Read(buffer, 1, count)) return false;
  ogg_sync_wrote(&m_sync, count);
  return true;
}

// The page is offered to both streams, as ogg_stream_pagein refuses a page with another stream's
// serial number. A header count above zero also shows that the stream has been set up.
void C3DVideoOgg::QueuePage(ogg_page* page) {
  if (m_theoraHeaders > 0) ogg_stream_pagein(&m_theoraStream, page);
  if (m_vorbisHeaders > 0) ogg_stream_pagein(&m_vorbisStream, page);
}

// Ogg puts the opening pages of all its streams first, so the first page without that mark ends
// the search. Each opening page is tried on a temporary stream, and the first Theora and the first
// Vorbis stream are kept.
TResult C3DVideoOgg::IdentifyStreams() {
  const bool withAudio = AudioOf(m_pWorld) != nullptr;
  bool identifying = true;
  while (identifying && ReadStreamData()) {
    while (ogg_sync_pageout(&m_sync, &m_page) > 0) {
      if (ogg_page_bos(&m_page) == 0) {
        // This page already belongs to the headers or data that follow, so it is queued rather
        // than lost.
        QueuePage(&m_page);
        identifying = false;
        break;
      }
      ogg_stream_state test;
      ogg_stream_init(&test, ogg_page_serialno(&m_page));
      ogg_stream_pagein(&test, &m_page);
      const bool packet = ogg_stream_packetout(&test, &m_packet) > 0;
      if (packet && m_theoraHeaders == 0 && theora_decode_header(&m_theoraInfo, &m_theoraComment, &m_packet) >= 0) {
        // The copy takes over the memory inside test, which is why only an unused test stream is
        // cleared.
        m_theoraStream = test;
        m_theoraHeaders = 1;
      } else if (packet && withAudio && m_vorbisHeaders == 0 &&
                 vorbis_synthesis_headerin(&m_vorbisInfo, &m_vorbisComment, &m_packet) >= 0) {
        m_vorbisStream = test;
        m_vorbisHeaders = 1;
      } else {
        ogg_stream_clear(&test);
      }
    }
  }
  if (m_theoraHeaders == 0) return RESULT_FAILED;
  if (m_vorbisHeaders > 0 && m_vorbisInfo.channels > 2) {
    LogPrint(m_pWorld->logPath, 0, u"# Ogg logical Vorbis audio stream ERROR : Unsupported number of audio channels (%d)\n",
             m_vorbisInfo.channels);
    // Sound that cannot be played is dropped without failing the load, and the video runs
    // silently.
    DropSound();
  } else if (m_vorbisHeaders > 0 && m_vorbisInfo.rate > kMaxSampleRate) {
    DropSound();
  }
  return RESULT_OK;
}

void C3DVideoOgg::DropSound() {
  ogg_stream_clear(&m_vorbisStream);
  vorbis_comment_clear(&m_vorbisComment);
  vorbis_info_clear(&m_vorbisInfo);
  // With the count at zero, QueuePage and ReadHeaders skip the sound, and Unload does not clear
  // its stream again.
  m_vorbisHeaders = 0;
}

// Both codecs start with three header packets, the first of which IdentifyStreams has already
// used, so the counts run from 1 to 3. Queued packets are used first, then pages already buffered,
// and only then is more data read.
TResult C3DVideoOgg::ReadHeaders() {
  while ((m_theoraHeaders > 0 && m_theoraHeaders < 3) || (m_vorbisHeaders > 0 && m_vorbisHeaders < 3)) {
    int result;
    // Stopping at exactly three leaves the following packets, which hold pictures, in the queue
    // for DecodeVideoFrame.
    while (m_theoraHeaders > 0 && m_theoraHeaders < 3 && (result = ogg_stream_packetout(&m_theoraStream, &m_packet)) != 0) {
      if (result < 0 || theora_decode_header(&m_theoraInfo, &m_theoraComment, &m_packet) < 0) return RESULT_FAILED;
      ++m_theoraHeaders;
    }
    while (m_vorbisHeaders > 0 && m_vorbisHeaders < 3 && (result = ogg_stream_packetout(&m_vorbisStream, &m_packet)) != 0) {
      if (result < 0 || vorbis_synthesis_headerin(&m_vorbisInfo, &m_vorbisComment, &m_packet) < 0) return RESULT_FAILED;
      ++m_vorbisHeaders;
    }
    if ((m_theoraHeaders > 0 && m_theoraHeaders < 3) || (m_vorbisHeaders > 0 && m_vorbisHeaders < 3)) {
      if (ogg_sync_pageout(&m_sync, &m_page) > 0) {
        QueuePage(&m_page);
      } else if (!ReadStreamData()) {
        return RESULT_FAILED;
      }
    }
  }
  return RESULT_OK;
}

TResult C3DVideoOgg::Load() {
  if (Failed(IdentifyStreams()) || Failed(ReadHeaders())) return RESULT_FAILED;
  const theora_info& info = m_theoraInfo;
  // The product is formed in 64 bits so that it cannot overflow. The picture size has to fit the
  // 16-bit fields, and both parts of the frame rate serve as divisors later, so neither may be
  // zero.
  if (static_cast<uint64_t>(info.width) * info.height > kMaxEncodedPixels || info.frame_width == 0 ||
      info.frame_height == 0 || info.frame_width > UINT16_MAX || info.frame_height > UINT16_MAX ||
      info.fps_numerator == 0 || info.fps_denominator == 0) {
    return RESULT_FAILED;
  }
  if (theora_decode_init(&m_theoraState, &m_theoraInfo) != 0) return RESULT_FAILED;
  // Set at once, so that Unload clears the decoder even if a later step fails.
  m_theoraDecoding = true;
  if (info.pixelformat != OC_PF_420) return RESULT_FAILED;
  if (m_vorbisHeaders > 0) {
    if (vorbis_synthesis_init(&m_vorbisDsp, &m_vorbisInfo) != 0) {
      DropSound();
    } else {
      vorbis_block_init(&m_vorbisDsp, &m_vorbisBlock);
      m_vorbisDecoding = true;
    }
  }
  // The picture comes first, and it already relies on m_vorbisDecoding to choose its clock.
  TResult result = SetUpPicture();
  if (Succeeded(result) && m_vorbisDecoding) result = SetUpSound();
  if (Failed(result)) return result;
  return Succeeded(UpdateStreams()) ? RESULT_OK : RESULT_FAILED;
}

TResult C3DVideoOgg::SetUpPicture() {
  const theora_info& info = m_theoraInfo;
  LogPrint(m_pWorld->logPath, 0, u"# Ogg logical Theora video stream %dx%d %.02f fps\n",
           static_cast<int32_t>(info.frame_width), static_cast<int32_t>(info.frame_height),
           static_cast<double>(info.fps_numerator) / info.fps_denominator);
  if ((m_flags & kVideoPowerOfTwo) != 0 && m_pWorld->powerOfTwoRequired != 0 &&
      (!std::has_single_bit(info.frame_width) || !std::has_single_bit(info.frame_height))) {
    m_pWorld->lastResult = RESULT_NOT_POWER_OF_TWO;
    return RESULT_NOT_POWER_OF_TWO;
  }
  // Measured in ticks of a thirtieth of a second: 25 frames per second give 1.2 ticks a frame.
  m_frameDuration = 30.0 * info.fps_denominator / info.fps_numerator;
  // Starting with two frames' worth makes a picture due in the first update, even if timeFactor is
  // still zero.
  if (!m_vorbisDecoding) m_frameAccumulator = 2 * m_frameDuration;
  C3DEngine* renderer = RendererOf(m_pWorld);
  m_pTexture = renderer != nullptr ? renderer->CreateTexture(kVideoTextureFlags, kVideoTextureKey) : nullptr;
  if (m_pTexture == nullptr) return RESULT_FAILED;
  m_width = static_cast<uint16_t>(info.frame_width);
  m_height = static_cast<uint16_t>(info.frame_height);
  m_bitsPerPixel = 24;
  // Three bytes per pixel, zeroed, so the texture is black until a picture has been decoded.
  m_pFrame = static_cast<uint8_t*>(MemoryCalloc(static_cast<size_t>(m_width) * m_height, 3, __FILE__, __LINE__));
  if (m_pFrame == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  if (Failed(m_pTexture->MakeFromRaw(m_width, m_height, 24, m_pFrame, nullptr))) {
    LogPrint(m_pWorld->logPath, 0, u"# C3DVideoOgg::Load failed! Can't make from raw texture %dx%d\n",
             static_cast<int32_t>(m_width), static_cast<int32_t>(m_height));
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult C3DVideoOgg::SetUpSound() {
  const int channels = m_vorbisInfo.channels;
  const long rate = m_vorbisInfo.rate;
  LogPrint(m_pWorld->logPath, 0, u"# Ogg logical Vorbis audio stream %d channel(s) %ld Hz\n", channels,
           static_cast<int64_t>(rate));
  m_pSound = AudioOf(m_pWorld)->CreateAudioObject(kStreamingSoundKind, 0);
  if (m_pSound == nullptr) return RESULT_FAILED;
  // One second of 16-bit samples: stereo at 44100 Hz takes 176400 bytes. The limits on channels
  // and rate checked earlier keep this at 768000 at most.
  m_pcmSize = static_cast<uint32_t>(channels * 2 * rate);
  m_pPcm = static_cast<int16_t*>(MemoryCalloc(1, m_pcmSize, __FILE__, __LINE__));
  if (m_pPcm == nullptr) {
    m_pcmSize = 0;
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  // The sound is created from the zeroed buffer, so it begins as silence until UpdateStreams
  // supplies samples.
  if (Failed(m_pSound->MakeFromRaw(static_cast<uint16_t>(channels), static_cast<uint32_t>(rate),
                                   static_cast<uint32_t>(rate), m_pPcm, nullptr))) {
    LogPrint(m_pWorld->logPath, 0, u"# C3DVideoOgg::Load failed! Can't make from raw sound\n");
    return RESULT_FAILED;
  }
  m_audioThreshold = kAudioThresholdMs;
  m_audioBudget = kAudioBudgetAfterLoad;
  return RESULT_OK;
}

// Decodes the next picture and notes its time in m_frameTime. False means that the queue ran dry,
// so the caller must supply pages and call again.
bool C3DVideoOgg::DecodeVideoFrame() {
  // Header packets come round again after a rewind; they are no pictures.
  do {
    // The top bit of the first byte marks a Theora header. An empty packet is valid and repeats
    // the previous picture, so it goes on to the decoder.
    if (!NextPacket(&m_theoraStream, &m_packet)) return false;
  } while (m_packet.bytes > 0 && (m_packet.packet[0] & 0x80) != 0);
  // A packet has to be decoded even if its picture will be dropped, since later pictures build on
  // earlier ones.
  theora_decode_packetin(&m_theoraState, &m_packet);
  // The library gives seconds. Negative times, used when the position is unknown, become 0, and
  // times too long for 32 bits are capped.
  const double milliseconds = std::trunc(theora_granule_time(&m_theoraState, m_theoraState.granulepos) * 1000.0);
  m_frameTime = milliseconds <= 0 ? 0 : milliseconds >= UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(milliseconds);
  return true;
}

// Fills m_pPcm with one second of sound. When packets run out it returns false but keeps
// m_pcmFilled, so the next call continues where this one stopped.
bool C3DVideoOgg::DecodeAudio() {
  const uint32_t channels = static_cast<uint32_t>(m_vorbisInfo.channels);
  for (;;) {
    float** pcm;
    // Samples already decoded are drained before another packet is taken.
    const int ready = vorbis_synthesis_pcmout(&m_vorbisDsp, &pcm);
    if (ready <= 0) {
      if (!NextPacket(&m_vorbisStream, &m_packet)) return false;
      // A packet that is not audio, such as a header met again after a rewind, gives an error here
      // and is passed over.
      if (vorbis_synthesis(&m_vorbisBlock, &m_packet) == 0) vorbis_synthesis_blockin(&m_vorbisDsp, &m_vorbisBlock);
      continue;
    }
    // Counted in frames, meaning one sample per channel: 400 free bytes hold 100 stereo frames.
    const uint32_t room = (m_pcmSize - m_pcmFilled) / 2 / channels;
    const uint32_t count = static_cast<uint32_t>(ready) < room ? static_cast<uint32_t>(ready) : room;
    int16_t* out = m_pPcm + m_pcmFilled / 2;
    for (uint32_t frame = 0; frame < count; ++frame) {
      // Vorbis delivers one array per channel, while the sound buffer wants the channels
      // interleaved.
      for (uint32_t channel = 0; channel < channels; ++channel) *out++ = ToSample(pcm[channel][frame]);
    }
    // Only the frames used are reported as read, so any surplus stays in the decoder for the next
    // second.
    vorbis_synthesis_read(&m_vorbisDsp, static_cast<int>(count));
    m_pcmFilled += count * channels * 2;
    if (m_pcmFilled >= m_pcmSize) return true;
  }
}

// Sends the last decoded picture to the texture. Negative sizes are refused because they would
// turn into huge unsigned ones below.
void C3DVideoOgg::ShowPicture() {
  yuv_buffer yuv;
  if (theora_decode_YUVout(&m_theoraState, &yuv) != 0 || yuv.y_width < 0 || yuv.y_height < 0 || yuv.uv_width < 0 ||
      yuv.uv_height < 0) {
    return;
  }
  const YUVPlanes planes = {yuv.y,
                            yuv.u,
                            yuv.v,
                            yuv.y_stride,
                            yuv.uv_stride,
                            static_cast<uint32_t>(yuv.y_width),
                            static_cast<uint32_t>(yuv.y_height),
                            static_cast<uint32_t>(yuv.uv_width),
                            static_cast<uint32_t>(yuv.uv_height)};
  // The decoder returns the whole encoded frame, so the offsets say where the visible picture lies
  // in it.
  if (ConvertYUVToRGB(planes, m_theoraInfo.offset_x, m_theoraInfo.offset_y, m_width, m_height, m_pFrame)) {
    m_pTexture->UpdateFromRaw(m_width, m_height, 24, m_pFrame);
  }
}

// Works out what is due, decodes until it is complete and then passes it on. It fails when the
// data ends first, which Update takes as the end of playback.
TResult C3DVideoOgg::UpdateStreams() {
  bool audioWanted = false;
  bool pictureWanted;
  double target;
  if (m_pSound != nullptr) {
    const int32_t elapsed = m_pSound->GetElapsedMs();
    m_audioBudget += elapsed;
    m_elapsedMs += static_cast<uint32_t>(elapsed);
    // Sound is decoded a whole second at a time, whenever the budget has risen above the
    // threshold.
    audioWanted = m_audioBudget > m_audioThreshold;
    pictureWanted = m_elapsedMs >= m_frameTime;
    target = m_elapsedMs;
  } else {
    m_frameAccumulator += m_pWorld->timeFactor;
    m_elapsedTicks += m_pWorld->timeFactor;
    pictureWanted = m_frameAccumulator >= m_frameDuration;
    // The excess is dropped here, but m_elapsedTicks keeps the full time, so target still makes
    // late pictures catch up.
    if (pictureWanted) m_frameAccumulator = 0;
    // Turns ticks into milliseconds, the unit of m_frameTime: 3 ticks are 100 ms, so pictures at
    // 40 and 80 ms are passed over and one at 120 ms is shown.
    target = m_elapsedTicks * 1000.0 / 30.0;
  }
  bool audioDone = false;
  bool pictureDone = false;
  while ((audioWanted && !audioDone) || (pictureWanted && !pictureDone)) {
    // A part that is finished is not called again while the other still waits for pages.
    if (audioWanted && !audioDone) audioDone = DecodeAudio();
    if (pictureWanted && !pictureDone) {
      pictureDone = DecodeVideoFrame();
      // Frames already behind the clock are dropped.
      while (pictureDone && m_frameTime < target) pictureDone = DecodeVideoFrame();
    }
    if ((audioWanted && !audioDone) || (pictureWanted && !pictureDone)) {
      // Pages already buffered go to the decoders before more data is read, so the end of the
      // file is decoded too.
      bool queued = false;
      while (ogg_sync_pageout(&m_sync, &m_page) > 0) {
        QueuePage(&m_page);
        queued = true;
      }
      if (!queued && !ReadStreamData()) return RESULT_FAILED;
    }
  }
  // However many pictures were decoded in this call, only the last one is converted and uploaded.
  if (pictureWanted) ShowPicture();
  if (audioWanted) {
    const uint32_t channels = static_cast<uint32_t>(m_vorbisInfo.channels);
    const uint32_t frames = m_pcmFilled / 2 / channels;
    const uint32_t rate = static_cast<uint32_t>(m_vorbisInfo.rate);
    m_pSound->UpdateAudioFromRaw(static_cast<uint16_t>(channels), rate, frames, m_pPcm);
    m_pcmFilled = 0;
    // The buffer is full at this point, so frames equals rate and exactly 1000 ms are taken off.
    m_audioBudget -= static_cast<int32_t>(frames / rate) * 1000;
  }
  return RESULT_OK;
}

// Starts again from the first byte with the decoders kept. The resets throw away pages and packets
// left from the end, which would otherwise be decoded before the beginning. m_pcmFilled stays, so
// samples decoded before the end are followed directly by those of the next round.
void C3DVideoOgg::Rewind() {
  m_pStream->Rewind();
  ogg_sync_reset(&m_sync);
  ogg_stream_reset(&m_theoraStream);
  // The first picture's granule position, so the decoder times the next picture as the first
  // one again: its keyframe number (1 from bitstream version 3.2.1 on, 0 before) above the
  // keyframe shift.
  const theora_info& info = m_theoraInfo;
  const bool biased = info.version_major > 3 || (info.version_major == 3 && (info.version_minor > 2 ||
                                                                              (info.version_minor == 2 && info.version_subminor >= 1)));
  // A largest keyframe distance of 64 gives 63, which needs 6 bits, so with the bias the start
  // position is 1 << 6, or 64.
  const int shift = std::bit_width(info.keyframe_frequency_force > 0 ? info.keyframe_frequency_force - 1 : 0u);
  ogg_int64_t start = static_cast<ogg_int64_t>(biased ? 1 : 0) << shift;
  theora_control(&m_theoraState, TH_DECCTL_SET_GRANPOS, &start, sizeof start);
  if (m_vorbisDecoding) {
    ogg_stream_reset(&m_vorbisStream);
    vorbis_synthesis_restart(&m_vorbisDsp);
  }
  m_frameTime = 0;
  m_elapsedMs = 0;
  m_elapsedTicks = 0;
  // As in SetUpPicture, a silent video gets a picture due in the next update.
  m_frameAccumulator = m_pSound != nullptr ? 0 : 2 * m_frameDuration;
}

// Returns true only if the sound is playing or has just been started, so a silent video gives
// false even while its pictures advance.
bool C3DVideoOgg::Update() {
  if (m_playing == 0 || m_pStream == nullptr) return false;
  if (Failed(UpdateStreams())) {
    // At the end of the data a looping video starts over, while any other stops its sound and
    // leaves the playing state.
    if ((m_value & kVideoLoop) != 0) {
      Rewind();
    } else {
      if (m_pSound != nullptr) m_pSound->Stop();
      m_playing = 0;
    }
  }
  if (m_pSound == nullptr || m_playing == 0) return false;
  // Starts the sound on the first update and again if it has stopped while the video is still
  // playing.
  if (!m_pSound->IsPlaying()) return Succeeded(m_pSound->Play());
  return true;
}

// The base class goes first, so sound and texture are given back before the buffers they were
// filled from are freed. The flags and header counts show which structures exist, which makes this
// usable after a load that failed halfway, and resetting them makes a second call harmless.
TResult C3DVideoOgg::Unload() {
  C3DVideo::Unload();
  if (m_theoraHeaders > 0) ogg_stream_clear(&m_theoraStream);
  if (m_theoraDecoding) theora_clear(&m_theoraState);
  if (m_vorbisHeaders > 0) ogg_stream_clear(&m_vorbisStream);
  if (m_vorbisDecoding) {
    // The block refers to the decoder state and that state to the stream info, so they are cleared
    // in this order, with the info last.
    vorbis_block_clear(&m_vorbisBlock);
    vorbis_dsp_clear(&m_vorbisDsp);
  }
  if (m_initialised) {
    theora_comment_clear(&m_theoraComment);
    theora_info_clear(&m_theoraInfo);
    vorbis_comment_clear(&m_vorbisComment);
    vorbis_info_clear(&m_vorbisInfo);
    ogg_sync_clear(&m_sync);
  }
  m_theoraHeaders = 0;
  m_theoraDecoding = false;
  m_vorbisHeaders = 0;
  m_vorbisDecoding = false;
  m_initialised = false;
  MemoryFree(m_pPcm, __FILE__, __LINE__);
  m_pPcm = nullptr;
  m_pcmSize = 0;
  m_pcmFilled = 0;
  if (m_pStream != nullptr) {
    m_pStream->Close();
    delete m_pStream;
    m_pStream = nullptr;
  }
  MemoryFree(m_pFrame, __FILE__, __LINE__);
  m_pFrame = nullptr;
  return RESULT_OK;
}
