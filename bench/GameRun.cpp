#include "GameRun.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ProgramEntry.h"
#include "Pelago/WindowProcedure.h"
#include "ProgramEntry/RunFolder.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/clock/Clock.h"
#include "platform/d3d8/Backend.h"
#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8gl/GLBackend.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowMessages.h"
#include "support/XvfbDisplay.h"

namespace bench {
namespace {

// Ends a run whose hook never lets it go, so that a fault stops the benchmark instead of hanging it.
constexpr uint64_t kFrameLimit = 20000;

// The running program's world, once its window exists.
CPelagoWorld* RunningWorld() {
  return dynamic_cast<CPelagoWorld*>(ManagedWorldOfWindow(platform::FindWindowW(kMainWindowClass)));
}

bool InFrame(CPelagoWorld* world) {
  return world != nullptr && world->GetWorldData() != nullptr && world->GetWorldData()->inFrame != 0;
}

}  // namespace

struct GameRun::Folders {
  test::RunFolder run{true};
};

// Time moves on only when the message loop looks at the tick count between frames (and by
// sleeps); the first read of the counter after such a look is a frame's start.
class GameRun::SteppedClock final : public platform::Clock {
 public:
  SteppedClock(const GameRun& run, const FrameHook& onFrame) : run_(run), onFrame_(onFrame) {
    platform::SetCurrentClock(this);
  }
  ~SteppedClock() override { platform::SetCurrentClock(nullptr); }

  bool QueryCounter(int64_t* counter) override {
    *counter = milliseconds_ * 1000;
    CPelagoWorld* world = RunningWorld();
    if (!pumped_ || !InFrame(world)) return true;
    pumped_ = false;
    if (!onFrame_(*world)) platform::PostMessageW(platform::FindWindowW(kMainWindowClass), platform::WM_CLOSE, 0, 0);
    if (++frames_ == kFrameLimit) platform::PostQuitMessage(0);
    return true;
  }
  bool QueryFrequency(int64_t* countsPerSecond) override {
    *countsPerSecond = 1000000;
    return true;
  }
  uint32_t TickCount() override {
    if (!InFrame(RunningWorld())) {
      milliseconds_ += run_.stepMs;
      pumped_ = true;
    }
    return static_cast<uint32_t>(milliseconds_);
  }
  void Sleep(uint32_t milliseconds) override { milliseconds_ += milliseconds; }

 private:
  const GameRun& run_;
  const FrameHook& onFrame_;
  int64_t milliseconds_ = 1000;
  bool pumped_ = false;
  uint64_t frames_ = 0;
};

// The device layer's OpenGL back end, counting the triangles of every draw it carries out.
class GameRun::CountingBackend final : public platform::d3d8::Backend {
 public:
  explicit CountingBackend(GameRun& run) : run_(run) {}

  platform::d3d8::HRESULT Execute(const platform::d3d8::Call& call) override {
    const platform::d3d8::HRESULT result = drawing_.Execute(call);
    if (result >= 0) run_.trianglesDrawn += Triangles(call);
    return result;
  }
  void Refused(const platform::d3d8::Call& call, platform::d3d8::HRESULT result) override {
    drawing_.Refused(call, result);
  }
  void GetDisplayMode(platform::d3d8::D3DDISPLAYMODE* mode) override { drawing_.GetDisplayMode(mode); }
  void GetCaps(platform::d3d8::D3DDEVTYPE type, platform::d3d8::D3DCAPS8* caps) override {
    drawing_.GetCaps(type, caps);
  }
  platform::d3d8::HRESULT ReadBackBuffer(const platform::d3d8::IDirect3DDevice8& device,
                                         const platform::d3d8::D3DSURFACE_DESC& desc,
                                         const platform::d3d8::D3DLOCKED_RECT& target) override {
    return drawing_.ReadBackBuffer(device, desc, target);
  }

 private:
  // The primitive count of a draw of triangles.
  static uint64_t Triangles(const platform::d3d8::Call& call) {
    using platform::d3d8::CallKind;
    const uint32_t type = call.args[0];
    if (type < platform::d3d8::D3DPT_TRIANGLELIST || type > platform::d3d8::D3DPT_TRIANGLEFAN) return 0;
    switch (call.kind) {
      case CallKind::DrawPrimitive: return call.args[2];
      case CallKind::DrawIndexedPrimitive: return call.args[4];
      case CallKind::DrawPrimitiveUP: return call.args[1];
      default: return 0;
    }
  }

  GameRun& run_;
  platform::d3d8gl::GLBackend drawing_;
};

GameRun::GameRun() {
  if (!test::EnsureDisplay(&problem_)) return;
  // Held to the end of the process, as the tests hold it: closing the display at the end of a run
  // would unload the driver between runs.
  static const bool held = platform::backend::AcquireVideo();
  if (!held) {
    problem_ = "no video";
    return;
  }
  folders_ = std::make_unique<Folders>();
}

GameRun::~GameRun() = default;

int GameRun::Run(const FrameHook& onFrame) {
  char home[PATH_MAX];
  if (!problem_.empty() || getcwd(home, sizeof home) == nullptr || chdir(folders_->run.run().c_str()) != 0) return -1;
  setenv("APPDATA", folders_->run.appData().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", folders_->run.runtime().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  trianglesDrawn = 0;
  CountingBackend backend(*this);
  platform::d3d8::SetBackend(&backend);
  int result;
  {
    SteppedClock clock(*this, onFrame);
    result = wWinMain(nullptr, nullptr, u"", 0);
  }
  platform::d3d8::SetBackend(nullptr);
  // What the program left in the queue (its quit message) is no part of the next run.
  platform::WindowMessage message;
  while (platform::PeekMessageW(&message)) {
  }
  if (chdir(home) != 0) return -1;
  return result;
}

}  // namespace bench
