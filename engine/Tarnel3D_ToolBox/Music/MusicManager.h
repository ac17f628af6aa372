#pragma once
// One music track at a time, played looping through one sound object of the audio module and
// loaded whole from a WAVE file under the data folder. A track is loaded only when its file part
// differs from the loaded one's; playback starts and stops through the volume and the fade.
//
// Starting a track: m_fadeIn = 1, m_fadeLevel = 1, PlayMusic(name, 0), SetVolume(-1, 1); clearing
// m_fadeIn then fades it out through UpdateFade once a frame.
#include <cstddef>

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class CAudioObject;

class CMusicManager : public CRootObject {
 public:
  explicit CMusicManager(CWorldData* world);
  ~CMusicManager() override = default;
  CMusicManager(const CMusicManager&) = delete;
  CMusicManager& operator=(const CMusicManager&) = delete;

  // Makes the looping sound and loads the default track (MUSIC / MUSIC_FILE_NAME), not playing.
  virtual TResult Load();
  // Gives the sound object back to the audio module.
  virtual TResult Release();

  // Loads name (none or empty: the default track, an empty name only with emptyMeansDefault)
  // when it is new; does not start playback.
  TResult PlayMusic(const char16_t* name, uint8_t emptyMeansDefault);
  // Whether PlayMusic(name, emptyMeansDefault) would load: the file parts compared, case counting.
  bool IsNewMusic(const char16_t* name, uint8_t emptyMeansDefault);
  // Stores volume unless it is -1, applies it, and plays, or with stopWhenSilent stops at 0.
  void SetVolume(float volume, uint8_t stopWhenSilent);
  // One frame of the fade towards m_fadeIn, speed per unit of the world's time factor.
  void UpdateFade(float speed);

  CWorldData* m_pWorld;
  float m_fadeLevel = 0.0f;  // 0..1
  uint8_t m_fadeIn = 0;      // 1 fades up to 1, 0 down to 0
  CAudioObject* m_pSound = nullptr;
  float m_volume = 1.0f;  // 0..1, saved with the options
  char16_t m_defaultFileName[kWorldTextUnits] = u"music.wav";
};
