// The whole engine in a real window on the test display: the test world loads its archive, opens
// its window, draws a text in five languages with the charset font (one frame each, switching
// pages with LoadFontPages) and bursts particles; each frame is saved as a PNG picture.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../d3d8gl/PngPicture.h"
#include "EndToEndWorld.h"
#include "SceneArchive.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_GL/ModuleGL.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsRandom.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowProperties.h"
#include "support/FakeClock.h"
#include "support/TempFolder.h"
#include "support/Text16.h"
#include "support/XvfbDisplay.h"
#include "textwrite/TextWriter.h"

namespace test {
namespace {

constexpr const char16_t* kClass = u"TarnelEndToEnd";
constexpr uint16_t kWidth = 320;
constexpr uint16_t kHeight = 240;
constexpr uint32_t kSeed = 20261219;
constexpr int32_t kArchiveSources = 0x2002;
constexpr int64_t kFrequency = 3000;

const std::vector<SceneText>& Texts() {
  static const std::vector<SceneText> texts = {{0, u"Hello islands!"},
                                               {8, u"\u041f\u0440\u0438\u0432\u0435\u0442 \u043e\u0441\u0442\u0440\u043e\u0432"},
                                               {5, u"\u3053\u3093\u306b\u3061\u306f\u5cf6"},
                                               {6, u"\u4f60\u597d\uff0c\u5c9b\u5c7f"},
                                               {7, u"\uc548\ub155\ud558\uc138\uc694 \uc12c"}};
  return texts;
}

const char* LanguageName(int32_t language) {
  switch (language) {
    case 0: return "en";
    case 8: return "ru";
    case 5: return "jp";
    case 6: return "ch";
    default: return "ko";
  }
}

platform::LRESULT Procedure(platform::HWND window, uint32_t message, platform::WPARAM wParam,
                            platform::LPARAM lParam) {
  auto* world = static_cast<CManagedWorld*>(platform::GetPropW(window, u"pWorld"));
  if (world != nullptr) {
    const platform::WindowMessage record{window, message, wParam, lParam};
    if (Failed(world->OnMessage(&record))) return -1;
  }
  return platform::DefWindowProcW(window, message, wParam, lParam);
}

using Picture = std::vector<uint32_t>;

// The back buffer as 0xFFRRGGBB, top row first.
Picture ReadBackBufferGL() {
  std::vector<uint8_t> rgb(size_t{kWidth} * kHeight * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  Picture picture(size_t{kWidth} * kHeight);
  for (size_t y = 0; y < kHeight; ++y) {
    for (size_t x = 0; x < kWidth; ++x) {
      const uint8_t* p = &rgb[((kHeight - 1 - y) * kWidth + x) * 3];
      picture[y * kWidth + x] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
  }
  return picture;
}

// Pixels inside the rectangle that differ from the background colour of the picture's corner.
size_t LitPixels(const Picture& picture, int x0, int y0, int x1, int y1) {
  const uint32_t background = picture[0];
  size_t lit = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) lit += picture[size_t(y) * kWidth + x] != background;
  }
  return lit;
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(EnsureDisplay(&problem)) << problem;
    static const bool held = platform::backend::AcquireVideo();
    ASSERT_TRUE(held);
    const platform::WNDCLASSW windowClass{0, &Procedure, nullptr, kClass};
    ASSERT_NE(platform::RegisterClassW(&windowClass), 0);
    ASSERT_TRUE(BuildSceneData(folder.path(), Texts(), &scene, &problem)) << problem;
    clock.frequency = kFrequency;
    clock.counter = 1000;
  }
  void TearDown() override {
    world.Release();
    if (record.window != nullptr) world.DestroyMainWindow(&record);
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
    }
    platform::UnregisterClassW(kClass, nullptr);
  }

  CWorldData& Data() { return *world.GetWorldData(); }

  // The program's start: stores and archive, the renderer, the window, the world, the font.
  void Start() {
    store = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(scene.settings.data()),
                                               static_cast<int32_t>(scene.settings.size()));
    ASSERT_EQ(world.SetParameters(nullptr, store.get(), nullptr, ToUtf16(scene.archivePath).c_str(), 0,
                                  FindPackerEntry, nullptr),
              RESULT_OK);
    world.m_sourceSelector = kArchiveSources;
    ASSERT_NE(Register3DEngineGL(&Data().modules), nullptr);
    ASSERT_EQ(ValidPlatform(4, 0, 0, 0, &Data().modules), RESULT_OK);
    ASSERT_EQ(world.CreateMainWindow(kWidth, kHeight, 0, 0, kClass, u"EndToEnd", &record, nullptr), RESULT_OK);
    ASSERT_EQ(world.Load(record.window, kWidth, kHeight, 32, 0, 0, 0, 1, ToUtf16(folder.path() + "/").c_str(),
                         kWorldSizeFromVirtual, kWorldSizeFromVirtual),
              RESULT_OK);
    ASSERT_EQ(world.ShowMainWindow(&record), RESULT_OK);
    SeedRandom(&Data().random, kSeed);
    ASSERT_EQ(world.LoadFont(1), RESULT_OK);
    ASSERT_EQ(world.LoadEffects(), RESULT_OK);
    world.onRendered = [this] { rendered = ReadBackBufferGL(); };
  }

  // One frame of a thirtieth of a second, with the window's messages delivered first.
  Picture Frame() {
    platform::WindowMessage message;
    while (platform::PeekMessageW(&message)) {
      platform::TranslateMessage(&message);
      platform::DispatchMessageW(&message);
    }
    clock.counter += kFrequency / 30;
    rendered.clear();
    EXPECT_EQ(world.Frame(), RESULT_OK);
    return rendered;
  }

  std::u16string Coded(const std::u16string& text) { return textwrite::ToIndexed(text, scene.symbols); }

  TempFolder folder;
  SceneData scene;
  FakeClock clock;
  std::unique_ptr<CUtilsParameters> store;
  EndToEndWorld world;
  ManagedWindowRecord record{};
  Picture rendered;
};

TEST_F(EndToEndTest, TextInEveryLanguageAndAParticleBurst) {
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<Picture> languages;
  for (const SceneText& text : Texts()) {
    SCOPED_TRACE(LanguageName(text.language));
    ASSERT_EQ(world.LoadFontPages(text.language), RESULT_OK);
    world.text = Coded(text.text);
    Picture picture = Frame();
    ASSERT_EQ(picture.size(), size_t{kWidth} * kHeight);
    EXPECT_TRUE(SavePicture(std::string("gl_text_") + LanguageName(text.language), picture, kWidth, kHeight));
    // The text's line is drawn, and nothing below it.
    EXPECT_GT(LitPixels(picture, 0, 16, kWidth, 56), 100u);
    EXPECT_EQ(LitPixels(picture, 0, 120, kWidth, kHeight), 0u);
    for (const Picture& earlier : languages) EXPECT_NE(picture, earlier);
    languages.push_back(std::move(picture));
  }

  // The burst: every sprite kind and a rising text, in the lower half.
  ASSERT_EQ(world.LoadFontPages(0), RESULT_OK);
  world.text.clear();
  const std::u16string score = Coded(u"+100");
  for (int i = 0; i < 6; ++i) {
    const C3DVector3 at{40.0f + 48.0f * i, 170.0f, 0.0f};
    const C3DVector3 velocity{(i - 2.5f) * 0.6f, -2.0f, 0.0f};
    ASSERT_NE(world.effects->AddGrow(&at, 0, 12 + i, 0, 1.0f, 0xFFFF8040, nullptr), nullptr);
    ASSERT_NE(world.effects->AddSpin(&at, 1, 8 + i, 1, 1.0f, 0xFF80C0FF, nullptr), nullptr);
    ASSERT_NE(world.effects->AddSpark(&at, 1, 4, 2, &velocity, 0.1f, 1.0f, 0xFFFFFF80, nullptr), nullptr);
    ASSERT_NE(world.effects->AddLoop(&at, 2, 10, 3, 0.5f, 1, 0xFF40FF40, nullptr), nullptr);
  }
  const C3DVector3 scoreAt{140.0f, 200.0f, 0.0f};
  ASSERT_NE(world.effects->AddText(&scoreAt, score.c_str(), 1, 20, 20, 0, 1.0f, 0xFFFFFFFF), nullptr);
  Picture burst;
  for (int frame = 0; frame < 10; ++frame) burst = Frame();
  EXPECT_TRUE(SavePicture("gl_particles", burst, kWidth, kHeight));
  EXPECT_GT(LitPixels(burst, 0, 120, kWidth, kHeight), 2000u);
  EXPECT_EQ(LitPixels(burst, 0, 0, kWidth, 60), 0u);
  // The grow, spin and spark particles end after their second; the loops stay.
  for (int frame = 0; frame < 30; ++frame) Frame();
  EXPECT_EQ(world.effects->GetParticleCount(), 6u);
}

}  // namespace
}  // namespace test
