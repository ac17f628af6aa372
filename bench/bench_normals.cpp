// Vertex normals of a 100,000-vertex mesh with 300,000 list indices: a bumpy 250 x 200 grid whose
// positions are held twice, neighbouring cells using different copies (seams everywhere, as a
// model split by texture coordinates has), so welding has work to do. Smoothed and welded normals
// against plain ones; prints how many times the plain normals' time the smoothed ones take
// (target: at most 10).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObjectPrivate.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/RecordingRenderer.h"
#include "support/TestWorld.h"

namespace {

constexpr uint32_t kColumns = 250;
constexpr uint32_t kRows = 200;
constexpr uint32_t kPositions = kColumns * kRows;
constexpr uint32_t kVertices = 2 * kPositions;
constexpr uint32_t kCells = (kColumns - 1) * (kRows - 1);
constexpr uint32_t kTriangles = 100000;

// One mesh for the whole run, on the recording renderer.
class NormalsMesh {
 public:
  NormalsMesh() {
    m_world.GetWorldData()->math = &m_math;
    m_renderer = new test::RecordingRenderer(m_world.GetWorldData());
    m_world.m_p3DEngine = m_renderer;
    m_mesh = static_cast<C3DObjectPrivate*>(m_renderer->CreateObject(kObjectLayoutNormal, 0));
    m_mesh->Create(1, kVertices, 3 * kTriangles);
    m_mesh->Lock();
    for (uint32_t v = 0; v < kVertices; ++v) {
      const uint32_t p = v % kPositions;
      const float x = static_cast<float>(p % kColumns);
      const float y = static_cast<float>(p / kColumns);
      m_mesh->SetVertex(v, x, y, 0.01f * static_cast<float>((p * 7919u) % 100u), 0xFFFFFFFF, 0, 0, 0, 0, 0, 0);
    }
    uint32_t position = 0;
    for (uint32_t t = 0; t < kTriangles; ++t) {
      const uint32_t pass = t / 2 / kCells;
      const uint32_t cell = t / 2 % kCells;
      const uint32_t layer = (cell + pass) % 2 * kPositions;
      const uint32_t corner = layer + (cell / (kColumns - 1)) * kColumns + cell % (kColumns - 1);
      const uint32_t triangle[2][3] = {{corner, corner + kColumns, corner + 1},
                                       {corner + 1, corner + kColumns, corner + kColumns + 1}};
      for (uint32_t i : triangle[t % 2]) m_mesh->SetIndex(position++, i);
    }
    m_mesh->SetGroup(0, 0, kVertices, 0, 3 * kTriangles, kTriangles, kPrimitiveTriangleList, kCullNone, 0);
  }
  ~NormalsMesh() {
    m_mesh->Unlock(0);
    m_renderer->Release();
    delete m_renderer;
    m_world.m_p3DEngine = nullptr;
  }
  C3DObjectPrivate* Mesh() { return m_mesh; }

 private:
  test::TestWorld m_world;
  C3DMath m_math;
  test::RecordingRenderer* m_renderer = nullptr;
  C3DObjectPrivate* m_mesh = nullptr;
};

NormalsMesh& Shared() {
  static NormalsMesh mesh;
  return mesh;
}

void BM_ComputeNormals(benchmark::State& state) {
  C3DObjectPrivate* mesh = Shared().Mesh();
  for (auto _ : state) mesh->ComputeNormals();
  state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_ComputeNormals)->Unit(benchmark::kMillisecond);

void BM_ComputeSmoothNormals(benchmark::State& state) {
  C3DObjectPrivate* mesh = Shared().Mesh();
  for (auto _ : state) mesh->ComputeSmoothNormals();
  state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_ComputeSmoothNormals)->Unit(benchmark::kMillisecond);

// Keeps the time of each run so that main can print the ratio measured in this run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto plain = reporter.times.find("BM_ComputeNormals");
  const auto smooth = reporter.times.find("BM_ComputeSmoothNormals");
  if (plain != reporter.times.end() && smooth != reporter.times.end() && plain->second > 0) {
    printf("normals, ComputeSmoothNormals / ComputeNormals time: %.2f (target: at most 10)\n",
           smooth->second / plain->second);
  }
  return 0;
}
