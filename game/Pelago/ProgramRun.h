#pragma once
// One run of the program: the start-up in its fixed order, the message loop and the shutdown,
// with everything the run made (stores, world, window class, window, frame timer) owned here
// until it is given back.
#include <cstdint>

#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/ProgramEntry.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/window/WindowTypes.h"

class CPelagoWorld;
class CUtilsParametersBase;

class CProgramRun {
 public:
  CProgramRun(const ParamBlocks& blocks, platform::HINSTANCE instance);
  ~CProgramRun();
  CProgramRun(const CProgramRun&) = delete;
  CProgramRun& operator=(const CProgramRun&) = delete;

  // The start, the loop and the shutdown: 0 after an orderly end, -1 otherwise.
  int Run(const char16_t* commandLine);

 private:
  enum class Box { Warning, Error, ErrorWithLastError };

  // False when the run must end: a running copy was raised, or the start failed (its box shown
  // and everything made given back).
  bool Start(const char16_t* commandLine);
  bool OpenStores();
  bool CreateGameWorld();
  bool OpenWindow(uint16_t width, uint16_t height, uint8_t fullScreen, uint8_t resizable);
  void StartFrameTimer();
  // Frames until WM_QUIT, WM_CLOSE or a failed frame.
  void RunLoop();
  int Shutdown();
  // Shows the box, gives back what the run made, and answers false.
  bool Fail(Box box);
  void ReleaseAll();

  const ParamBlocks m_blocks;
  const platform::HINSTANCE m_instance;
  CUtilsParametersBase* m_pEngineStore = nullptr;
  CUtilsParametersBase* m_pGameStore = nullptr;
  CPelagoWorld* m_pWorld = nullptr;
  ManagedWindowRecord m_record{};
  bool m_classRegistered = false;
  // From the window class's registration on, a failure also posts the quit message.
  bool m_quitOnFailure = false;
  bool m_frameTimer = false;
  uint32_t m_sleepMs = 0;
  char16_t m_appName[kAppNameUnits] = {};
  char16_t m_logFile[kWorldTextUnits] = {};
};
