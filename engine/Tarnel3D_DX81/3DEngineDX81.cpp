/*
 * Keeps one Direct3D 8 device running and its states in step with the world record. Load tries
 * device types until one works and stores the result in m_device, which the frame and state
 * methods test for null before they use it. A frame runs from BeginScene, which clears and sends
 * fog, lights and projection, to EndScene, which presents; both hand a lost device to
 * OnDeviceLost. A reset must be preceded by ReleaseMode, and the ChangeMode path then carries it
 * out. The Create methods register a new object with the base class, and the Delete methods
 * unregister it before freeing it.
 */
#include "Tarnel3D_DX81/3DEngineDX81.h"

#include <bit>
#include <cmath>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DShader.h"
#include "Tarnel3D/3DStencilShadow.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_DX81/3DObjectIndex16DX81.h"
#include "Tarnel3D_DX81/3DObjectIndex32DX81.h"
#include "Tarnel3D_DX81/3DObjectMultiTexturesDX81.h"
#include "Tarnel3D_DX81/3DObjectNormalDX81.h"
#include "Tarnel3D_DX81/3DObjectPointSpriteDX81.h"
#include "Tarnel3D_DX81/3DObjectScreenDX81.h"
#include "Tarnel3D_DX81/3DShader_DX81.h"
#include "Tarnel3D_DX81/3DStencilShadowDX81.h"
#include "Tarnel3D_DX81/3DTextureDX81.h"
#include "Tarnel3D_DX81/3DViewportDX81.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsTables.h"
#include "platform/clock/Clock.h"

namespace d3d = platform::d3d8;

namespace {

// Every renderer line is issued with the log flag off.
constexpr uint32_t kRendererLog = 0;
// Entry of kRendererDescriptors whose long name stands in when the world has no selected renderer
// descriptor.
constexpr int32_t kDirect3DDescriptor = 2;
constexpr uint32_t kLostWaitMilliseconds = 100;
// With 100 ms between polls, a refused reset waits at most about one second (10 x 100 ms) before
// its last try.
constexpr uint32_t kResetPolls = 10;

// The position is the comparison index callers pass, so the order must stay: 1 is LESS, 3 is
// LESSEQUAL, 7 is ALWAYS. The depth and the alpha test share the table.
constexpr uint32_t kComparisons[] = {d3d::D3DCMP_NEVER,    d3d::D3DCMP_LESS,     d3d::D3DCMP_EQUAL,
                                     d3d::D3DCMP_LESSEQUAL, d3d::D3DCMP_GREATER, d3d::D3DCMP_NOTEQUAL,
                                     d3d::D3DCMP_GREATEREQUAL, d3d::D3DCMP_ALWAYS};
constexpr uint32_t kComparisonCount = sizeof kComparisons / sizeof kComparisons[0];

// The saturating increment is not in the set, so a card without it still passes
// CheckStencilSupport.
constexpr uint32_t kRequiredStencil = d3d::D3DSTENCILCAPS_KEEP | d3d::D3DSTENCILCAPS_ZERO |
                                      d3d::D3DSTENCILCAPS_REPLACE | d3d::D3DSTENCILCAPS_DECRSAT |
                                      d3d::D3DSTENCILCAPS_INVERT | d3d::D3DSTENCILCAPS_INCR |
                                      d3d::D3DSTENCILCAPS_DECR;

// The world keeps a descriptor only for a selected module, so the fallback gives the error text in
// Load a name in either case.
const char16_t* RendererLongName(const CWorldData* world) {
  const ModuleDescriptor* descriptor = world->modules.selected[MODULE_3D].descriptor;
  return descriptor != nullptr ? descriptor->longName : kRendererDescriptors[kDirect3DDescriptor].longName;
}

// What the base unlinked is released and deleted here.
template <typename Resource>
TResult ReleaseAndDelete(TResult removed, Resource* resource) {
  // The base call has already run as the argument. Any answer but RESULT_OK leaves the resource
  // untouched, because the base may still hold it; freeing it here would leave a dangling entry.
  if (removed != RESULT_OK) return removed;
  resource->Release();
  delete resource;
  return RESULT_OK;
}

// One intensity drives all three channels, with alpha 0: 0.5 becomes {0.5, 0.5, 0.5, 0}.
d3d::D3DCOLORVALUE Grey(float intensity) { return {intensity, intensity, intensity, 0.0f}; }

}  // namespace

// Resources reach the device through this pointer, so the block must stay at one address for as
// long as the engine lives.
C3DEngineDX81::C3DEngineDX81(CWorldData* world) : C3DEngine(world), m_device{} { world->rendererDevice = &m_device; }

C3DEngineDX81::~C3DEngineDX81() {
  delete m_pViewport;
  m_pViewport = nullptr;
  // The pointer is cleared only while it still names this block, so a block published later by
  // another renderer is kept.
  if (m_pWorld->rendererDevice == &m_device) m_pWorld->rendererDevice = nullptr;
}

// Every field is written again from zero, so nothing carries over from the previous mode. Load
// needs the desktop mode in m_device before this call, and OnDeviceLost later reads the
// back-buffer size from the result.
void C3DEngineDX81::FillPresentParameters(uint16_t width, uint16_t height, uint8_t fullScreen, uint8_t colorDepth) {
  const bool vsync = m_pWorld->verticalSync != 0;
  d3d::D3DPRESENT_PARAMETERS& p = m_device.presentParameters;
  p = {};
  p.BackBufferWidth = width;
  p.BackBufferHeight = height;
  p.Windowed = fullScreen == 0 ? 1 : 0;
  // In a window, Direct3D 8 wants the back buffer in the desktop's format, so colorDepth has no
  // effect there. In full screen 32 gives the 32-bit format and any other value, 24 included,
  // gives the 16-bit one.
  if (fullScreen == 0) {
    p.BackBufferFormat = m_device.desktopMode.Format;
  } else {
    p.BackBufferFormat = colorDepth == 32 ? d3d::D3DFMT_X8R8G8B8 : d3d::D3DFMT_R5G6B5;
  }
  p.BackBufferCount = 1;
  p.MultiSampleType = 0;
  p.hDeviceWindow = m_device.window;
  // A windowed device takes only the default presentation interval, so vertical sync has to come
  // from the swap effect. Full screen uses the interval below instead. With DISCARD the back
  // buffer's content is undefined after Present, so each frame has to be drawn in full.
  p.SwapEffect = fullScreen == 0 && vsync ? d3d::D3DSWAPEFFECT_COPY_VSYNC : d3d::D3DSWAPEFFECT_DISCARD;
  p.EnableAutoDepthStencil = 1;
  // The eight stencil bits are what the stencil clears and the stencil shadows work on.
  p.AutoDepthStencilFormat = d3d::D3DFMT_D24S8;
  p.Flags = d3d::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  p.FullScreen_RefreshRateInHz = 0;
  if (fullScreen == 0) {
    p.FullScreen_PresentationInterval = d3d::D3DPRESENT_INTERVAL_DEFAULT;
  } else {
    p.FullScreen_PresentationInterval = vsync ? d3d::D3DPRESENT_INTERVAL_ONE : d3d::D3DPRESENT_INTERVAL_IMMEDIATE;
  }
}

// Stores the device in m_device only once it has proved usable, so after a failure the block holds
// no half-made device and the next flags can be tried on the same window.
bool C3DEngineDX81::TryCreateDevice(uint32_t behaviorFlags) {
  m_device.behaviorFlags = behaviorFlags;
  const d3d::D3DDEVTYPE type = m_device.referenceDevice != 0 ? d3d::D3DDEVTYPE_REF : d3d::D3DDEVTYPE_HAL;
  d3d::IDirect3DDevice8* device = nullptr;
  if (Failed(m_device.direct3D->CreateDevice(d3d::D3DADAPTER_DEFAULT, type, m_device.window, behaviorFlags,
                                                  &m_device.presentParameters, &device))) {
    return false;
  }
  // A device can be created and yet not be operational. It is released at once, since a second
  // device for the window would otherwise be requested while this one exists.
  if (device->TestCooperativeLevel() < 0) {
    device->Release();
    return false;
  }
  m_device.device = device;
  return true;
}

TResult C3DEngineDX81::CreateDevice() {
  // Load clears both options, so the second attempt then equals the first and the order is
  // hardware, hardware, mixed, software vertex processing.
  uint32_t second = m_device.firstBehaviorFlags;
  if (m_device.fpuPreserve != 0) second |= d3d::D3DCREATE_FPU_PRESERVE;
  if (m_device.pureDevice != 0) second |= d3d::D3DCREATE_PUREDEVICE;
  const uint32_t attempts[] = {m_device.firstBehaviorFlags, second, d3d::D3DCREATE_MIXED_VERTEXPROCESSING,
                               d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING};
  // The first success ends the search, so the order of the array is the order of preference.
  for (uint32_t flags : attempts) {
    if (TryCreateDevice(flags)) return RESULT_OK;
  }
  return RESULT_FAILED;
}

void C3DEngineDX81::DeleteStateBlock() {
  // Handle 0 stands for no block, which makes repeated calls harmless. The handle is dropped even
  // without a device, since it means nothing outside the device that issued it.
  if (m_device.stateBlock == 0) return;
  if (m_device.device != nullptr) m_device.device->DeleteStateBlock(m_device.stateBlock);
  m_device.stateBlock = 0;
}

// Overwrites the stored handle without deleting the old block, so DeleteStateBlock must have run
// before. When Direct3D refuses either call, the handle stays as it was and the caller is not
// told.
void C3DEngineDX81::RecordStateBlock() {
  d3d::IDirect3DDevice8* device = m_device.device;
  uint32_t handle = 0;
  if (Failed(device->BeginStateBlock())) return;
  if (Failed(device->EndStateBlock(&handle))) return;
  m_device.stateBlock = handle;
  device->CaptureStateBlock(handle);
}

TResult C3DEngineDX81::Load(platform::HWND window) {
  CWorldData* world = m_pWorld;
  m_device.window = window;
  if (window == nullptr) {
    world->lastResult = RESULT_MODULE_MISSING;
    return RESULT_MODULE_MISSING;
  }
  m_device.direct3D = d3d::Direct3DCreate8(d3d::D3D_SDK_VERSION);
  if (m_device.direct3D == nullptr) {
    StringPrintf(world->lastError, kWorldTextUnits, u"No compatible %s was found", RendererLongName(world));
    LogPrint(world->logPath, kRendererLog, u"# C3DEngineDX81::Load failed! %s\n", world->lastError);
    world->lastResult = RESULT_PLATFORM_OBJECT_FAILED;
    return RESULT_PLATFORM_OBJECT_FAILED;
  }
  // Has to come before FillPresentParameters, which takes the windowed back-buffer format from the
  // desktop mode.
  m_device.direct3D->GetAdapterDisplayMode(d3d::D3DADAPTER_DEFAULT, &m_device.desktopMode);
  world->desktopWidth = static_cast<uint16_t>(m_device.desktopMode.Width);
  world->desktopHeight = static_cast<uint16_t>(m_device.desktopMode.Height);

  m_device.fpuPreserve = 0;
  m_device.pureDevice = 0;
  m_device.referenceDevice = 0;
  m_device.firstBehaviorFlags = d3d::D3DCREATE_HARDWARE_VERTEXPROCESSING;
  FillPresentParameters(world->realWidth, world->realHeight, world->fullScreen, world->colorDepth);
  if (Failed(CreateDevice())) {
    // The whole list of flags is run a second time with the reference device, which computes in
    // software and is very slow. That makes up to eight attempts before Load gives up.
    m_device.referenceDevice = 1;
    if (Failed(CreateDevice())) {
      LogPrint(world->logPath, kRendererLog,
               u"# No compatible device found.\nYour video card is not installed correctly.\nOr your video card is "
               u"too old.\nThe application must exit now.\n");
      world->lastResult = RESULT_PLATFORM_OBJECT_FAILED;
      return RESULT_PLATFORM_OBJECT_FAILED;
    }
  }
  // FogingInit, CheckStencilSupport and the texture limits below all read these capabilities, so
  // they are fetched as soon as a device exists.
  if (Failed(m_device.device->GetDeviceCaps(&m_device.caps))) return RESULT_FAILED;
  DeleteStateBlock();
  RecordStateBlock();

  C3DViewportDX81* viewport = new C3DViewportDX81(world);
  if (viewport == nullptr) {
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  // Stored before its own Load runs, so that Release or the destructor can still free it when that
  // Load fails.
  m_pViewport = viewport;
  if (Failed(viewport->Load())) return RESULT_FAILED;

  world->maxTextureWidth = m_device.caps.MaxTextureWidth;
  world->maxTextureHeight = m_device.caps.MaxTextureHeight;
  world->maxTextureWidth2 = world->maxTextureWidth;
  world->maxTextureHeight2 = world->maxTextureHeight;
  // The base loads last, when device, capabilities, viewport and texture limits are in place.
  return C3DEngine::Load(window);
}

TResult C3DEngineDX81::Release() {
  // The base goes first, while the device its resources were made with still exists. If it fails,
  // everything below is kept.
  if (Failed(C3DEngine::Release())) return RESULT_FAILED;
  if (m_pViewport != nullptr) {
    m_pViewport->Release();
    delete m_pViewport;
    m_pViewport = nullptr;
  }
  DeleteStateBlock();
  if (m_device.direct3D != nullptr) {
    m_device.direct3D->Release();
    m_device.direct3D = nullptr;
  }
  if (m_device.device != nullptr) {
    // Release returns the number of references left. Anything above 0 means some resource was not
    // released and still holds the device.
    const uint32_t left = m_device.device->Release();
    m_device.device = nullptr;
    if (left != 0) {
      LogPrint(m_pWorld->logPath, kRendererLog, u"# C3DEngineDX81 detected memory leaks in DX81! (%u lost)\n", left);
    }
  }
  return RESULT_OK;
}

TResult C3DEngineDX81::ResetDevice() {
  d3d::IDirect3DDevice8* device = m_device.device;
  if (device == nullptr) return RESULT_FAILED;
  // A device that is ready succeeds here without any wait.
  if (!Failed(device->Reset(&m_device.presentParameters))) return RESULT_OK;
  for (uint32_t poll = 0; poll < kResetPolls; ++poll) {
    // A lost device cannot be reset until it answers DEVICENOTRESET. If that never comes, the loop
    // runs out and the last Reset decides the result.
    if (device->TestCooperativeLevel() == d3d::D3DERR_DEVICENOTRESET) break;
    platform::Sleep(kLostWaitMilliseconds);
  }
  return Failed(device->Reset(&m_device.presentParameters)) ? RESULT_FAILED : RESULT_OK;
}

TResult C3DEngineDX81::ChangeModeWithBackBuffer(platform::HWND window, uint16_t backWidth, uint16_t backHeight,
                                                uint16_t virtualWidth, uint16_t virtualHeight, uint8_t fullScreen,
                                                uint8_t colorDepth, uint32_t recreate) {
  m_device.window = window;
  if (window == nullptr) {
    m_pWorld->lastResult = RESULT_MODULE_MISSING;
    return RESULT_MODULE_MISSING;
  }
  // The parameters must be filled in before the reset, which reads them from m_device.
  FillPresentParameters(backWidth, backHeight, fullScreen, colorDepth);
  if (Failed(ResetDevice())) {
    m_pWorld->lastResult = RESULT_PLATFORM_OBJECT_FAILED;
    return RESULT_PLATFORM_OBJECT_FAILED;
  }
  // The base is told the virtual size, not the back-buffer size, and only after the device works
  // again.
  if (Failed(C3DEngine::ChangeMode(window, virtualWidth, virtualHeight, fullScreen, colorDepth, recreate))) {
    return RESULT_FAILED;
  }
  // The reset wiped the device's states, so the block is recorded anew. ReleaseMode has to have
  // deleted the former one.
  RecordStateBlock();
  return RESULT_OK;
}

TResult C3DEngineDX81::ChangeMode(platform::HWND window, uint16_t virtualWidth, uint16_t virtualHeight,
                                  uint8_t fullScreen, uint8_t colorDepth, uint32_t recreate) {
  // An ordinary mode change uses one size for both purposes; only the recovery after a loss lets
  // them differ.
  return ChangeModeWithBackBuffer(window, virtualWidth, virtualHeight, virtualWidth, virtualHeight, fullScreen,
                                  colorDepth, recreate);
}

TResult C3DEngineDX81::ReleaseMode(uint32_t recreate) {
  // Must run before a reset, because Direct3D 8 expects state blocks to be gone by then. The base
  // goes first and a failure there keeps the block.
  if (Failed(C3DEngine::ReleaseMode(recreate))) return RESULT_FAILED;
  DeleteStateBlock();
  return RESULT_OK;
}

TResult C3DEngineDX81::OnDeviceLost(int32_t error) {
  // Nothing can be done until the device may be reset. The wait keeps the frame loop from
  // spinning, and the next BeginScene asks for the state again.
  if (error == d3d::D3DERR_DEVICELOST) {
    platform::Sleep(kLostWaitMilliseconds);
    return RESULT_OK;
  }
  if (error != d3d::D3DERR_DEVICENOTRESET) return RESULT_FAILED;
  if (Failed(ReleaseMode(1))) return RESULT_FAILED;
  const CWorldData* world = m_pWorld;
  // The world's virtual size is the design size, not the window's: the back buffer keeps the
  // size it had before the loss.
  const uint16_t backWidth = static_cast<uint16_t>(m_device.presentParameters.BackBufferWidth);
  // With an 800 x 600 virtual size in a 1280 x 960 window, the device comes back at 1280 x 960 and
  // the base is still told 800 x 600.
  const uint16_t backHeight = static_cast<uint16_t>(m_device.presentParameters.BackBufferHeight);
  const TResult changed =
      ChangeModeWithBackBuffer(static_cast<platform::HWND>(m_device.window), backWidth, backHeight,
                               world->virtualWidth, world->virtualHeight, world->fullScreen, world->colorDepth, 1);
  return Failed(changed) ? RESULT_FAILED : RESULT_OK;
}

TResult C3DEngineDX81::LightingSet(int32_t index) {
  if (index < 0 || index > 1 || m_device.device == nullptr) return RESULT_FAILED;
  // A second, writable reference to the same record follows below, so a direction stored there is
  // seen through this one when light.Direction is filled in.
  const LightSettings& record = index == 0 ? m_pWorld->light1 : m_pWorld->light2;
  const uint32_t slot = static_cast<uint32_t>(index);
  if (record.enableFlag != 0) {
    d3d::D3DLIGHT8 light{};
    light.Type = record.type != 0 ? d3d::D3DLIGHT_POINT : d3d::D3DLIGHT_DIRECTIONAL;
    light.Diffuse = Grey(record.diffuse);
    light.Specular = Grey(record.specular);
    light.Ambient = Grey(record.ambient);
    light.Position = {record.positionX, record.positionY, record.positionZ};
    LightSettings& stored = index == 0 ? m_pWorld->light1 : m_pWorld->light2;
    // A point light shines in all directions, so its stored direction is cleared.
    if (record.type != 0) {
      stored.directionX = stored.directionY = stored.directionZ = 0.0f;
    } else {
      // A directional light shines from its position towards the origin.
      const C3DVector3 toOrigin(-record.positionX, -record.positionY, -record.positionZ);
      C3DVector3 direction;
      // A light at (0, 10, 0) gives (0, -10, 0) towards the origin and, normalized, the direction
      // (0, -1, 0).
      m_pWorld->math->Vec3Normalize(&direction, &toOrigin);
      stored.directionX = direction.x;
      stored.directionY = direction.y;
      stored.directionZ = direction.z;
    }
    light.Direction = {record.directionX, record.directionY, record.directionZ};
    light.Range = std::bit_cast<float>(0x5F7FFFFFu);
    // The other two attenuation factors stay 0 from the initializer, so the divisor is 1 at any
    // distance and a point light does not weaken within its range.
    light.Attenuation0 = 1.0f;
    m_device.device->SetLight(slot, &light);
    m_device.lights[slot] = light;
  }
  // Runs for a disabled light too: it is switched off while the device and m_device.lights keep
  // its last values.
  m_device.device->LightEnable(slot, record.enableFlag != 0);
  return RESULT_OK;
}

TResult C3DEngineDX81::FogingInit() {
  CWorldData* world = m_pWorld;
  const uint32_t raster = m_device.caps.RasterCaps;
  // Table fog needs the table capability and at least one of the W and Z depth variants.
  m_device.tableFog = (raster & d3d::D3DPRASTERCAPS_FOGTABLE) != 0 &&
                              (raster & (d3d::D3DPRASTERCAPS_WFOG | d3d::D3DPRASTERCAPS_ZFOG)) != 0
                          ? 1
                          : 0;
  d3d::IDirect3DDevice8* device = m_device.device;
  FogSettings& fog = world->fog;
  // Stricter than the test above, as only W fog is set up here: a card with table fog and Z fog
  // alone gets tableFog 1 but falls through to the lines that switch fog off.
  if (device != nullptr && fog.flag != 0 && (raster & d3d::D3DPRASTERCAPS_WFOG) != 0) {
    device->SetRenderState(d3d::D3DRS_FOGCOLOR, fog.color);
    // SetRenderState takes 32-bit integers, so floats are passed as their bit pattern; a numeric
    // cast would turn a density of 0.5 into 0.
    device->SetRenderState(d3d::D3DRS_FOGSTART, std::bit_cast<uint32_t>(fog.start));
    device->SetRenderState(d3d::D3DRS_FOGEND, std::bit_cast<uint32_t>(fog.end));
    device->SetRenderState(d3d::D3DRS_FOGDENSITY, std::bit_cast<uint32_t>(fog.density));
    fog.tableFog = m_device.tableFog;
    if (m_device.tableFog != 0) {
      // Vertex fog is turned off so that the fog table alone sets the amount.
      device->SetRenderState(d3d::D3DRS_FOGVERTEXMODE, d3d::D3DFOG_NONE);
      device->SetRenderState(d3d::D3DRS_FOGTABLEMODE, static_cast<uint32_t>(fog.tableMode));
      return RESULT_OK;
    }
  }
  // Objects read this flag when they draw, so clearing it turns fog off for them as well. The flag
  // stays 0 in the world record until something sets it again.
  fog.flag = 0;
  fog.setting = 0;
  return RESULT_OK;
}

TResult C3DEngineDX81::SetDepthFunc(uint32_t function) {
  if (function >= kComparisonCount || m_device.device == nullptr) return RESULT_FAILED;
  m_device.device->SetRenderState(d3d::D3DRS_ZFUNC, kComparisons[function]);
  return RESULT_OK;
}

TResult C3DEngineDX81::SetAlphaFunc(uint32_t function, uint32_t reference) {
  if (function >= kComparisonCount || m_device.device == nullptr) return RESULT_FAILED;
  m_device.device->SetRenderState(d3d::D3DRS_ALPHAFUNC, kComparisons[function]);
  m_device.device->SetRenderState(d3d::D3DRS_ALPHAREF, reference);
  return RESULT_OK;
}

TResult C3DEngineDX81::SetColorWriteMask(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  if (m_device.device == nullptr) return RESULT_FAILED;
  // All arguments 0 give mask 0: drawing then changes depth and stencil but no colour. Arguments
  // 0, 1, 1, 1 write colour and leave the target's alpha alone.
  uint32_t mask = 0;
  if (alpha != 0) mask |= d3d::D3DCOLORWRITEENABLE_ALPHA;
  if (red != 0) mask |= d3d::D3DCOLORWRITEENABLE_RED;
  if (green != 0) mask |= d3d::D3DCOLORWRITEENABLE_GREEN;
  if (blue != 0) mask |= d3d::D3DCOLORWRITEENABLE_BLUE;
  m_device.device->SetRenderState(d3d::D3DRS_COLORWRITEENABLE, mask);
  return RESULT_OK;
}

void C3DEngineDX81::ClearDevice(uint32_t flags) {
  if (m_device.device == nullptr) return;
  // No rectangles means the whole target. Depth 1.0 is the far end, so with a LESS test the first
  // surface drawn in front of it passes.
  m_device.device->Clear(0, nullptr, flags, m_pWorld->clearColor, 1.0f, 0);
}

TResult C3DEngineDX81::BeginScene() {
  d3d::IDirect3DDevice8* device = m_device.device;
  if (device == nullptr) return RESULT_FAILED;
  const d3d::HRESULT level = device->TestCooperativeLevel();
  // The frame is given up even when OnDeviceLost has just rebuilt the device; drawing starts again
  // with the next call. Callers must not draw or call EndScene after a failure.
  if (level < 0) {
    OnDeviceLost(level);
    return RESULT_FAILED;
  }
  // A rebuild after a loss may have replaced the device.
  ClearDevice(d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER | d3d::D3DCLEAR_STENCIL);
  m_device.device->BeginScene();
  // Sent every frame, so a change in the world's fog record shows in the next frame and a reset
  // that wiped the states is made good.
  FogingInit();
  LightingInit(-1);
  if (m_pViewport != nullptr) m_pViewport->ApplyProjection();
  return RESULT_OK;
}

TResult C3DEngineDX81::EndScene() {
  d3d::IDirect3DDevice8* device = m_device.device;
  if (device == nullptr) return RESULT_FAILED;
  device->EndScene();
  // Present is where a loss during the frame shows up. The frame is then not shown, and
  // OnDeviceLost waits or rebuilds before the next one.
  const d3d::HRESULT presented = device->Present(nullptr, nullptr, nullptr, nullptr);
  if (Failed(presented)) {
    OnDeviceLost(presented);
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult C3DEngineDX81::Clear() {
  ClearDevice(d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER | d3d::D3DCLEAR_STENCIL);
  return RESULT_OK;
}

TResult C3DEngineDX81::ClearBuffers(uint8_t color, uint8_t depth, uint8_t stencil) {
  uint32_t flags = 0;
  if (color != 0) flags |= d3d::D3DCLEAR_TARGET;
  if (depth != 0) flags |= d3d::D3DCLEAR_ZBUFFER;
  if (stencil != 0) flags |= d3d::D3DCLEAR_STENCIL;
  ClearDevice(flags);
  return RESULT_OK;
}

// The first layout bit present chooses the class.
C3DObject* C3DEngineDX81::CreateObject(uint32_t kindFlags, uint32_t renderFlags) {
  C3DObject* object = nullptr;
  // The order of the tests is the rule: with the normal and the multi-texture bit both set, the
  // normal class is made.
  if ((kindFlags & kObjectLayoutNormal) != 0) {
    object = new C3DObjectNormalDX81(m_pWorld);
  } else if ((kindFlags & kObjectLayoutMultiTexture) != 0) {
    object = new C3DObjectMultiTexturesDX81(m_pWorld);
  } else if ((kindFlags & kObjectLayoutPointSprite) != 0) {
    object = new C3DObjectPointSpriteDX81(m_pWorld);
  } else if ((kindFlags & kObjectLayoutScreen) != 0) {
    object = new C3DObjectScreenDX81(m_pWorld);
  } else {
    m_pWorld->lastResult = RESULT_UNKNOWN_KIND;
    return nullptr;
  }
  if (object == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return nullptr;
  }
  // The object is handed out only once the base has registered it; a null answer means the caller
  // has nothing to use.
  return Succeeded(AddObject(object, kindFlags, renderFlags)) ? object : nullptr;
}

TResult C3DEngineDX81::DeleteObject(C3DObject* object) {
  return ReleaseAndDelete(C3DEngine::DeleteObject(object), object);
}

C3DObjectIndex* C3DEngineDX81::CreateObjectIndex(uint32_t value, uint32_t sizeCode) {
  (void)value;
  C3DObjectIndex* index = nullptr;
  if (sizeCode == kIndexSize16) {
    index = new C3DObjectIndex16DX81(m_pWorld);
  } else if (sizeCode == kIndexSize32) {
    index = new C3DObjectIndex32DX81(m_pWorld);
  } else {
    // Only the two index widths are known. This path returns null without setting lastResult.
    return nullptr;
  }
  if (index == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return nullptr;
  }
  return Succeeded(AddObjectIndex(index, sizeCode)) ? index : nullptr;
}

TResult C3DEngineDX81::DeleteObjectIndex(C3DObjectIndex* index) {
  return ReleaseAndDelete(C3DEngine::DeleteObjectIndex(index), index);
}

C3DTexture* C3DEngineDX81::CreateTexture(uint32_t flags, uint32_t key) {
  C3DTextureDX81* texture = new C3DTextureDX81(m_pWorld);
  if (texture == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return nullptr;
  }
  return Succeeded(AddTexture(texture, flags, key)) ? texture : nullptr;
}

TResult C3DEngineDX81::DeleteTexture(C3DTexture* texture, uint32_t force) {
  // The base decides, with force, whether the texture may go; unless it answers RESULT_OK the
  // texture stays alive.
  return ReleaseAndDelete(C3DEngine::DeleteTexture(texture, force), texture);
}

C3DShader* C3DEngineDX81::CreateShader(uint32_t value, uint32_t kind) {
  (void)kind;
  C3DShaderDX81* shader = new C3DShaderDX81(m_pWorld);
  if (shader == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return nullptr;
  }
  return Succeeded(AddShader(shader, value)) ? shader : nullptr;
}

TResult C3DEngineDX81::DeleteShader(C3DShader* shader) {
  return ReleaseAndDelete(C3DEngine::DeleteShader(shader), shader);
}

C3DStencilShadow* C3DEngineDX81::CreateStencilShadow(uint32_t count, uint32_t color) {
  C3DStencilShadowDX81* shadow = new C3DStencilShadowDX81(m_pWorld);
  if (shadow == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return nullptr;
  }
  return Succeeded(AddStencilShadow(shadow, count, color)) ? shadow : nullptr;
}

TResult C3DEngineDX81::DeleteStencilShadow(C3DStencilShadow* shadow) {
  return ReleaseAndDelete(C3DEngine::DeleteStencilShadow(shadow), shadow);
}

TResult C3DEngineDX81::CheckStencilSupport() {
  // Comparing with the whole mask demands every listed operation. A plain non-zero test would
  // accept a card that supports just one of them.
  return (m_device.caps.StencilCaps & kRequiredStencil) == kRequiredStencil ? RESULT_OK : RESULT_FAILED;
}
