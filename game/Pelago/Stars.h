#pragma once
// What a bonus star looks and sounds like: its quad with the star picture, its size and the sound
// of a collected star. The level base places, draws and hit-tests the stars with it.
#include <cstdint>

#include "Pelago/PelagoComponent.h"

class C3DObject;
class CUtilsStream;
struct CWorldData;

class CStars : public CPelagoComponent {
 public:
  explicit CStars(CWorldData* world) : m_pWorld(world) {}
  ~CStars() override;

  // The quad from STARS_WIDTH (section HINT of the external store) showing the bottom-left
  // quarter of the star picture, and its outline; RESULT_FAILED when a mesh or the picture
  // cannot be had.
  TResult Load() override;
  TResult Release() override;
  // The star sound's index, the low 16 bits of one int32.
  virtual TResult ReadRaw(CUtilsStream* stream);
  // The star sound, when it was made ready before.
  void PlaySound();

  C3DObject* GetQuad() const { return m_pQuad; }
  // The quad's shape drawn as lines in its colour alone, for the developer's view.
  C3DObject* GetOutline() const { return m_pOutline; }
  float GetHalfWidth() const { return m_HalfWidth; }
  // The half diagonal: the click radius, and half the least distance between two stars.
  float GetRadius() const { return m_Radius; }
  uint16_t GetSound() const { return m_Sound; }

 private:
  CWorldData* m_pWorld;
  C3DObject* m_pQuad = nullptr;
  C3DObject* m_pOutline = nullptr;
  float m_HalfWidth = 0.0f;
  float m_Radius = 0.0f;
  uint16_t m_Sound = 0xFFFF;
};
