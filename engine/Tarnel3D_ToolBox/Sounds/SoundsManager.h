#pragma once
// Every short sound of the game as one numbered list read from the sound list file. Each entry
// gets an empty sound object of the audio module when the list is read; its WAVE file is read
// the first time the sound is asked for, and a periodic sweep unloads what nobody asked for since
// the sweep before.
//
// Playing sound i (the menu sound does the same):
//   if (Succeeded(sounds->AddSound(i, 0))) {
//     if (CAudioObject* sound = sounds->GetSound(i)) sound->Play();
//   }
// GetSound answers null when the list is empty; every caller skips a null sound.
#include <cstdint>

#include "Strings/RawStreamSource.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class CAudioObject;
struct CWorldData;

// The index that stands for no sound.
constexpr uint16_t kNoSound = 0xFFFF;
// The list file, under the folder the game names ("strings/").
constexpr char16_t kSoundListName[] = u"_sounds.ascii.ucs2.raw";

// Entry states.
constexpr int32_t kSoundNotLoaded = 0;  // the object holds no sound
constexpr int32_t kSoundInUse = 1;      // loaded and asked for since the last sweep
constexpr int32_t kSoundIdle = 2;       // loaded, not asked for since the last sweep

// The sounds manager's mark of a streamed sound in an object's kind flags; list sounds are made
// without it.
constexpr uint32_t kSoundKindStreamed = 0x2;

struct SoundEntry {
  CAudioObject* sound;  // owned by the audio module
  int32_t state;
};

class CSoundsManager : public CRootObject {
 public:
  // source opens the list file (the managed world); it must outlive the manager.
  CSoundsManager(CWorldData* world, CRawStreamSource* source);
  ~CSoundsManager() override;
  CSoundsManager(const CSoundsManager&) = delete;
  CSoundsManager& operator=(const CSoundsManager&) = delete;

  virtual TResult Load();
  // Stops every entry's sound, hands the sound objects back to the audio module and frees the list.
  virtual TResult Release();

  // Reads folder + kSoundListName and makes one empty sound object per entry. On failure the
  // previous list stays as it was.
  TResult OnRawSounds(const char16_t* folder);
  // Makes entry index ready to play (loading its WAVE file when it holds none) with the manager's
  // volume; the caller then plays GetSound(index).
  TResult AddSound(uint16_t index, uint8_t loop);
  // Entry index's sound object; entry 0's for an index not below the count; null for an empty
  // list.
  CAudioObject* GetSound(uint16_t index);
  // In use becomes idle; idle is unloaded.
  void ReleaseIdleSounds();
  // Stores volume unless it is -1, then gives the stored volume to the idle sounds.
  void SetVolume(float volume);
  // Gives volume to the idle sounds without storing it (fades).
  void ApplyVolume(float volume);

  CWorldData* m_pWorld;
  SoundEntry* m_pEntries = nullptr;
  char16_t* m_pNames = nullptr;
  int32_t* m_pNameOffsets = nullptr;  // one per entry, in units into m_pNames
  uint16_t m_count = 0;
  float m_volume = 1.0f;  // 0..1, saved with the options

 private:
  // The idle sounds that are not streamed get volume.
  void SetIdleVolume(float volume);
  void FreeList();
  // Every entry's sound object back to the audio module, so that a list read again or released
  // leaves none of them behind in the module's list.
  void DeleteSounds();

  CRawStreamSource* m_pSource;
};
