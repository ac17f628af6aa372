// The game's loading overhead: the game program's start, from its entry through the world's Load
// and the main menu's preparation of its scene (state 6), the time the logos are shown left out,
// against the engine's own end-to-end world (the test world of tests/EndToEnd: its archive, the
// Direct3D renderer in its window, the font, effects, strings, dialog, sounds and music) from its
// start to the end of its first frame. Both run on the Direct3D renderer over the device layer's
// OpenGL back end. Prints the ratio (target: at most 3).
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "GameRun.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "EndToEnd/ProgramRunFixture.h"
#include "Pelago/PelagoWorld.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "support/XvfbDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The program's start: entry to its first frame (the world's Load and the window's showing), plus
// the one frame of state 6 that prepares the menu scene.
void BM_GameStart(benchmark::State& state) {
  static bench::GameRun run;
  if (!run.problem().empty()) {
    state.SkipWithError(run.problem().c_str());
    return;
  }
  for (auto _ : state) {
    const Clock::time_point begin = Clock::now();
    std::optional<Clock::time_point> firstFrame, preparing, prepared;
    const int exitCode = run.Run([&](CPelagoWorld& world) {
      const Clock::time_point now = Clock::now();
      if (!firstFrame) firstFrame = now;
      if (!preparing && world.m_ScreenState == kStateMenuPrepare) preparing = now;
      if (preparing && world.m_ScreenState != kStateMenuPrepare) prepared = now;
      return !prepared;
    });
    if (exitCode != 0 || !prepared) {
      state.SkipWithError("the game did not reach its menu");
      return;
    }
    state.SetIterationTime(Seconds(*firstFrame - begin) + Seconds(*prepared - *preparing));
  }
}
BENCHMARK(BM_GameStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7);

// The end-to-end test's program start, made once; each iteration starts and stops its world.
class EngineStart : public test::ProgramRunFixture<::testing::Test> {
 public:
  bool Ready() {
    std::string problem;
    if (!test::EnsureDisplay(&problem)) return false;
    // The audio module must start; the game's run gives it the same driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Prepare(u"TarnelBenchStart", u"BenchStart", {{0, u"Hello, islands!"}});
    return !HasFatalFailure();
  }

  // Seconds from the start to the end of the first frame; negative when a step failed.
  double StartToFirstFrame() {
    // Its fake clock, which the game's run put aside.
    platform::SetCurrentClock(&clock);
    const RegisterRenderer registration = [](test::Renderer, ModuleRegistry* registry) {
      return Register3DEngineDX81(registry);
    };
    const Clock::time_point begin = Clock::now();
    Start(test::Renderer::Direct3D, registration, false);
    if (!HasFatalFailure()) LoadGame();
    if (!HasFatalFailure()) StepFrame();
    const Clock::time_point end = Clock::now();
    Stop();
    platform::SetCurrentClock(nullptr);
    return HasFailure() ? -1.0 : Seconds(end - begin);
  }

  void TestBody() override {}
};

void BM_EngineStart(benchmark::State& state) {
  static EngineStart start;
  static const bool ready = start.Ready();
  if (!ready) {
    state.SkipWithError("the end-to-end world cannot be prepared");
    return;
  }
  for (auto _ : state) {
    const double seconds = start.StartToFirstFrame();
    if (seconds < 0) {
      state.SkipWithError("the end-to-end world did not start");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_EngineStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"BM_GameStart", "BM_EngineStart",
        "game start through its menu's preparation / engine world start to its first frame: %.2f "
        "(target: at most 3)\n"}});
}
