#pragma once
// The coloured frame around the scene's background area, covering whatever lies beyond the
// background picture's edges when the camera shows more than the picture. The levels update and
// draw it from their own update and drawing.
#include "Pelago/PelagoComponent.h"

class C3DObject;
struct CWorldData;

class CBorders : public CPelagoComponent {
 public:
  explicit CBorders(CWorldData* world) : m_pWorld(world) {}
  ~CBorders() override;

  // One strip of ten vertices in the colour of section BORDER of the game store: inner edge the
  // background area, outer edge half its size beyond each side.
  TResult Load() override;
  TResult Release() override;
  // The frame takes the scene matrix.
  void Update() override;
  void Render() override;

  C3DObject* GetMesh() const { return m_pMesh; }

 private:
  CWorldData* m_pWorld;
  C3DObject* m_pMesh = nullptr;
};
