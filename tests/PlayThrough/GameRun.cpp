/*
 * Runs the whole game inside a test: it starts a world with its window, feeds it window messages,
 * advances a clock by hand and saves pictures of what was drawn. Start builds everything, the
 * input methods queue messages, and Frame handles the queue and runs one world frame. A picture is
 * asked for by name and saved by the frame that draws it. Shutdown undoes Start and can run from
 * Frame, on a close or a failure, and again from the destructor, so it copes with parts that are
 * already gone.
 */
#include "GameRun.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "PngPicture.h"
#include "Pelago/Background.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/Hint.h"
#include "Pelago/Particules.h"
#include "Pelago/ProgramEntry.h"
#include "Pelago/WindowProcedure.h"
#include "Screenshot/Screenshot.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "Tarnel3D_GL/ModuleGL.h"
#include "TarnelAudio/AudioEngineDX81.h"
#include "TarnelNetwork/CreateNetworkOS.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters_Static.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsTables.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8gl/GLBackend.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowMessages.h"
#include "support/XvfbDisplay.h"

namespace play_test {
namespace {

constexpr int32_t kRendererDX81 = 2;
constexpr int32_t kRendererGL = 4;
constexpr int32_t kAudioDX81 = 2;
constexpr int32_t kNetworkOS = 1;
constexpr int32_t kPreLoadValue = 19;
// Divides evenly by the 30 frames of a second, so a frame is exactly 100 ticks and no rounding
// builds up.
constexpr int64_t kFrequency = 3000;
constexpr uint32_t kSeed = 20261219;

// Packs a point as mouse messages carry it, x in the low 16 bits and y in the high 16. (10.7, 20)
// becomes 0x0014000A. The step through int32_t keeps small negative values defined: -1 becomes
// 0xFFFF, whereas a negative float cast straight to unsigned would be undefined.
platform::LPARAM PointParam(float x, float y) {
  const auto ix = static_cast<uint16_t>(static_cast<int32_t>(x));
  const auto iy = static_cast<uint16_t>(static_cast<int32_t>(y));
  return static_cast<platform::LPARAM>(ix | (static_cast<uint32_t>(iy) << 16));
}

}  // namespace

GameRun::GameRun() {
  std::string problem;
  EXPECT_TRUE(test::EnsureDisplay(&problem)) << problem;
  // Held to the end of the test program, as the program holds it to its end.
  static const bool held = platform::backend::AcquireVideo();
  // The static is set by the first run in the process; later runs just check the same result
  // again.
  EXPECT_TRUE(held);
  char here[PATH_MAX];
  // Noted before the directory changes, so the destructor can return to it. If it cannot be read,
  // m_home stays empty and no return is tried.
  if (getcwd(here, sizeof here) != nullptr) m_home = here;
  // The program finds its data folder beside where it runs.
  EXPECT_EQ(chdir(folder.run().c_str()), 0);
  setenv("APPDATA", folder.appData().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", folder.runtime().c_str(), 1);
  setenv("CI", "1", 1);
  // SDL's disk driver writes the sound to a file without waiting, so no sound device is needed and
  // playback does not slow the run.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  const std::string audioFile = folder.runtime() + "/audio.raw";
  setenv("SDL_DISKAUDIOFILE", audioFile.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  // Fixes the locale, so the machine's own language settings do not affect the run.
  setenv("LANG", "en_US.UTF-8", 1);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  clock.frequency = kFrequency;
  clock.counter = 1000;
}

GameRun::~GameRun() {
  Shutdown();
  // The process leaves the run folder before the members are destroyed.
  if (!m_home.empty()) {
    EXPECT_EQ(chdir(m_home.c_str()), 0);
  }
}

// On false, whatever was already made stays in the members until Shutdown frees it.
bool GameRun::Start(test::Renderer renderer) {
  m_renderer = renderer;
  const ParamBlocks blocks = CompiledParamBlocks();
  m_pEngineStore = new CUtilsParameters_Static(blocks.engine, static_cast<int32_t>(blocks.engineSize), kBuildScrambleKey);
  m_pGameStore = new CUtilsParameters_Static(blocks.game, static_cast<int32_t>(blocks.gameSize), kBuildScrambleKey);
  EXPECT_NE(m_pEngineStore, nullptr);
  EXPECT_NE(m_pGameStore, nullptr);
  if (m_pEngineStore == nullptr || m_pGameStore == nullptr) return false;
  // The application name is part of both the log and the archive path, so it has to be read first.
  char16_t appName[kAppNameUnits] = {};
  m_pGameStore->GetString(u"PATH", u"APP_NAME", u"", appName, kAppNameUnits);
  char16_t logFile[kWorldTextUnits], archive[kWorldTextUnits];
  StringPrintf(logFile, kWorldTextUnits, pelago::names::kLogFile, pelago::names::kDataFolder, appName);
  StringPrintf(archive, kWorldTextUnits, pelago::names::kMainArchive, pelago::names::kDataFolder, appName,
               pelago::names::kPlatformName);

  world = new PlayedWorld(renderer, kRunWidth, kRunHeight);
  EXPECT_NE(world, nullptr);
  if (world == nullptr) return false;
  world->m_hostEvent = &OnWorldEvent;
  world->m_charsetFontSwitch = 1;
  world->m_platformIndex = kPlatformWin32;
  // Only the Direct3D run needs this layer, which carries D3D8 calls over to GL. It is set before
  // the world loads its renderer.
  if (renderer == test::Renderer::Direct3D) {
    m_backend = std::make_unique<platform::d3d8gl::GLBackend>();
    platform::d3d8::SetBackend(m_backend.get());
  }
  EXPECT_EQ(world->SetParameters(m_pEngineStore, m_pGameStore, nullptr, archive, 0, FindPackerEntry, logFile),
            RESULT_OK);
  CWorldData& data = Data();
  Register3DEngineDX81(&data.modules);
  Register3DEngineGL(&data.modules);
  RegisterAudioDX81(&data.modules);
  RegisterNetworkOS(&data.modules);
  const int32_t rendererId = renderer == test::Renderer::Direct3D ? kRendererDX81 : kRendererGL;
  // The modules have to be registered before this call, which looks up the chosen renderer, audio
  // and network in their list.
  EXPECT_EQ(ValidPlatform(rendererId, kAudioDX81, 0, kNetworkOS, &data.modules), RESULT_OK);
  world->OnPreLoad(kPreLoadValue);
  world->LoadOptions(appName, pelago::names::kDataFolder, 0, 0);

  const platform::WNDCLASSW windowClass{0, &WndProc, nullptr, kMainWindowClass};
  m_classRegistered = platform::RegisterClassW(&windowClass) != 0;
  EXPECT_TRUE(m_classRegistered);
  // A windowed start, as with Shift held: the test display is not switched to full screen.
  if (!m_classRegistered ||
      Failed(world->CreateMainWindow(kRunWidth, kRunHeight, 0, 0, kMainWindowClass, appName, &record, nullptr))) {
    ADD_FAILURE() << "no main window";
    return false;
  }
  const bool loaded = Succeeded(world->Load(record.window, kRunWidth, kRunHeight, 32, 0, 0, 0, 1,
                                            pelago::names::kDataFolder, kWorldSizeFromVirtual, kWorldSizeFromVirtual));
  EXPECT_TRUE(loaded) << "the world did not load";
  if (!loaded) return false;
  EXPECT_EQ(world->ShowMainWindow(&record), RESULT_OK);
  EXPECT_NE(world->m_pAudioEngine, nullptr) << "the audio module did not start";
  // Seeding after the load means that random numbers drawn while loading do not shift the ones
  // used in play.
  SeedRandom(&data.random, kSeed);
  // Makes the first frame see a change of state and so ask for a picture.
  m_lastState = -1;
  m_logoShown = false;
  return true;
}

bool GameRun::Frame() {
  if (world == nullptr) return false;
  platform::WindowMessage message;
  while (platform::PeekMessageW(&message)) {
    // Quit and close are handled here instead of being dispatched. Shutdown clears the world, so
    // later calls to Frame return false at once.
    if (message.message == platform::WM_QUIT || message.message == platform::WM_CLOSE) {
      Shutdown();
      return false;
    }
    platform::TranslateMessage(&message);
    platform::DispatchMessageW(&message);
  }
  // 3000 / 30 = 100 ticks, so game time moves by a thirtieth of a second per frame however long
  // the frame really takes.
  clock.counter += kFrequency / 30;
  const int32_t state = world->m_ScreenState;
  // A change of state asks for a picture unless one is already waiting; a name set by Picture is
  // kept. With 12 pictures saved and state 4 the name is "012_", the label and "_state4".
  if (state != m_lastState && m_wantedName.empty()) {
    char order[8];
    std::snprintf(order, sizeof order, "%03zu", pictureNames.size());
    m_wantedName = std::string(order) + "_" + label + "_state" + std::to_string(state);
  }
  m_lastState = state;
  // Raised again for as long as a name is waiting. Finding it lowered after the frame means that
  // the world has taken the picture.
  world->pictureWanted = !m_wantedName.empty();
  if (Failed(RunWorldFrame(world, record.window))) {
    ADD_FAILURE() << "a frame failed";
    Shutdown();
    return false;
  }
  // A logo stays in sight through the transitions that fade its captured picture out.
  const CScreenshot* transition = world->m_pScreenshot;
  // Three cases: a visible logo sets the mark, no transition or a fully faded one clears it, and a
  // transition still fading keeps the earlier value.
  if (world->m_pBackground->ShowsLogo()) {
    m_logoShown = true;
  } else if (transition == nullptr || transition->m_alpha == 0.0f) {
    m_logoShown = false;
  }
  // A frame that was not drawn (a state change before the drawing) keeps the wish for the next.
  if (!m_wantedName.empty() && !world->pictureWanted) SaveWanted(m_wantedName);
  return true;
}

// Takes the name by value because the caller passes m_wantedName itself, which the first line
// clears. It is cleared before the checks so that a picture that fails is not tried again on the
// next frame.
void GameRun::SaveWanted(std::string name) {
  m_wantedName.clear();
  ASSERT_EQ(world->picture.size(), size_t{kRunWidth} * kRunHeight) << name << ": no picture";
  ASSERT_TRUE(test::SavePicture(name + "_" + test::RendererName(m_renderer), world->picture, kRunWidth, kRunHeight));
  if (ShowsRendererOwnLooks()) rendererOwnLooks.insert(name);
  // Added only after a successful save, so the numbers in the names follow the pictures that
  // exist.
  pictureNames.push_back(name);
}

// True while a logo, a hint glow or particles may be in the picture. SaveWanted lists such
// pictures apart as ones where the renderers have their own looks.
bool GameRun::ShowsRendererOwnLooks() const {
  return m_logoShown || world->m_pHint->GetGlowState() != kGlowOff || !world->m_pParticules->IsIdle();
}

// Stops early once a frame reports that the run has ended.
void GameRun::Frames(int count) {
  for (int i = 0; i < count && Frame(); ++i) {
  }
}

// Only queues the message; the game sees it in the next Frame.
void GameRun::Post(uint32_t message, float x, float y, uintptr_t wParam) {
  EXPECT_TRUE(platform::PostMessageW(record.window, message, wParam, PointParam(x, y)));
}

// WM_CHAR carries a repeat count of 1; the other key messages carry 0.
void GameRun::PostKey(uint32_t message, uintptr_t wParam) {
  EXPECT_TRUE(platform::PostMessageW(record.window, message, wParam, message == platform::WM_CHAR ? 1 : 0));
}

// A frame after each message lets the game see the move, the press and the release separately. The
// release has no MK_LBUTTON because the button is no longer down.
void GameRun::Click(float x, float y) {
  Post(platform::WM_MOUSEMOVE, x, y);
  Frame();
  Post(platform::WM_LBUTTONDOWN, x, y, platform::MK_LBUTTON);
  Frame();
  Post(platform::WM_LBUTTONUP, x, y);
  Frame();
}

// The moves along the path report the button as held. The release comes at the last point, or at
// the starting point when the path is empty. A path of two points takes five frames.
void GameRun::Drag(float x, float y, const std::vector<std::pair<float, float>>& path) {
  Post(platform::WM_MOUSEMOVE, x, y);
  Frame();
  Post(platform::WM_LBUTTONDOWN, x, y, platform::MK_LBUTTON);
  Frame();
  for (const auto& [px, py] : path) {
    Post(platform::WM_MOUSEMOVE, px, py, platform::MK_LBUTTON);
    Frame();
  }
  const auto [rx, ry] = path.empty() ? std::pair<float, float>{x, y} : path.back();
  Post(platform::WM_LBUTTONUP, rx, ry);
  Frame();
}

// Control characters, such as 13 for Enter, are not posted as WM_CHAR; the key messages alone go
// out.
void GameRun::Key(uint32_t virtualKey, char16_t character) {
  PostKey(platform::WM_KEYDOWN, virtualKey);
  if (character >= u' ') PostKey(platform::WM_CHAR, character);
  Frame();
  PostKey(platform::WM_KEYUP, virtualKey);
  Frame();
}

// The virtual key of a letter is its capital, so 'a' (97) is sent as 65. Other characters use
// their own code, which fits digits and the space.
void GameRun::Type(const std::u16string& text) {
  for (char16_t c : text) Key(c >= u'a' && c <= u'z' ? c - 32 : c, c);
}

// The message goes through the queue like a user's close, and Frame answers it by shutting down,
// with up to ten frames allowed for it.
void GameRun::Close() {
  ASSERT_TRUE(platform::PostMessageW(record.window, platform::WM_CLOSE, 0, 0));
  for (int i = 0; i < 10 && Frame(); ++i) {
  }
  EXPECT_FALSE(Running()) << "the window did not close";
}

// Replaces a name that is still waiting, then runs one frame. If that frame draws nothing, the
// name is kept for a later one.
void GameRun::Picture(const std::string& name) {
  if (world == nullptr) return;
  char order[8];
  std::snprintf(order, sizeof order, "%03zu", pictureNames.size());
  m_wantedName = std::string(order) + "_" + label + "_" + name;
  Frame();
}

void GameRun::Shutdown() {
  if (world != nullptr) {
    // The window goes while the world still exists, since the world is what destroys it.
    if (record.window != nullptr) world->DestroyMainWindow(&record);
    world->Release();
    delete world;
    world = nullptr;
  }
  record = {};
  // Done after the window of this class has been destroyed, and only if Start registered the
  // class.
  if (m_classRegistered) platform::UnregisterClassW(kMainWindowClass, nullptr);
  m_classRegistered = false;
  // The D3D8 layer lets go of the backend before it is destroyed, so it is not left with a
  // dangling pointer.
  if (m_backend != nullptr) platform::d3d8::SetBackend(nullptr);
  m_backend.reset();
  // The stores were handed to the world by pointer, so they are deleted after it.
  delete m_pEngineStore;
  m_pEngineStore = nullptr;
  delete m_pGameStore;
  m_pGameStore = nullptr;
  // Empties the queue, so that messages left over from this run do not reach the next one.
  platform::WindowMessage message;
  while (platform::PeekMessageW(&message)) {
  }
}

}  // namespace play_test
