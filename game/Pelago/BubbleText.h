#pragma once
// The speech bubble behind a speaker's text: a nine-part frame sized around the text with a small
// arrow under its bottom edge, pointing toward the speaker. The popup text decides the text's
// size, the arrow's side and picture, places the bubble and fades it; the bubble only draws.
#include <cstdint>

#include "Pelago/PelagoComponent.h"

class C3DObject;
class C3DTexture;
class CDialogFrame;
struct CWorldData;

// The most arrow pictures a bubble takes.
constexpr int32_t kMostBubbleArrows = 256;

class CBubbleText : public CPelagoComponent {
 public:
  explicit CBubbleText(CWorldData* world) : m_pWorld(world) {}
  // Deletes what Release did not.
  ~CBubbleText() override;

  // The sizes, the frame from its nine pictures, the arrow quad and the arrow pictures, from
  // section BUBBLE_TEXT of the game's store. RESULT_FAILED when a picture, the frame or the quad
  // cannot be had, or when no arrow picture is configured.
  TResult Load() override;
  TResult Release() override;
  using CPelagoComponent::Render;
  // The bubble's centre at offset (x, y) from the screen centre, in whole units.
  virtual void SetPosition(float x, float y);
  // The arrow, then the frame over its top, at alpha 0..255.
  virtual void Render(uint8_t alpha);

  // Sizes the bubble around a content of width x height and hangs the arrow below it, left or
  // right of its middle, showing arrow picture arrowIndex (picture 0 for an index outside the
  // configured ones).
  void Layout(float width, float height, bool arrowLeft, int32_t arrowIndex);

  float GetBorder() const { return m_border; }
  float GetMinimumWidth() const { return m_minimumWidth; }
  float GetMinimumHeight() const { return m_minimumHeight; }
  CDialogFrame* GetFrame() const { return m_pFrame; }
  C3DObject* GetArrow() const { return m_pArrow; }
  int32_t GetArrowTextureCount() const { return m_arrowTextureCount; }
  // Null outside 0..count - 1.
  C3DTexture* GetArrowTexture(int32_t index) const {
    return index >= 0 && index < m_arrowTextureCount ? m_ppArrowTextures[index] : nullptr;
  }

 private:
  TResult LoadFrame(uint8_t textureKind);
  TResult MakeArrowQuad();
  TResult LoadArrowTextures(uint8_t textureKind);

  CWorldData* m_pWorld;
  float m_border = 0.0f;
  CDialogFrame* m_pFrame = nullptr;
  C3DTexture* m_frameTextures[9] = {};
  float m_arrowWidth = 0.0f;
  float m_arrowHeight = 0.0f;
  C3DObject* m_pArrow = nullptr;
  C3DTexture** m_ppArrowTextures = nullptr;
  int32_t m_arrowTextureCount = 0;
  float m_minimumWidth = 0.0f;
  float m_minimumHeight = 0.0f;
};
