/*
 * Takes the program through its life: Start builds everything up, RunLoop pumps messages and
 * frames, and Shutdown takes it down. Start goes from the parameter stores to the world, the
 * window settings, the window and the loaded world, each step needing the ones before it. A step
 * that fails ends in Fail, which shows a box and releases all that exists so far. ReleaseAll also
 * runs from the destructor, so it has to cope with a run that stopped at any point.
 */
#include "Pelago/ProgramRun.h"

#include "Pelago/DataFileNames.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/StartupBoxes.h"
#include "Pelago/WindowProcedure.h"
#include "Pelago/WindowSettings.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "Tarnel3D_GL/ModuleGL.h"
#include "TarnelAudio/AudioEngineDX81.h"
#include "TarnelNetwork/CreateNetworkOS.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsParameters_Static.h"
#include "TarnelUtils/UtilsTables.h"
#include "platform/clock/Clock.h"
#include "platform/window/Display.h"
#include "platform/window/KeyState.h"
#include "platform/window/Messages.h"
#include "platform/window/Timers.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowStyles.h"

namespace {

constexpr int32_t kRendererDX81 = 2;
constexpr int32_t kAudioDX81 = 2;
constexpr int32_t kNoInput = 0;
constexpr int32_t kNetworkOS = 1;
constexpr int32_t kPreLoadValue = 19;
constexpr int32_t kOrientation = 1;
constexpr uintptr_t kFrameTimerId = 0;
constexpr size_t kTitleUnits = 2 * kAppNameUnits + 4;
constexpr char16_t kWorldSection[] = u"WORLD";

// The renderers (Direct3D 8.1 selected, OpenGL beside it), DirectSound and the system's network.
void RegisterModules(ModuleRegistry* registry) {
  Register3DEngineDX81(registry);
  Register3DEngineGL(registry);
  RegisterAudioDX81(registry);
  RegisterNetworkOS(registry);
}

}  // namespace

CProgramRun::CProgramRun(const ParamBlocks& blocks, platform::HINSTANCE instance)
    : m_blocks(blocks), m_instance(instance) {}

CProgramRun::~CProgramRun() { ReleaseAll(); }

int CProgramRun::Run(const char16_t* commandLine) {
  // A failed Start has already released what it made, so neither the loop nor Shutdown may run
  // after it.
  if (!Start(commandLine)) return -1;
  RunLoop();
  return Shutdown();
}

bool CProgramRun::Start(const char16_t* commandLine) {
  // A launch with arguments skips this and starts beside a running copy. Giving way shows no box,
  // but Run still returns -1.
  if (commandLine == nullptr || commandLine[0] == 0) {
    platform::HWND running = platform::FindWindowW(kMainWindowClass);
    if (running != nullptr) {
      platform::SetForegroundWindow(running);
      platform::ShowWindow(running, platform::SW_SHOW);
      return false;
    }
  }
  if (!OpenStores()) return Fail(Box::Error);
  m_pGameStore->GetString(u"PATH", u"APP_NAME", u"", m_appName, kAppNameUnits);
  // The name is part of the log's and the archive's paths, so nothing can be logged or loaded
  // without it.
  if (m_appName[0] == 0) return Fail(Box::Warning);
  StringPrintf(m_logFile, kWorldTextUnits, pelago::names::kLogFile, pelago::names::kDataFolder, m_appName);
  LogPrint(m_logFile, 0, u"# STARTED...\n");

  if (!CreateGameWorld()) return Fail(Box::Error);
  char16_t archive[kWorldTextUnits];
  StringPrintf(archive, kWorldTextUnits, pelago::names::kMainArchive, pelago::names::kDataFolder, m_appName,
               pelago::names::kPlatformName);
  LogPrint(m_logFile, 0, u"# RES__PACKER build : \"%s\"\n", archive);
  if (Failed(m_pWorld->SetParameters(m_pEngineStore, m_pGameStore, nullptr, archive, 0, FindPackerEntry, m_logFile))) {
    return Fail(Box::ErrorWithLastError);
  }

  CWorldData* data = m_pWorld->GetWorldData();
  // The modules must be registered before ValidPlatform, which is given this registry to check the
  // selection.
  RegisterModules(&data->modules);
  WindowSettings settings = ReadWindowSettings(m_pEngineStore);
  if (Failed(ValidPlatform(kRendererDX81, kAudioDX81, kNoInput, kNetworkOS, &data->modules))) {
    return Fail(Box::Error);
  }
  // From here each step can override the one before: platform defaults, screen height, the saved
  // full screen choice and last a held Shift key, which forces a window.
  ApplyPlatformDefaults(m_pGameStore, kPlatforms[kPlatformWin32].name, &settings);
  FitToScreenHeight(static_cast<uint16_t>(platform::GetSystemMetrics(platform::SM_CYSCREEN)), &settings);

  m_pWorld->OnPreLoad(kPreLoadValue);
  // The options write their choice into the record; a load that leaves it alone keeps ours.
  data->fullScreen = settings.fullScreen;
  if (Succeeded(m_pWorld->LoadOptions(m_appName, pelago::names::kDataFolder, 0, 0))) {
    settings.fullScreen = data->fullScreen;
  }
  if (platform::IsKeyHeldOnDisplay(platform::VK_SHIFT)) settings.fullScreen = 0;

  // OpenWindow has called Fail itself. A second call would show another box, and the world is
  // already gone.
  if (!OpenWindow(settings.width, settings.height, settings.fullScreen, settings.resizable)) return false;
  if (Failed(m_pWorld->Load(m_record.window, settings.width, settings.height, settings.colorDepth, settings.fullScreen,
                            settings.resizable, settings.verticalSync, kOrientation, pelago::names::kDataFolder,
                            kWorldSizeFromVirtual, kWorldSizeFromVirtual))) {
    return Fail(Box::ErrorWithLastError);
  }
  char16_t title[kTitleUnits];
  // The title is optional: if it cannot be made, the start goes on with the window as it was
  // created.
  if (Succeeded(m_pWorld->GetWindowTitle(kMainWindowClass, m_appName, title, kTitleUnits))) {
    platform::SetWindowTextW(m_record.window, title);
  }
  if (Failed(m_pWorld->CenterMainWindow(&m_record)) || Failed(m_pWorld->ShowMainWindow(&m_record))) {
    return Fail(Box::ErrorWithLastError);
  }
  // Started last, so that no timer frame reaches a world that is still loading.
  StartFrameTimer();
  return true;
}

bool CProgramRun::OpenStores() {
  m_pEngineStore = new CUtilsParameters_Static(m_blocks.engine, static_cast<int32_t>(m_blocks.engineSize),
                                               kBuildScrambleKey);
  if (m_pEngineStore == nullptr) return false;
  m_pGameStore = new CUtilsParameters_Static(m_blocks.game, static_cast<int32_t>(m_blocks.gameSize), kBuildScrambleKey);
  return m_pGameStore != nullptr;
}

bool CProgramRun::CreateGameWorld() {
  m_pWorld = CreateWorld();
  if (m_pWorld == nullptr) return false;
  // A world whose record could not be allocated cannot even be released.
  if (m_pWorld->GetWorldData() == nullptr) {
    // Deleted without Release, and cleared so that the ReleaseAll in Fail passes it by.
    delete m_pWorld;
    m_pWorld = nullptr;
    return false;
  }
  // The world's hooks and switches are set here, before Start calls SetParameters on it.
  m_pWorld->m_hostEvent = &OnWorldEvent;
  m_pWorld->m_charsetFontSwitch = 1;
  m_pWorld->m_platformIndex = kPlatformWin32;
  return true;
}

bool CProgramRun::OpenWindow(uint16_t width, uint16_t height, uint8_t fullScreen, uint8_t resizable) {
  // Set before the first step that can fail here, so from now on each failure also posts a quit
  // message.
  m_quitOnFailure = true;
  const platform::WNDCLASSW windowClass{0, &WndProc, m_instance, kMainWindowClass};
  if (platform::RegisterClassW(&windowClass) == 0) return Fail(Box::Error);
  // Lets ReleaseAll unregister the class only if this run registered it.
  m_classRegistered = true;
  m_record.instance = m_instance;
  if (Failed(m_pWorld->CreateMainWindow(width, height, fullScreen, resizable, kMainWindowClass, m_appName, &m_record,
                                        nullptr))) {
    return Fail(Box::ErrorWithLastError);
  }
  return true;
}

void CProgramRun::StartFrameTimer() {
  const int32_t framesPerSecond = m_pEngineStore->GetInt(kWorldSection, u"FRAME_TIMER", 0);
  const int32_t sleepMs = m_pEngineStore->GetInt(kWorldSection, u"SLEEP_TIMER", 0);
  // A negative rate or pause means none, not a period or pause of some 49 days.
  if (framesPerSecond > 0) {
    // 60 frames per second give a period of 16 ms, as the fraction of 16.67 is dropped.
    const auto periodMs = static_cast<uint32_t>(1000.0f / static_cast<float>(framesPerSecond));
    m_frameTimer = platform::SetTimer(m_record.window, kFrameTimerId, periodMs) != 0;
  }
  // The pause is for frames run by the loop, so a working timer makes it 0. If no timer was asked
  // for or it could not be set, a SLEEP_TIMER of 5 pauses 5 ms after each frame.
  m_sleepMs = m_frameTimer || sleepMs < 0 ? 0 : static_cast<uint32_t>(sleepMs);
}

void CProgramRun::RunLoop() {
  platform::WindowMessage message;
  for (;;) {
    // Waiting messages go first: a frame runs only when the queue is empty.
    if (platform::PeekMessageW(&message)) {
      // A close message taken from the queue ends the loop without reaching the window procedure,
      // so the window still exists for Shutdown to destroy.
      if (message.message == platform::WM_QUIT || message.message == platform::WM_CLOSE) break;
      platform::TranslateMessage(&message);
      platform::DispatchMessageW(&message);
      continue;
    }
    // With a frame timer the frames come from the window procedure.
    if (m_frameTimer) continue;
    // A failed frame ends the loop like a quit does. Run then returns what Shutdown gives, which
    // can still be 0.
    if (Failed(RunWorldFrame(m_pWorld, m_record.window))) break;
    if (m_sleepMs != 0) platform::Sleep(m_sleepMs);
  }
  // Stopped while its window still exists, so that no frame is timed during the teardown.
  if (m_frameTimer) platform::KillTimer(m_record.window, kFrameTimerId);
  m_frameTimer = false;
}

int CProgramRun::Shutdown() {
  // Destroyed here rather than left to ReleaseAll, which ignores the result, so that a failure can
  // be shown and returned as -1.
  if (Failed(m_pWorld->DestroyMainWindow(&m_record))) {
    Fail(Box::ErrorWithLastError);
    return -1;
  }
  ReleaseAll();
  LogPrint(m_logFile, 0, u"# ENDED.\n");
  return 0;
}

bool CProgramRun::Fail(Box box) {
  switch (box) {
    case Box::Warning: ShowWarningBox(); break;
    case Box::Error: ShowErrorBox(nullptr); break;
    // This box reads the world's data, so it may be chosen only while the world exists. That is
    // also why the box comes before ReleaseAll.
    case Box::ErrorWithLastError: ShowErrorBox(m_pWorld->GetWorldData()); break;
  }
  ReleaseAll();
  if (m_quitOnFailure) platform::PostQuitMessage(0);
  return false;
}

void CProgramRun::ReleaseAll() {
  // The window goes first, so that no message reaches the world once it is released.
  if (m_record.window != nullptr) m_pWorld->DestroyMainWindow(&m_record);
  // Follows the window's destruction, since a class cannot be unregistered while a window of it
  // exists.
  if (m_classRegistered) platform::UnregisterClassW(kMainWindowClass, m_instance);
  m_classRegistered = false;
  if (m_pWorld != nullptr) {
    m_pWorld->Release();
    delete m_pWorld;
    m_pWorld = nullptr;
  }
  // The stores go after the world, which was given both in SetParameters.
  delete m_pEngineStore;
  m_pEngineStore = nullptr;
  delete m_pGameStore;
  m_pGameStore = nullptr;
}
