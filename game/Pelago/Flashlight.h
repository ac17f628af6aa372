#pragma once
// The darkness of the dark search modes: a black mask over the scene with a hole that follows
// the pointer, the hole showing the flashlight picture, and a black overlay that closes the hole
// while the light is off or fading. A press lights it; it goes out by itself a few seconds after
// the pointer last moved with the button up.
#include <cstdint>

#include "Pelago/PelagoComponent.h"
#include "Tarnel3D/3DTypes.h"

class C3DObject;
class CPelagoWorld;
struct CWorldData;

// Light states.
constexpr int32_t kLightFadingIn = 0;
constexpr int32_t kLightOn = 1;
constexpr int32_t kLightFadingOut = 2;
constexpr int32_t kLightOff = 3;

class CFlashlight : public CPelagoComponent {
 public:
  explicit CFlashlight(CWorldData* world) : m_pWorld(world) {}
  ~CFlashlight() override;

  // The mask and the overlay from section FLASHLIGHT of the game store; RESULT_FAILED when a
  // mesh or the picture cannot be had.
  TResult Load() override;
  TResult Release() override;
  void Update() override;
  void Render() override;
  // Off, dark, at the middle of the background.
  void Reset();
  // The light fully open at a point (help pages).
  void RenderAt(const C3DVector3& point);
  // The light follows the pointer; the scene answers for the event, so these always return
  // RESULT_FAILED.
  virtual TResult OnMouseDown(float x, float y);
  virtual TResult OnMouseMove(float x, float y, const C3DVector3* delta);
  virtual TResult OnMouseUp(float x, float y);

  int32_t GetState() const { return m_State; }
  float GetFade() const { return m_Fade; }
  float GetShownTime() const { return m_ShownTime; }
  const C3DVector3& GetLightPosition() const { return m_Light; }
  float GetRadius() const { return m_Radius; }
  // The overlay's alpha this frame: 255 closes the hole.
  uint8_t GetOverlayAlpha() const { return m_OverlayAlpha; }
  C3DObject* GetMask() const { return m_pMask; }
  C3DObject* GetOverlay() const { return m_pOverlay; }

 private:
  TResult MakeMask(float width, float height);
  TResult MakeOverlay(float width, float height);
  // The scene's zoom with the light's place instead of the scene's translation.
  void PlaceAt(const C3DVector3& point);
  // False for a point on the toolbar's side column or bar, which the light never takes; side and
  // bar get their sizes, each 0 where the level hides it.
  bool InLightArea(float x, float y, float* side, float* bar) const;
  // A level whose camera pans with the light puts the camera at the light's fractions of the
  // area beside the column and above the bar.
  void FollowWithCamera(float x, float y, float side, float bar);
  CPelagoWorld* World() const;

  CWorldData* m_pWorld;
  C3DObject* m_pMask = nullptr;
  C3DObject* m_pOverlay = nullptr;
  float m_Radius = 0.0f;
  float m_Decay = 0.0f;
  int32_t m_State = kLightOff;
  float m_Fade = 0.0f;
  float m_ShownTime = 0.0f;
  C3DVector3 m_Light = {0.0f, 0.0f, 0.0f};
  uint8_t m_OverlayAlpha = 255;
};
