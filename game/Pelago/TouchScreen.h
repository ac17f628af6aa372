#pragma once
// The two touch markers: a small picture under the pointer shown at full strength at a press or
// a move and faded out over about half a second; the two points of a pinch show one each.
#include <cstdint>

#include "Pelago/PelagoComponent.h"

class C3DObject;
struct CWorldData;

struct TouchMarker {
  uint8_t shown;
  float alpha;     // 1.0 down to 0
  float point[3];  // screen design units, z 0
};

constexpr uint32_t kTouchMarkers = 2;

class CTouchScreen : public CPelagoComponent {
 public:
  explicit CTouchScreen(CWorldData* world) : m_pWorld(world) {}
  ~CTouchScreen() override;

  // Deletes the quad through the renderer.
  TResult Release() override;
  // Fades the shown markers.
  void Update() override;
  // Draws the shown markers, 0 then 1.
  void Render() override;
  // The marker quad of 2 x halfSize in colour, its picture named by section and key (default
  // "touch.png"); RESULT_FAILED when the quad or its picture cannot be had.
  virtual TResult Create(float halfSize, uint32_t color, const char16_t* section, const char16_t* key);

  // Marker 1 when the low byte of which is not 0, else marker 0, at full strength at (x, y).
  void ShowMarker(float x, float y, uint32_t which);

  const TouchMarker& Marker(uint32_t index) const { return m_Markers[index]; }
  C3DObject* Quad() const { return m_pQuad; }

 private:
  CWorldData* m_pWorld;
  C3DObject* m_pQuad = nullptr;  // one quad serves both markers
  TouchMarker m_Markers[kTouchMarkers] = {};
};
