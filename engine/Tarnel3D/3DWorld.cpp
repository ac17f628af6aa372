/*
 * Owns the renderer, the optional audio, input and network modules, the math object and the timer,
 * and runs them around one shared CWorldData block. Load creates the modules, math and timer
 * before it starts any module, and Release takes them down again. Between the two, OnMessage and
 * Resize record input and size changes in the block, and Frame advances the timer, refreshes the
 * view, draws, and then clears the input that belongs to a single frame. Frame does nothing until
 * the timer exists.
 */
#include "Tarnel3D/3DWorld.h"

#include <new>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DKeyboardMap.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DScaledSize.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldSettings.h"
#include "Tarnel3D/AudioEngine.h"
#include "Tarnel3D/InputEngine.h"
#include "Tarnel3D/NetworkEngine.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/TimerFactor.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/window/Capture.h"
#include "platform/window/WindowMessages.h"

namespace {

// Every line of the world is issued with the log flag off: the calls keep their texts for a
// build that turns them on.
constexpr uint32_t kWorldLog = 0;

template <typename Module>
TResult CreateModule(const ModuleEntry& entry, CWorldData* world, Module** module, const char16_t* failure) {
  // An entry without a create function means the module was not selected, which counts as success
  // and leaves the pointer as it was. Only a create function that returns null is a failure.
  if (entry.create == nullptr) return RESULT_OK;
  *module = static_cast<Module*>(entry.create(world));
  if (*module != nullptr) return RESULT_OK;
  LogPrint(world->logPath, kWorldLog, failure);
  return RESULT_FAILED;
}

// Release, then the entry's destroy function, then the pointer is cleared.
template <typename Module>
void DestroyModuleOf(const ModuleEntry& entry, Module** module) {
  // The null test lets Release run after a partly failed Load, or a second time, without touching
  // modules that are not there.
  if (*module == nullptr) return;
  (*module)->Release();
  // A module must be freed the way it was made, so the entry's own destroy function takes
  // precedence and plain delete is the fallback.
  if (entry.destroy != nullptr) {
    entry.destroy(*module);
  } else {
    delete *module;
  }
  *module = nullptr;
}

// A module that fails to start is dropped, and with it the device block it may have published.
template <typename Module>
void LoadOptionalModule(const ModuleEntry& entry, CWorldData* world, Module** module, void** device,
                        platform::HWND window, const char16_t* missing) {
  // Failing to start is only a warning here: the world carries on with a null module pointer, and
  // other code tests that pointer. OnMessage, for instance, handles keys itself when there is no
  // input module.
  if (*module == nullptr || Succeeded((*module)->Load(window))) return;
  StringCopy(world->lastError, kWorldTextUnits, missing);
  LogPrint(world->logPath, kWorldLog, u"# CWorld::Load warning! %s\n", world->lastError);
  DestroyModuleOf(entry, module);
  if (device != nullptr) *device = nullptr;
}

}  // namespace

CWorld::CWorld() {
  void* block = MemoryCalloc(1, sizeof(CWorldData), __FILE__, __LINE__);
  // If the allocation fails the pointer stays null. The public entry points test for that before
  // they use the block.
  m_pWorldData = block != nullptr ? new (block) CWorldData() : nullptr;
  if (m_pWorldData == nullptr) return;
  m_pWorldData->dataPathLength = -1;
  // Load scales sizes by these factors, and they stay at one until Resize has a virtual size to
  // compare with.
  m_pWorldData->factorX = 1.0f;
  m_pWorldData->factorY = 1.0f;
  m_pWorldData->factorZ = 1.0f;
  m_pWorldData->world = this;
}

// Only the data block is freed here. Modules, math, timer and archive are let go by Release, which
// has to run first because it needs the block.
CWorld::~CWorld() { MemoryFree(m_pWorldData, __FILE__, __LINE__); }

TResult CWorld::SetParameters(CUtilsParametersBase* worldStore, CUtilsParametersBase* gameStore,
                              EmbeddedLookup embeddedLookup, const char16_t* archivePath, int32_t archiveStartOffset,
                              PackerLookup archiveLookup, const char16_t* logPath) {
  CWorldData* world = m_pWorldData;
  if (world == nullptr) return RESULT_OUT_OF_MEMORY;
  world->worldParameters = worldStore;
  world->gameParameters = gameStore;
  world->embeddedLookup = embeddedLookup;
  world->archiveLookup = archiveLookup;
  if (logPath != nullptr) StringCopy(world->logPath, kWorldTextUnits, logPath);
  // Without a path or a lookup there is nothing to open, and an archive opened by an earlier call
  // is left alone.
  if (archivePath == nullptr || archiveLookup == nullptr) return RESULT_OK;

  PackerEntry* archive = &world->mainArchive;
  // An unchanged path keeps the open file, or its absence: a missing archive is not tried again.
  if (StringCompare(archivePath, archive->archivePath) != 0) {
    // The old archive is closed first because the new one is opened into the same entry.
    PackerCloseArchive(archive);
    PackerOpenArchive(archive, archivePath, archiveStartOffset);
  }
  archive->startOffset = archiveStartOffset;
  // The open file decides the result, not whether this call tried to open it, so repeating a
  // missing path reports the failure again.
  if (archive->file != nullptr) return RESULT_OK;

  LogPrint(world->logPath, kWorldLog, u"# CWorld::SetParameters failed! (\"%s\")\n", archivePath);
  StringPrintf(world->lastError, kWorldTextUnits, u"Missing file: %s", archivePath);
  world->lastResult = RESULT_ARCHIVE_MISSING;
  return RESULT_ARCHIVE_MISSING;
}

// Any failure returns at once and leaves what was already created in place for Release to destroy.
// A loaded world needs Release before another Load, since the module, math and timer pointers are
// overwritten without being freed.
TResult CWorld::Load(platform::HWND window, uint16_t width, uint16_t height, uint8_t colorDepth, uint8_t fullScreen,
                     uint8_t resizable, uint8_t verticalSync, int32_t orientation, const char16_t* dataFolder,
                     uint16_t realWidth, uint16_t realHeight) {
  (void)dataFolder;
  CWorldData* world = m_pWorldData;
  if (world == nullptr) return RESULT_OUT_OF_MEMORY;

  world->virtualWidth = width;
  world->virtualHeight = height;
  // kWorldSizeFromVirtual asks for the virtual size in place of an explicit real one. The choice
  // is made for each axis separately, and the factor is applied to whichever value was picked.
  world->realWidth = ScaledRealSize(realWidth == kWorldSizeFromVirtual ? width : realWidth, world->factorX);
  world->realHeight = ScaledRealSize(realHeight == kWorldSizeFromVirtual ? height : realHeight, world->factorY);
  world->colorDepth = colorDepth;
  world->fullScreen = fullScreen;
  world->resizable = resizable;
  world->verticalSync = verticalSync;
  world->orientation = orientation;
  world->window = window;
  world->modeChange = 0;
  // Frame draws only while this is above zero.
  world->renderState = 1;
  // The bracketed ratios are height over width, so 800 x 600 prints 0.75. The aspect ratio used
  // for the projection is the other way round.
  LogPrint(world->logPath, kWorldLog,
           u"# Resolutions: virtual (%dx%d:%d [%.02f]) / real (%dx%d [%.02f]) / factor (%.02f x %.02f) / "
           u"resizable=%d / vsync=%d\n",
           world->virtualWidth, world->virtualHeight, world->colorDepth,
           static_cast<double>(static_cast<float>(world->virtualHeight) / static_cast<float>(world->virtualWidth)),
           world->realWidth, world->realHeight,
           static_cast<double>(static_cast<float>(world->realHeight) / static_cast<float>(world->realWidth)),
           static_cast<double>(world->factorX), static_cast<double>(world->factorY), world->resizable,
           world->verticalSync);

  const ModuleEntry& renderer = world->modules.selected[MODULE_3D];
  // The renderer is the one module that must be registered. For the others, a missing create
  // function is accepted by CreateModule.
  if (renderer.create == nullptr) {
    StringCopy(world->lastError, kWorldTextUnits, u"The main module is not correctly registered");
    LogPrint(world->logPath, kWorldLog, u"# CWorld::Load failed! %s\n", world->lastError);
    world->lastResult = RESULT_MODULE_MISSING;
    return RESULT_MODULE_MISSING;
  }
  m_p3DEngine = static_cast<C3DEngine*>(renderer.create(world));
  if (m_p3DEngine == nullptr) {
    LogPrint(world->logPath, kWorldLog, u"# CWorld::Load failed! Can't install MODULE_3D !!!\n");
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  // The world's math and timer pointers are set by the step after this one, so a module's create
  // function cannot rely on them. Its Load runs later, when both are in place.
  TResult result = CreateOptionalModules();
  if (Failed(result)) return result;
  result = CreateMathAndTimer();
  if (Failed(result)) return result;
  ResetMatrices();
  ReadEngineSettings(world);

  if (Failed(m_p3DEngine->Load(window))) {
    LogPrint(world->logPath, kWorldLog, u"# CWorld::Load failed! m_p3DEngine failed !!!\n");
    return RESULT_FAILED;
  }
  // The optional modules start after the renderer, and none of them can make Load fail at this
  // point.
  LoadOptionalModules(window);
  if (Failed(m_p3DEngine->FogingInit())) {
    LogPrint(world->logPath, kWorldLog, u"# CWorld::Load failed! m_p3DEngine->FogingInit failed !!!\n");
    return RESULT_FAILED;
  }
  if (Failed(m_p3DEngine->PointSpriteInit())) {
    LogPrint(world->logPath, kWorldLog, u"# CWorld::Load failed! m_p3DEngine->PointSpriteInit failed !!!\n");
    return RESULT_FAILED;
  }
  if (Failed(m_p3DEngine->LightingInit(-1))) {
    LogPrint(world->logPath, kWorldLog, u"# CWorld::Load failed! m_p3DEngine->LightingInit failed !!!\n");
    return RESULT_FAILED;
  }

  C3DViewport* viewport = m_p3DEngine->GetViewport();
  if (viewport != nullptr && GammaCorrectionEnabled(world)) viewport->ApplyGamma();
  m_pMath->MatrixIdentity(&world->screenViewMatrix);
  if (viewport != nullptr) {
    // ResetView inverts the camera matrix, so it depends on the math object and on ResetMatrices
    // having run. SetOrientation then rebuilds the projections, and the viewport rectangle comes
    // last, taken from the virtual size times the factors.
    viewport->ResetView();
    viewport->SetOrientation(orientation);
    viewport->SetViewport(0, 0, ScaledViewportSize(world->virtualWidth, world->factorX),
                          ScaledViewportSize(world->virtualHeight, world->factorY));
  }
  SeedRandom(&world->random, 0);
  return RESULT_OK;
}

TResult CWorld::CreateOptionalModules() {
  CWorldData* world = m_pWorldData;
  const ModuleEntry* selected = world->modules.selected;
  // The chain stops at the first failure, so later modules are not created. Those already made
  // stay until Release.
  if (Failed(CreateModule(selected[MODULE_AUDIO], world, &m_pAudioEngine,
                          u"# CWorld::Load failed! Can't install MODULE_AUDIO !!!\n")) ||
      Failed(CreateModule(selected[MODULE_INPUT], world, &m_pInputEngine,
                          u"# CWorld::Load failed! Can't install MODULE_INPUT !!!\n")) ||
      Failed(CreateModule(selected[MODULE_NETWORK], world, &m_pNetworkEngine,
                          u"# CWorld::Load failed! Can't install MODULE_NETWORK !!!\n"))) {
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

void CWorld::LoadOptionalModules(platform::HWND window) {
  CWorldData* world = m_pWorldData;
  const ModuleEntry* selected = world->modules.selected;
  LoadOptionalModule(selected[MODULE_AUDIO], world, &m_pAudioEngine, &world->audioDevice, window,
                     u"No audio device was found");
  // The input module has no device pointer in the world data to clear, hence the null.
  LoadOptionalModule(selected[MODULE_INPUT], world, &m_pInputEngine, nullptr, window, u"No input device was found");
  LoadOptionalModule(selected[MODULE_NETWORK], world, &m_pNetworkEngine, &world->networkDevice, window,
                     u"No network device was found");
}

TResult CWorld::CreateMathAndTimer() {
  CWorldData* world = m_pWorldData;
  m_pMath = new C3DMath();
  if (m_pMath == nullptr) {
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  // Publishing the pointer lets the viewport code reach the math object through the world data.
  world->math = m_pMath;
  m_pTimerFactor = new CTimerFactor(&world->timeFactor);
  if (m_pTimerFactor == nullptr) {
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  if (Failed(m_pTimerFactor->Start())) {
    LogPrint(world->logPath, kWorldLog, u"# CWorld::Load failed! m_pTimerFactor failed !!!\n");
    return RESULT_FAILED;
  }
  // The timer is published only once it has started. If Start fails, the member still holds it, so
  // Release can delete it.
  world->timerFactor = m_pTimerFactor;
  return RESULT_OK;
}

void CWorld::ResetMatrices() {
  CWorldData* world = m_pWorldData;
  m_pMath->MatrixIdentity(&world->projectionMatrix);
  m_pMath->MatrixIdentity(&world->screenMatrix);
  m_pMath->MatrixIdentity(&world->cameraMatrix);
  // This is the same step as the viewport's UpdateView, done directly because the renderer has not
  // been loaded yet. The inverse of an identity camera is identity again.
  world->viewMatrix = world->cameraMatrix;
  m_pMath->MatrixInvert(&world->viewMatrix);
}

// Modules go first, while the math object and timer they can reach through the world data still
// exist. The data block itself survives until the destructor.
TResult CWorld::Release() {
  CWorldData* world = m_pWorldData;
  if (world == nullptr) return RESULT_OK;
  const ModuleEntry* selected = world->modules.selected;
  DestroyModuleOf(selected[MODULE_3D], &m_p3DEngine);
  DestroyModuleOf(selected[MODULE_AUDIO], &m_pAudioEngine);
  DestroyModuleOf(selected[MODULE_INPUT], &m_pInputEngine);
  DestroyModuleOf(selected[MODULE_NETWORK], &m_pNetworkEngine);
  // The device blocks went with their modules.
  world->rendererDevice = nullptr;
  world->audioDevice = nullptr;
  world->networkDevice = nullptr;
  PackerCloseArchive(&world->mainArchive);
  delete m_pTimerFactor;
  // A null timer also makes Frame return early, so frames after Release do nothing.
  m_pTimerFactor = nullptr;
  world->timerFactor = nullptr;
  delete m_pMath;
  m_pMath = nullptr;
  world->math = nullptr;
  // The entries have to outlast the modules, because DestroyModuleOf takes each destroy function
  // from them.
  UnregisterModules(&world->modules);
  return RESULT_OK;
}

TResult CWorld::Frame() {
  CWorldData* world = m_pWorldData;
  // Nothing to step before Load made the timer.
  if (world == nullptr || m_pTimerFactor == nullptr) return RESULT_OK;
  world->inFrame = 1;
  if (world->minimised != 0) {
    world->inFrame = 0;
    // The timer keeps running while minimised, so the hidden time does not arrive as one large
    // step on return. Input is not cleared on this path: presses recorded meanwhile wait for the
    // next full frame.
    m_pTimerFactor->Update();
    return RESULT_OK;
  }
  m_pTimerFactor->Update();
  if (Failed(Update())) {
    world->inFrame = 0;
    return RESULT_FAILED;
  }
  // EndScene is paired with a successful BeginScene only. When drawing is skipped, the frame still
  // succeeds and its input is still cleared.
  if (world->renderState > 0 && m_p3DEngine != nullptr && Succeeded(m_p3DEngine->BeginScene())) {
    Render();
    m_p3DEngine->EndScene();
  }
  ClearFrameInput();
  world->inFrame = 0;
  return RESULT_OK;
}

// Only the pressed and released marks, their counts and the typed character last one frame. The
// held states in keyDown and mouseDown stay, as only the matching up message ends them.
void CWorld::ClearFrameInput() {
  CWorldData* world = m_pWorldData;
  for (size_t key = 0; key < kWorldKeyCount; ++key) {
    world->keyReleased[key] = 0;
    world->keyPressed[key] = 0;
  }
  world->releasedCount = 0;
  world->pressedCount = 0;
  world->charCode = 0;
  for (size_t button = 0; button < kMouseButtonCount; ++button) {
    world->mouseReleased[button] = 0;
    world->mousePressed[button] = 0;
  }
}

// The view is rebuilt from the camera on each full frame, so camera changes show without a
// separate call. With no renderer or viewport this succeeds without doing anything.
TResult CWorld::Update() {
  C3DViewport* viewport = m_p3DEngine != nullptr ? m_p3DEngine->GetViewport() : nullptr;
  return viewport != nullptr ? viewport->UpdateView() : RESULT_OK;
}

TResult CWorld::OnMessage(const platform::WindowMessage* message) {
  CWorldData* world = m_pWorldData;
  if (world == nullptr || message == nullptr) return RESULT_FAILED;
  switch (message->message) {
    case platform::WM_KEYDOWN:
    case platform::WM_KEYUP:
      // An input module takes over the keyboard when present. Characters and mouse messages are
      // recorded here either way.
      if (m_pInputEngine == nullptr) OnKey(message->message, message->wParam);
      break;
    case platform::WM_CHAR:
      // There is room for one character, so the last one to arrive before the frame ends wins.
      world->charCode = static_cast<uint16_t>(message->wParam);
      break;
    case platform::WM_MOUSEMOVE:
    case platform::WM_LBUTTONDOWN:
      // A left press refreshes the position as well, so the press point below is where the button
      // went down and not where the last move ended.
      world->mouseX = platform::GetXParam(message->lParam);
      world->mouseY = platform::GetYParam(message->lParam);
      if (message->message == platform::WM_LBUTTONDOWN) {
        world->pressX = world->mouseX;
        world->pressY = world->mouseY;
        OnMouseButton(kMouseLeft, true, message->window);
      }
      break;
    case platform::WM_LBUTTONUP:
      OnMouseButton(kMouseLeft, false, message->window);
      break;
    case platform::WM_MBUTTONDOWN:
    case platform::WM_MBUTTONUP:
      OnMouseButton(kMouseMiddle, message->message == platform::WM_MBUTTONDOWN, message->window);
      break;
    case platform::WM_RBUTTONDOWN:
    case platform::WM_RBUTTONUP:
      OnMouseButton(kMouseRight, message->message == platform::WM_RBUTTONDOWN, message->window);
      break;
    default:
      break;
  }
  // Handled and ignored messages give the same result, so the caller cannot learn from it whether
  // the world used the message.
  return RESULT_FAILED;
}

void CWorld::OnKey(uint32_t message, uintptr_t code) {
  CWorldData* world = m_pWorldData;
  const uint8_t key = KeyIndexFromVirtualKey(code);
  if (message == platform::WM_KEYDOWN) {
    // Auto-repeat of a held key counts as a new press.
    world->keyDown[key] = 1;
    world->keyPressed[key] = 1;
    ++world->pressedCount;
    return;
  }
  // A release is marked only for a key seen going down, while the count rises for each key-up
  // message. Down, down, up within one frame gives pressedCount 2, releasedCount 1 and keyDown 0,
  // with both marks set, so a quick tap is not lost.
  if (world->keyDown[key] != 0) world->keyReleased[key] = 1;
  world->keyDown[key] = 0;
  ++world->releasedCount;
}

void CWorld::OnMouseButton(size_t button, bool down, platform::HWND window) {
  CWorldData* world = m_pWorldData;
  if (down) {
    // Capture keeps mouse messages coming to this window when the pointer leaves it, so the
    // button's release is not missed.
    platform::SetCapture(window);
    world->mouseDown[button] = 1;
    world->mousePressed[button] = 1;
    return;
  }
  // The capture lasts while any button is held.
  bool otherHeld = false;
  // The button being released is skipped because its own held state is cleared only at the end.
  // With left and right held, letting go of left keeps the capture and letting go of right then
  // ends it.
  for (size_t other = 0; other < kMouseButtonCount; ++other) {
    if (other != button && world->mouseDown[other] != 0) otherHeld = true;
  }
  if (!otherHeld) platform::ReleaseCapture();
  if (world->mouseDown[button] != 0) world->mouseReleased[button] = 1;
  world->mouseDown[button] = 0;
}

TResult CWorld::Resize(uint16_t width, uint16_t height, uint32_t apply) {
  CWorldData* world = m_pWorldData;
  if (world == nullptr) return RESULT_OUT_OF_MEMORY;
  world->realWidth = width;
  world->realHeight = height;
  // Before Load there is no virtual size to compare with: the factors stay.
  if (world->virtualWidth != 0) world->factorX = static_cast<float>(width) / static_cast<float>(world->virtualWidth);
  // Each factor is real over virtual size: a height of 1200 over a virtual 600 gives 2.0. The test
  // also prevents a division by zero.
  if (world->virtualHeight != 0) {
    world->factorY = static_cast<float>(height) / static_cast<float>(world->virtualHeight);
  }
  world->factorZ = 1.0f;
  C3DViewport* viewport = m_p3DEngine != nullptr ? m_p3DEngine->GetViewport() : nullptr;
  // Only the low byte of apply counts, so 0x100 leaves the viewport as it is. The sizes and
  // factors are stored in either case.
  if ((apply & 0xFF) != 0 && viewport != nullptr) viewport->SetViewport(0, 0, world->realWidth, world->realHeight);
  // State zero stops Frame from drawing, so a resize turns drawing back on. A state that is
  // already nonzero is kept.
  if (world->renderState == 0) world->renderState = 2;
  return RESULT_OK;
}
