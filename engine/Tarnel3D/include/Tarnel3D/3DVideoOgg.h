#pragma once
// The video the renderer makes: an Ogg file with one Theora picture stream and at most one Vorbis
// sound stream, read from memory, an archive entry or a loose file. Pictures are converted into
// the 24-bit texture, sound goes into a streaming sound of the audio module (one second at a
// time), and the two are kept in step from frame to frame: by the sound's played time when there
// is sound, by the world's frame timer otherwise.
#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/codec.h>

#include <cstdint>

#include "Tarnel3D/3DVideo.h"

class CUtilsStream;

class C3DVideoOgg : public C3DVideo {
 public:
  explicit C3DVideoOgg(CWorldData* world) : C3DVideo(world) {}

  TResult Init() override;
  // Gives back everything a load made, whether it succeeded or not. Safe to repeat.
  TResult Unload() override;
  // Plays one frame: at the end of the data a looping video starts again, any other stops
  // (IsFinished). True while playing with sound; false for a silent or stopped video.
  bool Update() override;
  // The loaders keep the name: the given name (null keeps the previous one), the entry's name, or
  // the path relative to the data folder. RESULT_FAILED for anything that is not a playable
  // video; RESULT_NOT_POWER_OF_TWO (also the world's last result) for a picture that must have
  // power-of-two sides and has not.
  TResult LoadFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) override;
  TResult LoadFromPacker(PackerEntry* archive) override;
  TResult LoadFromFile(const char16_t* path) override;

 private:
  // Opens the stream, loads through it and keeps the name; the stream is given back on failure.
  TResult LoadFromStream(CUtilsStream* stream, const char16_t* name);
  TResult Load();
  // Finds the streams by their first pages; RESULT_FAILED without a Theora stream.
  TResult IdentifyStreams();
  // The remaining header packets of the streams found.
  TResult ReadHeaders();
  TResult SetUpPicture();
  TResult SetUpSound();
  // Drops the Vorbis stream: the video plays silent.
  void DropSound();
  // Hands the next piece of the file (16 KiB at most) to the Ogg layer; false at the end.
  bool ReadStreamData();
  void QueuePage(ogg_page* page);
  // One step of the clock: decodes the pictures and sound now due. RESULT_FAILED at the end of
  // the data.
  TResult UpdateStreams();
  bool DecodeVideoFrame();
  bool DecodeAudio();
  void ShowPicture();
  // Back to the file's start with the decoders, the clocks and the Ogg layer as after the load.
  void Rewind();

  uint8_t* m_pFrame = nullptr;  // the converted picture, width x height x 3
  CUtilsStream* m_pStream = nullptr;
  int64_t m_streamSize = 0;
  bool m_initialised = false;
  bool m_loadTried = false;
  ogg_sync_state m_sync = {};
  ogg_page m_page = {};
  ogg_packet m_packet = {};

  int m_theoraHeaders = 0;  // 0: no Theora stream; 1 to 3 while its headers are read
  bool m_theoraDecoding = false;
  theora_info m_theoraInfo = {};
  theora_state m_theoraState = {};
  theora_comment m_theoraComment = {};
  ogg_stream_state m_theoraStream = {};

  double m_frameAccumulator = 0;  // time factor since the last picture (silent videos)
  double m_frameDuration = 0;     // in time-factor units
  uint32_t m_frameTime = 0;       // milliseconds: the time of the last decoded picture
  double m_elapsedTicks = 0;      // time factor since the start (silent videos)

  int m_vorbisHeaders = 0;  // 0: no sound; 1 to 3 while its headers are read
  bool m_vorbisDecoding = false;
  vorbis_info m_vorbisInfo = {};
  vorbis_dsp_state m_vorbisDsp = {};
  vorbis_block m_vorbisBlock = {};
  vorbis_comment m_vorbisComment = {};
  ogg_stream_state m_vorbisStream = {};

  int16_t* m_pPcm = nullptr;  // one second of interleaved samples
  uint32_t m_pcmSize = 0;     // bytes
  uint32_t m_pcmFilled = 0;   // bytes
  int32_t m_audioBudget = 0;  // milliseconds; sound is decoded while it exceeds the threshold
  int32_t m_audioThreshold = 0;
  uint32_t m_elapsedMs = 0;  // the sound's played time since the start
};
