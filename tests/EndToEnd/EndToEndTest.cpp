// The whole engine in a real window on the test display, on the OpenGL renderer and on the
// Direct3D one over the device layer's OpenGL back end, with the fake clock and a fixed seed: the
// test world loads its archive, opens its window, shows a menu dialog that takes typed text and a
// slider drag, draws a text in five languages with the charset font (one frame each, switching
// pages with LoadFontPages), bursts particles, plays a sound and loops music. Each frame is saved
// as a PNG picture and the renderers' pictures must match; SDL's disk driver keeps what was heard.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioCapture.h"
#include "EndToEnd/ProgramRunFixture.h"
#include "EndToEndWorld.h"
#include "Music/MusicManager.h"
#include "SceneArchive.h"
#include "d3d8gl/BackBufferPicture.h"
#include "d3d8gl/PngPicture.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "Tarnel3D_GL/ModuleGL.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsRandom.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8gl/GLBackend.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeClock.h"
#include "support/TempFolder.h"
#include "support/Text16.h"
#include "support/XvfbDisplay.h"
#include "textwrite/TextWriter.h"

namespace test {
namespace {

constexpr const char16_t* kClass = u"TarnelEndToEnd";
constexpr uint16_t kWidth = kRunWidth;
constexpr uint16_t kHeight = kRunHeight;

const std::vector<SceneText>& Texts() {
  static const std::vector<SceneText> texts = {{0, u"Hello, islands (all)!"},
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

using Picture = std::vector<uint32_t>;

// Pixels inside the rectangle that differ from the background colour of the picture's corner.
size_t LitPixels(const Picture& picture, int x0, int y0, int x1, int y1) {
  const uint32_t background = picture[0];
  size_t lit = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) lit += picture[size_t(y) * kWidth + x] != background;
  }
  return lit;
}

class EndToEndTest : public ProgramRunFixture<::testing::Test> {
 protected:
  void SetUp() override {
    std::string problem;
    ASSERT_TRUE(EnsureDisplay(&problem)) << problem;
    ASSERT_NO_FATAL_FAILURE(Prepare(kClass, u"EndToEnd", Texts()));
  }

  // The program's start on the renderer with what the game loads, the frame's picture read back
  // before it is shown.
  void Start(Renderer renderer) {
    const RegisterRenderer registration = [](Renderer which, ModuleRegistry* registry) {
      return which == Renderer::OpenGL ? Register3DEngineGL(registry) : Register3DEngineDX81(registry);
    };
    ASSERT_NO_FATAL_FAILURE(ProgramRunFixture::Start(renderer, registration, false));
    ASSERT_NO_FATAL_FAILURE(LoadGame());
    world->onRendered = [this, renderer] {
      rendered = ReadBackBuffer(renderer, &Data(), kWidth, kHeight);
    };
  }

  Picture Frame() {
    rendered.clear();
    StepFrame();
    return rendered;
  }

  // Frames at the pace of real time, which the audio device keeps.
  void RunFor(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
  }

  std::u16string Coded(const std::u16string& text) { return textwrite::ToIndexed(text, scene.symbols); }

  void Post(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
    ASSERT_TRUE(platform::PostMessageW(record.window, message, wParam, lParam));
  }
  static platform::LPARAM At(float x, float y) {
    return static_cast<platform::LPARAM>(static_cast<int32_t>(x) | (static_cast<int32_t>(y) << 16));
  }

  // The dialog: typed a name one key a frame, then the slider dragged from its left end to
  // three quarters of its width.
  void UseMenus(Renderer renderer, std::vector<Picture>* pictures) {
    const std::string suffix = std::string("_") + RendererName(renderer);
    ASSERT_EQ(world->LoadFontPages(0), RESULT_OK);
    world->menusShown = true;
    Picture opened = Frame();
    EXPECT_TRUE(SavePicture("menu_opened" + suffix, opened, kWidth, kHeight));
    EXPECT_GT(LitPixels(opened, 0, 0, kWidth, kHeight), 3000u);

    for (char16_t typed : std::u16string(u"Ana 7")) {
      const char16_t upper = typed >= u'a' && typed <= u'z' ? static_cast<char16_t>(typed - 32) : typed;
      Post(platform::WM_KEYDOWN, upper, 1);
      Post(platform::WM_CHAR, typed, 1);
      Frame();
    }
    Post(platform::WM_KEYDOWN, '%', 1);  // a refused character changes nothing
    Post(platform::WM_CHAR, u'%', 1);
    Frame();
    EXPECT_EQ(std::u16string(world->menus->m_textEntry), Coded(u"Ana 7"));

    C3DContainer* slider = world->menus->ItemPanel(EndToEndWorld::kSliderItem);
    ASSERT_NE(slider, nullptr);
    ContainerExtents bounds;
    slider->GetBounds(&bounds, kContainerTypeObject);
    const float y = (bounds.top + bounds.bottom) / 2.0f;
    const float notch = 2.0f * world->menus->m_notchHalfWidth;
    const float left = bounds.left - notch;
    const float right = bounds.right + notch;
    Post(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, At(left + 1.0f, y));
    Frame();
    EXPECT_FLOAT_EQ(world->sliderValue, 0.0f);
    Post(platform::WM_MOUSEMOVE, platform::MK_LBUTTON, At(left + 0.75f * (right - left), y));
    Frame();
    Post(platform::WM_LBUTTONUP, 0, At(left + 0.75f * (right - left), y));
    Picture used = Frame();
    EXPECT_NEAR(world->sliderValue, 0.8f, 0.101f);
    EXPECT_TRUE(SavePicture("menu_used" + suffix, used, kWidth, kHeight));
    EXPECT_NE(used, opened);
    pictures->push_back(std::move(opened));
    pictures->push_back(std::move(used));
    world->menusShown = false;
  }

  // One frame per language, then a burst of every particle kind; each picture checked alone and
  // saved as NAME_RENDERER.png.
  void DrawScene(Renderer renderer, std::vector<Picture>* pictures) {
    const std::string suffix = std::string("_") + RendererName(renderer);
    std::vector<Picture> languages;
    for (const SceneText& text : Texts()) {
      SCOPED_TRACE(LanguageName(text.language));
      ASSERT_EQ(world->LoadFontPages(text.language), RESULT_OK);
      world->text = Coded(text.text);
      Picture picture = Frame();
      ASSERT_EQ(picture.size(), size_t{kWidth} * kHeight);
      EXPECT_TRUE(SavePicture(std::string("text_") + LanguageName(text.language) + suffix, picture, kWidth, kHeight));
      // The text's line is drawn, and nothing below it.
      EXPECT_GT(LitPixels(picture, 0, 16, kWidth, 56), 100u);
      EXPECT_EQ(LitPixels(picture, 0, 120, kWidth, kHeight), 0u);
      for (const Picture& earlier : languages) EXPECT_NE(picture, earlier);
      languages.push_back(picture);
      pictures->push_back(std::move(picture));
    }

    // The burst: every sprite kind and a rising text, in the lower half.
    ASSERT_EQ(world->LoadFontPages(0), RESULT_OK);
    world->text.clear();
    const std::u16string score = Coded(u"+100");
    TestParticules* effects = world->effects.get();
    for (int i = 0; i < 6; ++i) {
      const C3DVector3 at{40.0f + 48.0f * i, 170.0f, 0.0f};
      const C3DVector3 velocity{(i - 2.5f) * 0.6f, -2.0f, 0.0f};
      ASSERT_NE(effects->AddGrow(&at, 0, 12 + i, 0, 1.0f, 0xFFFF8040, nullptr), nullptr);
      ASSERT_NE(effects->AddSpin(&at, 1, 8 + i, 1, 1.0f, 0xFF80C0FF, nullptr), nullptr);
      ASSERT_NE(effects->AddSpark(&at, 1, 4, 2, &velocity, 0.1f, 1.0f, 0xFFFFFF80, nullptr), nullptr);
      ASSERT_NE(effects->AddLoop(&at, 2, 10, 3, 0.5f, 1, 0xFF40FF40, nullptr), nullptr);
    }
    const C3DVector3 scoreAt{140.0f, 200.0f, 0.0f};
    ASSERT_NE(effects->AddText(&scoreAt, score.c_str(), 1, 20, 20, 0, 1.0f, 0xFFFFFFFF), nullptr);
    Picture burst;
    for (int frame = 0; frame < 10; ++frame) burst = Frame();
    EXPECT_TRUE(SavePicture("particles" + suffix, burst, kWidth, kHeight));
    EXPECT_GT(LitPixels(burst, 0, 120, kWidth, kHeight), 2000u);
    EXPECT_EQ(LitPixels(burst, 0, 0, kWidth, 60), 0u);
    pictures->push_back(std::move(burst));
    // The grow, spin and spark particles end after their second; the loops stay.
    for (int frame = 0; frame < 30; ++frame) Frame();
    EXPECT_EQ(effects->GetParticleCount(), 6u);
  }

  AudioCapture audio{folder.File("heard.raw")};
  Picture rendered;
};

// The renderers the scene runs on, the first being the reference of the others.
const Renderer kRenderers[] = {Renderer::OpenGL, Renderer::Direct3D};

TEST_F(EndToEndTest, MenusTextInEveryLanguageAndParticlesAlikeOnEveryRenderer) {
  std::vector<std::vector<Picture>> pictures;
  for (Renderer renderer : kRenderers) {
    SCOPED_TRACE(RendererName(renderer));
    clock.counter = 1000;
    ASSERT_NO_FATAL_FAILURE(Start(renderer));
    pictures.emplace_back();
    ASSERT_NO_FATAL_FAILURE(UseMenus(renderer, &pictures.back()));
    ASSERT_NO_FATAL_FAILURE(DrawScene(renderer, &pictures.back()));
    Stop();
  }
  for (size_t r = 1; r < pictures.size(); ++r) {
    ASSERT_EQ(pictures[r].size(), pictures[0].size());
    for (size_t frame = 0; frame < pictures[0].size(); ++frame) {
      EXPECT_GE(test::MatchingShare(pictures[0][frame], pictures[r][frame], 2), 0.995)
          << RendererName(kRenderers[r]) << " frame " << frame;
    }
  }
}

// The sound alone, then the music looping, each heard; silence once the music is stopped with
// SetVolume(0, 1) and the sound has ended.
TEST_F(EndToEndTest, ASoundAndLoopingMusicAreHeardAndSilenceFollowsWhenBothEnd) {
  ASSERT_NO_FATAL_FAILURE(Start(Renderer::OpenGL));
  CMusicManager* music = world->m_pMusicManager;
  CSoundsManager* sounds = world->m_pSoundsManager;
  RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(audio.Peak(0), 0);  // nothing plays yet

  ASSERT_EQ(sounds->AddSound(0, 0), RESULT_OK);
  CAudioObject* sound = sounds->GetSound(0);
  ASSERT_NE(sound, nullptr);
  const size_t soundStart = audio.Size();
  ASSERT_EQ(sound->Play(), RESULT_OK);
  RunFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(sound->IsPlaying());
  for (int wait = 0; wait < 60 && sound->IsPlaying(); ++wait) RunFor(std::chrono::milliseconds(50));
  ASSERT_FALSE(sound->IsPlaying());
  RunFor(std::chrono::milliseconds(300));
  EXPECT_GT(audio.Peak(soundStart), 4000);

  music->m_fadeIn = 1;
  music->m_fadeLevel = 1.0f;
  ASSERT_EQ(music->PlayMusic(nullptr, 0), RESULT_OK);
  const size_t musicStart = audio.Size();
  music->SetVolume(-1.0f, 1);
  ASSERT_TRUE(music->m_pSound->IsPlaying());
  // Past the track's one second it is still playing: it loops.
  RunFor(std::chrono::milliseconds(1300));
  EXPECT_TRUE(music->m_pSound->IsPlaying());
  EXPECT_GT(audio.Peak(musicStart), 4000);

  music->SetVolume(0.0f, 1);
  EXPECT_FALSE(music->m_pSound->IsPlaying());
  // What the device had mixed before the stop drains first.
  RunFor(std::chrono::milliseconds(300));
  const size_t quiet = audio.Size();
  RunFor(std::chrono::milliseconds(400));
  EXPECT_GT(audio.Size(), quiet);
  EXPECT_EQ(audio.Peak(quiet), 0);
}

}  // namespace
}  // namespace test
