#pragma once
// The full-screen layers the world draws between and behind its screens: the intro logos and
// splash screens, the black layer of fades and loading screens, the dialog background tinted as
// the wrong-click overlay, the scene background behind a level's start text, and the two loading
// pictures, each mirrored at random.
#include <cstddef>
#include <cstdint>

#include "Pelago/GameData.h"
#include "Pelago/PelagoComponent.h"
#include "Textures/TextureLoaders.h"

class C3DObject;
class C3DTexture;
class CUtilsParametersBase;
struct CWorldData;

// The logo index of no logo: the first state after the logos is the menu's loading screen.
constexpr int32_t kNoLogo = static_cast<int32_t>(kIntroLogos);

// The name of intro logo index on this platform (empty when none), without a leading '*'.
void GetLogoTextureName(int32_t index, CUtilsParametersBase* store, char16_t* out, size_t capacity);

class CBackground : public CPelagoComponent {
 public:
  explicit CBackground(CWorldData* world) : m_pWorld(world) {}
  ~CBackground() override;

  // The quads, the pictures and the first logo or splash screen. RESULT_FAILED when an object or
  // picture cannot be had, or when a named logo has no picture.
  TResult Load() override;
  TResult Release() override;

  // 0 to 3, or kNoLogo while none is shown.
  int32_t CurrentLogo() const { return m_currentLogo; }
  // A logo's picture is on the logo layer: until the intro's picture is dropped.
  bool ShowsLogo() const { return m_pLogoPicture != nullptr && m_currentLogo != kNoLogo; }
  // Splash screen 1 or 2 exists as a loose file.
  bool HasSplash(int32_t splash) const { return (splash == 1 ? m_splash1 : m_splash2) != 0; }
  // Puts the logo (splash 0) or splash screen on the logo layer; RESULT_FAILED, doing nothing,
  // when it is already shown or there is nothing to show.
  TResult ShowLogo(int32_t index, int32_t splash);
  // Drops the logo picture once the intro is over.
  void ReleaseLogoTexture();
  // The logo's time has run out.
  bool TickLogo();
  // As TickLogo; the timer starts again once it ran out.
  bool TickLogoAndReset();
  // The next tick ends the logo.
  void SkipLogo() { m_logoTimer = m_logoTime; }
  void ShuffleLoadingPictures();
  TResult LoadExtraBackground(const char16_t* name);
  // A level's scene picture is loaded for the texts shown before it.
  bool HasScenePicture() const { return m_sceneName[0] != 0; }

  void RenderLogo();
  void RenderAbuseOverlay();
  void RenderBlackFade(uint8_t alpha);
  // The black layer, then the big loading picture.
  void RenderLoading();
  void RenderLayers(bool small, bool big, bool black, bool scene);

  C3DObject* Layers() const { return m_pLayers; }
  C3DObject* LoadingPictures() const { return m_pLoadingPictures; }

 private:
  TResult MakeLayers();
  TResult MakeLoadingPictures();
  TResult LoadPictures(uint8_t textureKind);
  // Checks that a named logo's picture exists and whether splash screen `splash` does.
  TResult LoadLogo(int32_t index, int32_t splash, uint8_t* splashFound);
  // The file of the logo's picture or of the splash screen: the language's variant when it exists
  // in that source, else the plain name; false when neither exists.
  bool FindPicture(int32_t index, int32_t splash, char16_t* out, uint8_t* kind);
  void RenderLayer(uint32_t group, uint32_t color);

  CWorldData* m_pWorld;
  float m_logoTimer = 0.0f;
  C3DObject* m_pLayers = nullptr;
  C3DObject* m_pLoadingPictures = nullptr;
  uint8_t m_smallRandom = 1;
  uint8_t m_bigRandom = 1;
  uint32_t m_abuseColor = 0;
  C3DTexture* m_pDialogBackground = nullptr;
  C3DTexture* m_pSceneBackground = nullptr;
  char16_t m_sceneName[kTextureNameUnits] = {};
  int32_t m_currentLogo = kNoLogo;
  C3DTexture* m_pLogoPicture = nullptr;
  float m_logoTime = 0.0f;
  uint8_t m_splash1 = 0;
  uint8_t m_splash2 = 0;
};
