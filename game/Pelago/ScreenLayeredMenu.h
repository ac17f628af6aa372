#pragma once
// The animated picture behind the main menu and the end of the story: a layered screen whose
// listed elements zoom in when the menu opens, follow the pointer with a parallax while it is
// open and zoom out when the story ends; the elements marked fitted are narrowed to the window
// when the window is narrower than they are.
#include <cstdint>

#include "Pelago/ScreenLayeredBase.h"

constexpr uint32_t kScreenTypeMenu = 0x8001;

// An element that moves: it zooms by zoom and slides by the parallax offset times slide.
struct MenuSceneEntry {
  uint32_t element;
  uint8_t hidden;  // left out while the menu dialog covers the scene
  uint8_t fitted;  // one of the group fitted to the window's width
  float zoom;
  float slideX;
  float slideY;
};

// An element drawn where it is, whatever the offset and the zoom.
struct MenuStillEntry {
  uint32_t element;
};

class CScreenLayeredMenu : public CScreenLayeredBase {
 public:
  CScreenLayeredMenu(CWorldData* world, uint16_t index);
  ~CScreenLayeredMenu() override;

  TResult Release() override;
  // The model, animations and collision mesh of the scene's number, their textures at the scene
  // texture shift; then the scales and the fit. A failure leaves nothing loaded.
  TResult LoadReleaseModel() override;
  // The layered screen's unload, then the geometry and textures of both meshes.
  TResult UnloadReleaseModel() override;
  // The layered screen's description, then the moving and the still entries. A failure leaves
  // the scene without entries.
  TResult ReadReleaseData(CUtilsStream* stream) override;
  // A menu scene has no stages: a description that gives one entries fails.
  TResult AllocateStages(uint32_t count) override;
  LayeredStage* GetStage(uint32_t i) override;

  void ResetProgress() { m_AppearProgress = 0.0f; }
  // The zoom-in (intro) and settle steps; true when the animation ended, its progress back at 0.
  bool StepIntro();
  bool StepSettle();
  void RenderZoomIn();
  void RenderZoomOut();
  void RenderSettle();
  void RenderParallax(bool skipHidden, bool skipFitted);
  // The offset the settle animation starts from.
  void StoreParallax(const float offset[3]);

  MenuSceneEntry* m_pMoving = nullptr;
  uint32_t m_MovingCount = 0;
  MenuStillEntry* m_pStill = nullptr;
  uint32_t m_StillCount = 0;
  float m_StoredParallax[3] = {};
  float m_Scale[3] = {1.0f, 1.0f, 1.0f};  // sx, sy, sz

 private:
  bool StepProgress(float speed);
  void DrawScene(C3DVector3 offset, float scale, bool skipHidden, bool skipFitted);
  // Draws group element once more as the developer overlay's wireframe, tinted by its place in
  // its list.
  void DrawOverlay(uint32_t element, uint32_t place, uint32_t count);
  void ChooseScale();
  // Narrows the fitted group to the window's width and moves it to the top.
  TResult FitToWidth();
  TResult LoadFiles();
  void FreeEntries();
};
