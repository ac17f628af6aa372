#pragma once
// The engine world: it owns the world record, creates and starts the modules the registry
// selected, the math object and the frame timer, reads the engine settings, turns keyboard and
// mouse messages into the record's input and steps frames. The managed world derives from it.
//
// Lifecycle: construction, SetParameters, ValidPlatform, the window, Load; Frame until the loop
// ends; Release; deletion.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/WindowTypes.h"

class C3DEngine;
class C3DMath;
class CAudioEngine;
class CInputEngine;
class CNetworkEngine;
class CTimerFactor;
class CUtilsParametersBase;

// Load's real size argument that stands for the virtual size.
constexpr uint16_t kWorldSizeFromVirtual = 0xFFFF;

class CWorld : public CRootObject {
 public:
  // Allocates the record zero-filled: factors 1.0, data-path length -1, no module.
  CWorld();
  // Frees the record; the owner calls Release first.
  ~CWorld() override;
  CWorld(const CWorld&) = delete;
  CWorld& operator=(const CWorld&) = delete;

  // Sizes are the virtual (design) size; the real size is realWidth x realHeight (each
  // kWorldSizeFromVirtual for the virtual one) times the record's factors. The data folder is not
  // used here. Every failure returns at once and leaves what was made for Release.
  virtual TResult Load(platform::HWND window, uint16_t width, uint16_t height, uint8_t colorDepth, uint8_t fullScreen,
                       uint8_t resizable, uint8_t verticalSync, int32_t orientation, const char16_t* dataFolder,
                       uint16_t realWidth, uint16_t realHeight);
  // Releases and destroys the modules, closes the main archive, deletes the timer and the math
  // object and frees the module rows. The record stays until deletion.
  virtual TResult Release();
  // Records keyboard and mouse input; always RESULT_FAILED so the message goes on to the
  // system's default handling.
  virtual TResult OnMessage(const platform::WindowMessage* message);
  // The window's new client size; the low byte of apply also sets the viewport over it.
  virtual TResult Resize(uint16_t width, uint16_t height, uint32_t apply);
  virtual TResult Update();
  virtual void Render() {}

  // The stores stay the caller's. With an archive path and lookup the main archive is opened
  // (kept open when the path is unchanged); RESULT_ARCHIVE_MISSING when it cannot be.
  TResult SetParameters(CUtilsParametersBase* worldStore, CUtilsParametersBase* gameStore,
                        EmbeddedLookup embeddedLookup, const char16_t* archivePath, int32_t archiveStartOffset,
                        PackerLookup archiveLookup, const char16_t* logPath);
  // One frame: the timer, Update, the scene when the render state allows it, then the frame's
  // input is cleared. A minimised frame only advances the timer; a frame before Load does nothing.
  TResult Frame();

  CWorldData* GetWorldData() const { return m_pWorldData; }

  // Modules, null when absent; the record keeps copies of the math object and timer.
  C3DEngine* m_p3DEngine = nullptr;
  CAudioEngine* m_pAudioEngine = nullptr;
  CInputEngine* m_pInputEngine = nullptr;
  CNetworkEngine* m_pNetworkEngine = nullptr;
  C3DMath* m_pMath = nullptr;
  CTimerFactor* m_pTimerFactor = nullptr;

 protected:
  CWorldData* m_pWorldData;

 private:
  // Creates the optional modules that the registry selected; RESULT_FAILED when one cannot be.
  TResult CreateOptionalModules();
  // Starts the optional modules; one that fails is dropped and the world goes on without it.
  void LoadOptionalModules(platform::HWND window);
  TResult CreateMathAndTimer();
  void ResetMatrices();
  void OnKey(uint32_t message, uintptr_t code);
  void OnMouseButton(size_t button, bool down, platform::HWND window);
  void ClearFrameInput();
};
