// A hidden-object scene's frame on the OpenGL renderer: 400 textured, alpha-blended screen quads
// from 20 textures at 1024 x 768, drawn as committed meshes through C3DEngineGL, against a
// minimal OpenGL program of our own drawing the same quads with the same states in the same
// process and context; and the same meshes through C3DEngineDX81 on the device layer's OpenGL
// back end. Prints the frame rates, the renderer's frame time over the minimal one (target: at
// most 1.25) and the Direct3D renderer's over the OpenGL renderer's (target: at most 1.15).
// Each case makes its own world and window, so only one OpenGL context exists at a time.
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "QuadScene.h"

namespace {

void RendererFrames(benchmark::State& state, int32_t rendererId) {
  bench::QuadScene scene(rendererId);
  if (!scene.ok()) {
    state.SkipWithError(rendererId == bench::kOpenGLId ? "no OpenGL scene" : "no Direct3D scene");
    return;
  }
  for (auto _ : state) scene.RendererFrame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RendererFrame(benchmark::State& state) { RendererFrames(state, bench::kOpenGLId); }
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_Direct3DFrame(benchmark::State& state) { RendererFrames(state, bench::kDirect3DId); }
BENCHMARK(BM_Direct3DFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_MinimalFrame(benchmark::State& state) {
  bench::QuadScene scene(bench::kOpenGLId);
  if (!scene.ok()) {
    state.SkipWithError("no OpenGL scene");
    return;
  }
  for (auto _ : state) scene.MinimalFrame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MinimalFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"BM_RendererFrame", "BM_MinimalFrame",
        "scene frame on the OpenGL renderer / minimal OpenGL program: %.2f (target: at most 1.25)\n"},
       {"BM_Direct3DFrame", "BM_RendererFrame",
        "scene frame on the Direct3D renderer / the OpenGL renderer: %.2f (target: at most 1.15)\n"}});
}
