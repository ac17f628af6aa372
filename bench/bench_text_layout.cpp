// Measuring, wrapping and laying out the quads of a 2,000-character paragraph with the main font,
// against a plain loop that writes as many quads from the same glyph table into the same mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "Font/Font.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "support/FakeClock.h"
#include "support/RecordingCapture.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/TestWorld.h"

namespace {

// The plain loop draws this in two batches, 1024 quads and then 976.
constexpr size_t kParagraph = 2000;

// A world on the recording renderer with a font whose glyphs 32 to 127 are 8 to 17 units wide.
struct TextScene {
  TextScene() {
    CWorldData& data = *world.GetWorldData();
    test::RegisterRecordingRenderer(&data.modules);
    ValidPlatform(test::kRecordingRendererId, 0, 0, 1, &data.modules);
    // Its address stands in as a non-null window handle, and being static it stays valid for as
    // long as the scene does.
    static int window;
    world.Load(reinterpret_cast<platform::HWND>(&window), 1024, 768, 32, 0, 1, 1, kOrientationUpright, u"data",
               kWorldSizeFromVirtual, kWorldSizeFromVirtual);
    font = new CTarnelFont(&data);
    font->Create(kFontScreenObject, 1024);
    // Braces make this two bytes, 2 and 0, rather than a count and a fill character.
    std::string table = {2, 0};
    // Appends the float's bits low byte first, so the table comes out the same whatever the byte
    // order of the machine.
    auto put = [&table](float value) {
      uint32_t bits;
      std::memcpy(&bits, &value, 4);
      for (int i = 0; i < 4; ++i) table.push_back(static_cast<char>(bits >> (8 * i)));
    };
    // Writes 256 entries of four floats, u0, v0, u1 and v1. Codes from 128 up are all zeros, so
    // they have no width.
    for (uint32_t code = 32; code < 288; ++code) {
      const float u0 = static_cast<float>(code % 32) / 32.0f;
      const bool used = code < 128;
      // For 'a', code 97, u0 is 1/32 and the width is 8 + 7 = 15 units, so u1 is u0 + 15/1024. The
      // widest glyph, 17 units, still fits the 32 units between neighbours.
      for (float value : {used ? u0 : 0.0f, 0.0f, used ? u0 + (8.0f + code % 10) / 1024.0f : 0.0f, used ? 0.5f : 0.0f}) {
        put(value);
      }
    }
    // 30 as a four-byte number, low byte first. The plain loop repeats this 30 and the 1024 below
    // in its width formula, so they must change together.
    table.push_back(30);
    table.append(3, '\0');
    put(1024.0f);
    put(256.0f);
    font->MakeGlyphTableFromAddress(reinterpret_cast<const uint8_t*>(table.data()),
                                    static_cast<uint32_t>(table.size()));
    const std::string words = "lorem ipsum dolor sit amet, consectetur adipiscing elit ";
    // The 56 characters repeat 35 times, then 40 more make 2000. The space at the end keeps the
    // last and first words apart where the text starts over.
    for (size_t i = 0; paragraph.size() < kParagraph; ++i) paragraph += static_cast<char16_t>(words[i % words.size()]);
    // 4001 places: one extra character for each one of the source, and a terminator.
    wrapped.resize(2 * kParagraph + 1);
  }
  // The font goes before the world, because it was built on the world's data.
  ~TextScene() {
    font->Release();
    delete font;
    world.Release();
    test::ResetScript();
  }

  test::FakeClock clock;
  test::RecordingCapture capture;
  test::TestWorld world;
  CTarnelFont* font = nullptr;
  std::u16string paragraph;
  std::vector<char16_t> wrapped;
};

// Built at the first call and shared by both benchmarks. Each fetches it before its loop, so the
// setup is not timed.
TextScene& Scene() {
  static TextScene scene;
  return scene;
}

void BM_FontParagraph(benchmark::State& state) {
  TextScene& scene = Scene();
  for (auto _ : state) {
    // Wrapping fills the buffer that PrintText then reads, so the two calls must keep this order
    // and the same scale arguments.
    scene.font->WrapText(1.0f, 20.0f, scene.paragraph.c_str(), scene.wrapped.data(),
                         static_cast<uint32_t>(scene.wrapped.size()), 600, u' ', nullptr, nullptr, false);
    benchmark::DoNotOptimize(scene.font->PrintText(scene.wrapped.data(), 512.0f, 100.0f, 0.0f, kTextCentreX,
                                                   0xFFFFFFFF, 1.0f, 20.0f, nullptr, nullptr, 0));
    // Without this the recorded calls would pile up over the iterations, and their growing storage
    // would be timed too.
    test::Script().calls.clear();
  }
}

// The same number of quads, straight from the glyph table into the font's mesh.
void BM_PlainQuadLoop(benchmark::State& state) {
  TextScene& scene = Scene();
  C3DObject* mesh = scene.font->GetObject();
  const GlyphRect* glyphs = scene.font->GetGlyphTable();
  for (auto _ : state) {
    float x = 0.5f;
    // A batch holds at most 1024 quads, the number the font was created with.
    for (size_t start = 0; start < kParagraph; start += 1024) {
      mesh->Lock();
      uint32_t vertex = 0;
      for (size_t i = start; i < kParagraph && i < start + 1024; ++i) {
        const GlyphRect& g = glyphs[scene.paragraph[i]];
        // Texture width back to units, divided by the table's 30: a glyph 15 units wide advances x
        // by 0.5.
        const float w = (g.u1 - g.u0) * 1024.0f / 30.0f;
        // Two triangles with no shared vertices: the lower left and upper right corners are
        // written twice, giving six vertices a quad.
        mesh->SetVertex(vertex++, x, 100.0f, 0.0f, 0xFFFFFFFF, g.u0, g.v0, 0, 0, 0, 0);
        mesh->SetVertex(vertex++, x + w, 100.0f, 0.0f, 0xFFFFFFFF, g.u1, g.v0, 0, 0, 0, 0);
        mesh->SetVertex(vertex++, x, 120.0f, 0.0f, 0xFFFFFFFF, g.u0, g.v1, 0, 0, 0, 0);
        mesh->SetVertex(vertex++, x, 120.0f, 0.0f, 0xFFFFFFFF, g.u0, g.v1, 0, 0, 0, 0);
        mesh->SetVertex(vertex++, x + w, 100.0f, 0.0f, 0xFFFFFFFF, g.u1, g.v0, 0, 0, 0, 0);
        mesh->SetVertex(vertex++, x + w, 120.0f, 0.0f, 0xFFFFFFFF, g.u1, g.v1, 0, 0, 0, 0);
        x += w;
      }
      // Three vertices make a triangle: 6144 vertices and 2048 triangles in the first batch, 5856
      // and 1952 in the second.
      mesh->SetGroup(0, 0, vertex, 0, vertex, vertex / 3, 1, 1, -1);
      mesh->Unlock(1);
      mesh->Render();
    }
    benchmark::DoNotOptimize(x);
    test::Script().calls.clear();
  }
}

BENCHMARK(BM_FontParagraph);
BENCHMARK(BM_PlainQuadLoop);

}  // namespace

int main(int argc, char** argv) {
  // The first two strings must stay equal to the names of the registered functions.
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"BM_FontParagraph", "BM_PlainQuadLoop", "text, font paragraph / plain quad loop time: %.2f (target: at most 3)\n"}});
}
