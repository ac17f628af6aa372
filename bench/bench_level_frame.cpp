// One whole frame of the game in play (state 33) on its densest sample scene, the harbour (its
// level, toolbar with the list, hint gauge, tooltip panels and particles), reached as a player
// reaches it: a new game from the main menu, each text and help page passed with Enter. Against
// the engine's plain scene of as many quads as the game's frame draws, on the same Direct3D
// renderer over the device layer's OpenGL back end. Both in windows of 1024 x 768. Prints the
// ratio (target: at most 1.3) and the allocations of a steady frame (target: 0).
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "GameRun.h"
#include "QuadScene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "Pelago/PelagoWorld.h"
#include "Pelago/WindowProcedure.h"
#include "TarnelUtils/UtilsMemory.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"

namespace {

using Clock = std::chrono::steady_clock;

// The harbour draws more than the library (the other scene with every part of the interface).
constexpr int32_t kLevel = 0;
// Frames in play before the steady ones: the level's entry animations, the first particles.
constexpr uint32_t kSettlingFrames = 90;
constexpr int32_t kFrames = 300;

// What one steady frame took: its time, the allocations through the memory wrappers and the
// triangles the device drew.
struct SteadyFrame {
  double seconds;
  uint64_t allocations;
  uint64_t triangles;
};

// Plays from the program's start into the level and hands over every steady frame in play;
// false from onFrame ends the run. False when the run ended before play or left it.
bool PlaySteadyFrames(bench::GameRun& run, const std::function<bool(const SteadyFrame&)>& onFrame) {
  bool asked = false, pressed = false, leftPlay = false;
  uint32_t inPlay = 0;
  Clock::time_point frameStart;
  uint64_t triangles = 0;
  run.stepMs = 1000;
  run.Run([&](CPelagoWorld& world) {
    const int32_t screen = world.m_ScreenState;
    if (screen == kStateMenu && !asked) {
      asked = true;
      return Succeeded(world.NewGame()) && (kLevel == world.m_PendingLevel || Succeeded(world.RequestLevel(kLevel)));
    }
    if (screen != kStateLevel) {
      if (inPlay > kSettlingFrames) leftPlay = true;
      // Texts and help pages go on and close with Enter; key down and up in turn.
      const platform::HWND window = platform::FindWindowW(kMainWindowClass);
      platform::PostMessageW(window, pressed ? platform::WM_KEYUP : platform::WM_KEYDOWN, platform::VK_RETURN, 0);
      pressed = !pressed;
      return !leftPlay;
    }
    // Play runs at 30 frames a second.
    run.stepMs = 33;
    const Clock::time_point now = Clock::now();
    const SteadyFrame frame{std::chrono::duration<double>(now - frameStart).count(), MemoryAllocationsSinceSwitch(),
                            run.trianglesDrawn - triangles};
    const bool steady = inPlay++ > kSettlingFrames;
    if (steady && !onFrame(frame)) return false;
    MemoryFailNthAllocation(0);
    triangles = run.trianglesDrawn;
    frameStart = Clock::now();
    return true;
  });
  return inPlay > kSettlingFrames && !leftPlay;
}

bench::GameRun& Run() {
  static bench::GameRun run;
  return run;
}

// The quads of a steady frame, found by a first play before the cases run.
uint32_t g_quads = 0;
// The most allocations of a steady frame that the game's case ran; none while it ran none.
uint64_t g_mostAllocations = 0;
bool g_framesCounted = false;

void BM_LevelFrame(benchmark::State& state) {
  if (!Run().problem().empty()) {
    state.SkipWithError(Run().problem().c_str());
    return;
  }
  bool first = true;
  const bool played = PlaySteadyFrames(Run(), [&](const SteadyFrame& frame) {
    if (!first) state.SetIterationTime(frame.seconds);
    first = false;
    g_mostAllocations = std::max(g_mostAllocations, frame.allocations);
    g_framesCounted = true;
    return state.KeepRunning();
  });
  if (!played) state.SkipWithError("the game did not stay in play");
}
BENCHMARK(BM_LevelFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PlainFrame(benchmark::State& state) {
  bench::QuadScene scene(bench::kDirect3DId, g_quads);
  if (g_quads == 0 || !scene.ok()) {
    state.SkipWithError("no Direct3D scene");
    return;
  }
  for (auto _ : state) scene.RendererFrame();
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (Run().problem().empty()) {
    uint64_t triangles = 0;
    int frames = 0;
    PlaySteadyFrames(Run(), [&](const SteadyFrame& frame) {
      triangles = std::max(triangles, frame.triangles);
      return ++frames < 30;
    });
    g_quads = static_cast<uint32_t>(triangles / 2);
    std::printf("quads of a steady frame in play: %u\n", g_quads);
  }
  const int result = bench::RunAndPrintRatios(
      argc, argv,
      {{"BM_LevelFrame", "BM_PlainFrame", "a frame in play / the plain scene of as many quads: %.2f (target: at most 1.3)\n"}});
  if (g_framesCounted) {
    std::printf("allocations in a steady frame: %llu (target: 0)\n", static_cast<unsigned long long>(g_mostAllocations));
  }
  return result;
}
