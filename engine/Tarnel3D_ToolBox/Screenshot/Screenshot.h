#pragma once
// A copy of the last rendered picture, kept in a texture and drawn as one full-screen quad whose
// alpha fades out, so that a change of screen fades from the old picture to the new one. The game
// captures just before its screen changes and draws the copy over the new screen while it fades.
// Four quads show the same picture, one per screen orientation of the renderer.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class C3DEngine;
class C3DObject;
class C3DTexture;
struct CWorldData;

// The fade lost per unit of the time factor when the game store names none.
constexpr float kScreenshotFadeSpeedDefault = 0.075f;

class CScreenshot : public CRootObject {
 public:
  explicit CScreenshot(CWorldData* world) : m_pWorld(world) {}
  // Frees nothing: Release comes first.
  ~CScreenshot() override = default;

  // Deletes the quad object and the texture; RESULT_OK.
  virtual TResult Release();
  // Sizes the texture to the window (raised to powers of two for the renderers that need them),
  // blanks it and lays the quads out over the design screen. RESULT_OUT_OF_MEMORY when the blank
  // picture cannot be allocated, RESULT_FAILED when the texture cannot take it.
  virtual TResult Load();
  // Lowers the alpha by the frame's time factor x the fade speed, not below 0.
  virtual TResult Update();
  // The copy at the current alpha while it is above 0.
  virtual TResult Render();
  // Keeps the selector, reads the fade speed, makes the texture and the quad object, then Load.
  // RESULT_FAILED when either cannot be made or Load fails.
  virtual TResult Create(int32_t sourceSelector);

  // The current picture into the texture (the arguments go to C3DTexture::CopyFromScreen),
  // re-creating texture and quads first when the window size changed; alpha 1 afterwards. The
  // frame timer is stepped twice so the capture's own time does not count in the next frame.
  void Capture(int32_t subImage, int32_t windowSize, int32_t alpha, int32_t level);
  // The quad of the renderer's screen orientation at this alpha; nothing for other orientations.
  void DrawAlpha(uint8_t alpha);

  CWorldData* m_pWorld;
  int32_t m_sourceSelector = 0x40400;  // the managed world's selector before SetPaths
  uint16_t m_capturedWidth = 0;
  uint16_t m_capturedHeight = 0;
  float m_alpha = 0.0f;
  float m_fadeSpeed = 0.0f;
  C3DObject* m_pObject = nullptr;
  C3DTexture* m_pTexture = nullptr;

 private:
  C3DEngine* Renderer() const;
  // Whether the selected renderer needs power-of-two textures.
  bool RendererNeedsPowerOfTwo() const;
  // The 16 vertices for the world's orientation: fullU is the width of the texture the picture
  // fills, lowV where its filled part begins (rows are bottom-up).
  void LayOutQuads(bool turned, float fullU, float lowV);
};
