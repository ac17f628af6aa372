/*
 * Checks the countdown timer from its description bytes to the text it prints and the block it
 * saves. Start, Hide and AddSeconds change the state and the remaining time, UpdateCountdown moves
 * both on by the time factor, and RenderFrame and RenderTime draw what results. Time is kept in
 * frames, 30 to a second, and turned into whole seconds for display. The text is caught by a font
 * that stores its arguments, the frame by the recording mesh. A description has to be read before
 * the timer is used, and Create has to come before a model is loaded.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Font/Font.h"
#include "InterfaceScreenFixture.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Tarnel3D/3DObject.h"
#include "support/RecordingObject.h"
#include "support/Text16.h"

namespace {

using test::Description;
using test::FileElement;

// A main font that notes what it is asked to print.
class NotingFont : public CTarnelFont {
 public:
  using CTarnelFont::CTarnelFont;
  // The arguments of one print call. The text is held as its own string, so it can still be
  // compared after the caller's buffer is gone.
  struct Print {
    std::string text;
    float x, y;
    uint32_t flags, color;
    float sx, sy;
  };
  // Nothing is drawn and the returned vector is zero. Arguments without a name here are not
  // recorded, so a change in them would go unnoticed by these tests.
  C3DVector3 PrintText(const char16_t* text, float x, float y, float, uint32_t flags, uint32_t color, float sx,
                       float sy, const C3DVector2*, const void*, uint32_t) override {
    prints.push_back({test::ToUtf8(text), x, y, flags, color, sx, sy});
    return {0, 0, 0};
  }
  std::vector<Print> prints;
};

FileElement At(float x, float y) {
  FileElement element;
  element.position[0] = x;
  element.position[1] = y;
  return element;
}

// The layered description of the elements, then the timer's text x, y, spare bytes and height.
std::string TimerBytes(const std::vector<FileElement>& elements, std::vector<std::optional<std::vector<test::FileEntry>>> stages = {}) {
  Description description;
  description.elements = elements;
  description.stages = std::move(stages);
  // The timer adds 16 bytes to the layered description. The spare bytes are written as one
  // little-endian number, so 0x04030201 is read back as 1, 2, 3, 4.
  return test::DescriptionBytes(description) + test::ModelBytes().F32(448).F32(36).U32(0x04030201).F32(30).str();
}

class TimerTest : public test::InterfaceScreenFixture {
 protected:
  void SetUp() override {
    InterfaceScreenFixture::SetUp();
    font = new NotingFont(&Data());
    world.m_pMainFont = font;
    // The style's alpha of 0x80 differs from the alphas passed in by the tests, which shows that
    // the timer's own alpha replaces it.
    world.m_gameTextStyle.color = static_cast<int32_t>(0x80FFEE00);
    game.TextStyles.timerWidth = 24.0f;
    game.TextStyles.timerHeight = 28.0f;
    // The matrix halves coordinates and then moves them by (100, 10). The factor and the two
    // offsets all differ, so leaving one out or swapping the axes changes the expected places.
    game.AnchoredCoverMatrix.m[0] = game.AnchoredCoverMatrix.m[5] = 0.5f;
    game.AnchoredCoverMatrix.m[12] = 100.0f;
    game.AnchoredCoverMatrix.m[13] = 10.0f;
  }
  void TearDown() override {
    // The timer is released while the fixture's data still exists.
    timer.Release();
    InterfaceScreenFixture::TearDown();
  }

  // Updates until the state leaves from; the number of updates.
  int UpdatesWhile(int32_t from) {
    // The limit of 1000 updates ends the loop if the state does not change. The longest run
    // expected here is about 100.
    int updates = 0;
    while (timer.m_State == from && updates < 1000) {
      timer.UpdateCountdown();
      ++updates;
    }
    return updates;
  }
  std::string Shown(int32_t seconds, uint8_t alpha = 255) {
    font->prints.clear();
    timer.DrawTimer(seconds, alpha);
    // An empty string comes back unless there was exactly one print, so text drawn twice fails the
    // comparison too.
    return font->prints.size() == 1 ? font->prints[0].text : "";
  }

  NotingFont* font = nullptr;
  CScreenLayeredTimer timer{&Data(), 0};
};

TEST_F(TimerTest, TheDescriptionAddsTheTextPlaceAndHeightAndEveryShortOneFails) {
  const std::string bytes = TimerBytes({At(1, 2), At(3, 4)});
  ASSERT_EQ(ReadBytes(&timer, bytes), RESULT_OK);
  EXPECT_EQ(timer.m_TypeCode, kScreenTypeTimer);
  EXPECT_EQ(timer.m_ElementCount, 2u);
  EXPECT_EQ(timer.m_TextPosition.x, 448.0f);
  EXPECT_EQ(timer.m_TextPosition.y, 36.0f);
  EXPECT_EQ(timer.m_TextPosition.z, 0.0f);
  EXPECT_EQ(timer.m_Spare[0], 1);
  EXPECT_EQ(timer.m_Spare[3], 4);
  EXPECT_EQ(timer.m_TextHeight, 30.0f);
  // The cuts run from no bytes at all to one byte short, and a new timer is used for each, so
  // values from an earlier read cannot hide a failure.
  for (size_t length = 0; length < bytes.size(); ++length) {
    CScreenLayeredTimer other(&Data(), 0);
    EXPECT_EQ(ReadBytes(&other, bytes.substr(0, length)), RESULT_FAILED) << length;
  }
  // Stages the timer has no record of may be listed, but not with entries.
  CScreenLayeredTimer staged(&Data(), 0);
  EXPECT_EQ(ReadBytes(&staged, TimerBytes({At(1, 2)}, {std::nullopt})), RESULT_OK);
  CScreenLayeredTimer entries(&Data(), 0);
  EXPECT_EQ(ReadBytes(&entries, TimerBytes({At(1, 2)}, {std::vector<test::FileEntry>(1)})), RESULT_FAILED);
}

// The order is create, read the description, load. The shift must have been in force while the
// model, its texture and the animation list were asked for, and be 0 again afterwards. The
// animation list is asked for although the archive has none, and that does not fail the load.
TEST_F(TimerTest, ItsFilesLoadAtTheInterfaceTextureShiftAndUnloadWithTheirGeometry) {
  OpenScreenArchive("timer", {{0, 0, 256, 64, ""}});
  ASSERT_EQ(timer.Create(), RESULT_OK);
  ASSERT_EQ(ReadBytes(&timer, TimerBytes({At(448, 36)})), RESULT_OK);
  ASSERT_EQ(timer.LoadReleaseModel(), RESULT_OK);
  EXPECT_EQ(timer.m_Loaded, 1);
  EXPECT_EQ(ShiftAt("_raw.full.Win32/_timer_0.obj.3dx"), test::kInterfaceShift);
  EXPECT_EQ(ShiftAt("frame.png"), test::kInterfaceShift);
  EXPECT_EQ(ShiftAt("_raw.full.Win32/_timer_0.ani.3dx"), test::kInterfaceShift);
  EXPECT_EQ(Data().downscaleShift, 0);
  EXPECT_EQ(timer.m_pModel->GetGroupCount(), 1u);
  EXPECT_EQ(timer.m_ppAnimations, nullptr);  // the timer's list is optional
  ASSERT_EQ(timer.UnloadReleaseModel(), RESULT_OK);
  EXPECT_EQ(timer.m_Loaded, 0);
  EXPECT_EQ(timer.m_pModel->GetGroupCount(), 0u);
  // Without its model the load fails, leaving the shift at 0 and nothing loaded.
  OpenScreenArchive("other", {{0, 0, 256, 64, ""}});
  EXPECT_EQ(timer.LoadReleaseModel(), RESULT_FAILED);
  EXPECT_EQ(Data().downscaleShift, 0);
  EXPECT_EQ(timer.m_Loaded, 0);
}

// Appearing adds 0.01 to the progress per unit of the time factor, about 100 updates, and
// vanishing takes away 0.1, about 10. The alpha is the sine of progress x pi / 2, so it rises fast
// at first and eases into 1.
TEST_F(TimerTest, ItAppearsTenTimesSlowerThanItVanishesAndCountsDownOnlyWhileShownOrAppearing) {
  ASSERT_EQ(ReadBytes(&timer, TimerBytes({At(0, 0)})), RESULT_OK);
  for (const double timeFactor : {1.0, 2.0}) {
    SCOPED_TRACE(timeFactor);
    Data().timeFactor = timeFactor;
    timer.m_State = kTimerHidden;
    timer.m_AppearProgress = 0.0f;
    timer.Start(100);
    EXPECT_EQ(timer.m_State, kTimerAppearing);
    timer.UpdateCountdown();
    EXPECT_FLOAT_EQ(timer.m_Alpha, std::sin(0.01f * static_cast<float>(timeFactor) * 3.14159265f / 2.0f));
    // Start(100) sets 100 x 30 = 3000 frames, and the first update already takes its share
    // although the timer is still appearing.
    EXPECT_FLOAT_EQ(timer.m_Remaining, 3000.0f - static_cast<float>(timeFactor));
    // The 1 stands for the update made above, before the loop began to count.
    const int appear = 1 + UpdatesWhile(kTimerAppearing);
    // A tolerance of one update allows for rounding when 0.01 is added up many times.
    EXPECT_NEAR(appear, 100.0 / timeFactor, 1.0);
    EXPECT_EQ(timer.m_State, kTimerShown);
    EXPECT_EQ(timer.m_Alpha, 1.0f);
    EXPECT_FLOAT_EQ(timer.m_Remaining, 3000.0f - static_cast<float>(appear * timeFactor));
    timer.Hide();
    // The time left is noted as hiding begins: a vanishing timer must not count down.
    const float kept = timer.m_Remaining;
    EXPECT_NEAR(UpdatesWhile(kTimerVanishing), 10.0 / timeFactor, 1.0);
    EXPECT_EQ(timer.m_State, kTimerHidden);
    EXPECT_EQ(timer.m_Alpha, 0.0f);
    EXPECT_EQ(timer.m_Remaining, kept);
    // Hiding a hidden timer does nothing.
    timer.Hide();
    EXPECT_EQ(timer.m_State, kTimerHidden);
  }
}

TEST_F(TimerTest, EdgeCasesOfItsStates) {
  ASSERT_EQ(ReadBytes(&timer, TimerBytes({At(0, 0)})), RESULT_OK);
  // A timer hidden with less than a second left shows 00:00 while it fades and keeps its time.
  timer.m_State = kTimerShown;
  timer.m_AppearProgress = 1.0f;
  timer.Start(1);
  // Start(1) gives 30 frames and five updates leave 25. That is less than a second, so the display
  // must read 00:00 while the 25 frames stay in place during the fade.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(timer.UpdateCountdown(), 0);
  timer.Hide();
  timer.UpdateCountdown();
  font->prints.clear();
  timer.RenderTime();
  ASSERT_EQ(font->prints.size(), 1u);
  EXPECT_EQ(font->prints[0].text, "00:00");
  EXPECT_EQ(font->prints[0].color >> 24, static_cast<uint32_t>(timer.m_Alpha * 255.0f));
  EXPECT_EQ(timer.m_Remaining, 25.0f);

  // Start while vanishing resumes appearing from the progress reached.
  const float progress = timer.m_AppearProgress;
  ASSERT_LT(progress, 1.0f);
  timer.Start(10);
  EXPECT_EQ(timer.m_State, kTimerAppearing);
  EXPECT_EQ(timer.m_AppearProgress, progress);
  timer.UpdateCountdown();
  EXPECT_FLOAT_EQ(timer.m_AppearProgress, progress + 0.01f);

  // Seconds added to a hidden timer are kept, not shown.
  timer.m_State = kTimerHidden;
  timer.m_AppearProgress = 0.0f;
  timer.m_Remaining = 30.0f;
  timer.AddSeconds(5);
  EXPECT_EQ(timer.UpdateCountdown(), 0);
  EXPECT_EQ(timer.m_State, kTimerHidden);
  EXPECT_EQ(timer.m_Alpha, 0.0f);
  // 30 frames and 5 x 30 more make 180, and the update in between took nothing because the timer
  // is hidden.
  EXPECT_EQ(timer.m_Remaining, 180.0f);

  // Running out answers kTimerRanOut once the time falls below 0, and leaves 0.
  Data().timeFactor = 2.0;
  timer.m_State = kTimerShown;
  timer.Start(1);
  // At time factor 2, fifteen updates bring 30 frames to exactly 0, which does not yet count as
  // run out. The sixteenth would reach -2; it gives the answer and the time is set back to 0.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(timer.UpdateCountdown(), 0) << i;
  EXPECT_EQ(timer.m_Remaining, 0.0f);
  EXPECT_EQ(timer.UpdateCountdown(), kTimerRanOut);
  EXPECT_EQ(timer.m_Remaining, 0.0f);
}

TEST_F(TimerTest, TheTimeShowsAsMinutesAndSecondsCentredUnderTheFrame) {
  struct Case {
    int32_t seconds;
    const char* text;
  } cases[] = {{95, "01:35"}, {3600, "60:00"}, {0, "00:00"}, {59, "00:59"}, {6000, "100:00"}};
  ASSERT_EQ(ReadBytes(&timer, TimerBytes({At(0, 0)})), RESULT_OK);
  for (const Case& c : cases) EXPECT_EQ(Shown(c.seconds), c.text) << c.seconds;
  Shown(95, 200);
  const NotingFont::Print& print = font->prints[0];
  // (448, 36 + 30 / 8) through the anchored matrix.
  EXPECT_FLOAT_EQ(print.x, 100.0f + 224.0f);
  // 36 + 30 / 8 = 39.75, halved and moved by 10, gives 29.875. The x is 448 / 2 + 100 = 324.
  EXPECT_FLOAT_EQ(print.y, 10.0f + 0.5f * 39.75f);
  EXPECT_EQ(print.flags, kTextCentreX | kTextCentreY);
  // The given alpha of 200 is 0xC8 and takes the place of the style's 0x80.
  EXPECT_EQ(print.color, 0xC8FFEE00u);
  // The letter sizes come straight from the text styles. The anchored matrix places the text but
  // does not shrink it.
  EXPECT_EQ(print.sx, 24.0f);
  EXPECT_EQ(print.sy, 28.0f);
  // A transparent timer's text keeps an alpha of 1.
  Shown(95, 0);
  EXPECT_EQ(font->prints[0].color, 0x01FFEE00u);
  // The remaining frames count in whole seconds, rounded down.
  timer.m_Remaining = 95.0f * 30.0f + 29.0f;
  timer.m_Alpha = 1.0f;
  font->prints.clear();
  timer.RenderTime();
  EXPECT_EQ(font->prints[0].text, "01:35");
}

TEST_F(TimerTest, TheFrameDrawsEveryGroupAtItsPlaceThroughTheAnchoredMatrix) {
  OpenScreenArchive("timer", {{0, 0, 8, 8, ""}, {0, 0, 8, 8, ""}});
  ASSERT_EQ(timer.Create(), RESULT_OK);
  // A third element beyond the model's groups is never drawn.
  ASSERT_EQ(ReadBytes(&timer, TimerBytes({At(40, 20), At(60, 30), At(80, 40)})), RESULT_OK);
  ASSERT_EQ(timer.LoadReleaseModel(), RESULT_OK);
  auto* model = static_cast<test::RecordingObject*>(timer.m_pModel);
  timer.m_Alpha = 0.5f;
  test::TakeCalls();
  timer.RenderFrame();
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(0)"), 1u);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(1)"), 1u);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(2)"), 0u);
  // The mesh keeps the matrix of the last group, so these are the numbers of element 1: 60 / 2 +
  // 100 = 130 and 30 / 2 + 10 = 25.
  EXPECT_FLOAT_EQ(model->drawnMatrix.m[12], 100.0f + 30.0f);
  EXPECT_FLOAT_EQ(model->drawnMatrix.m[13], 10.0f + 15.0f);
  // 0.5 x 255 = 127.5 is cut to 127.
  EXPECT_EQ(model->GetColor() >> 24, 127u);
  // The help page's drawing takes its own alpha.
  timer.DrawTimer(95, 255);
  EXPECT_EQ(model->GetColor() >> 24, 255u);
}

TEST_F(TimerTest, ItsProfileBlockRoundTripsAndDamagedOnesChangeNothing) {
  ASSERT_EQ(ReadBytes(&timer, TimerBytes({At(0, 0)})), RESULT_OK);
  timer.m_AppearProgress = 0.5f;
  timer.m_State = kTimerVanishing;
  timer.m_Remaining = 123.5f;
  const std::string saved = SaveStateBytes(&timer);
  const std::string layered = test::ModelBytes().U32(1).U32(0).F32(0.0f).str();
  // The layered screen's block of 12 bytes comes first, then progress, state and remaining time, 4
  // bytes each. The vanishing state is stored as 3, so renumbering the states would change the
  // meaning of saved profiles.
  EXPECT_EQ(saved, layered + test::ModelBytes().F32(0.5f).U32(3).F32(123.5f).str());
  timer.m_AppearProgress = 0.0f;
  timer.m_State = kTimerHidden;
  timer.m_Remaining = 0.0f;
  ASSERT_EQ(LoadStateBytes(&timer, saved), RESULT_OK);
  EXPECT_EQ(timer.m_AppearProgress, 0.5f);
  EXPECT_EQ(timer.m_State, kTimerVanishing);
  EXPECT_EQ(timer.m_Remaining, 123.5f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float progress;
    int32_t state;
    float remaining;
  } cases[] = {
      {"state beyond 3", 0.5f, 4, 10.0f},
      {"negative state", 0.5f, -1, 10.0f},
      {"progress above 1", 1.5f, 0, 10.0f},
      {"negative progress", -0.1f, 0, 10.0f},
      {"progress NaN", nan, 0, 10.0f},
      {"negative time", 0.5f, 0, -1.0f},
      {"infinite time", 0.5f, 0, infinity},
      {"time NaN", 0.5f, 0, nan},
      {"time beyond 32-bit seconds", 0.5f, 0, 2147483648.0f * 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = layered + test::ModelBytes().F32(c.progress).I32(c.state).F32(c.remaining).str();
    EXPECT_EQ(LoadStateBytes(&timer, bytes), RESULT_FAILED);
    // The values are still those of the good load before the loop. A block therefore has to be
    // read and checked as a whole before anything is stored in the timer.
    EXPECT_EQ(timer.m_AppearProgress, 0.5f);
    EXPECT_EQ(timer.m_State, kTimerVanishing);
    EXPECT_EQ(timer.m_Remaining, 123.5f);
  }
  // Cuts inside the layered part must fail as well as cuts inside the timer's own twelve bytes.
  for (size_t length = 0; length < saved.size(); ++length) {
    EXPECT_EQ(LoadStateBytes(&timer, saved.substr(0, length)), RESULT_FAILED) << length;
  }
  // The most whole seconds a 32-bit count holds still load.
  ASSERT_EQ(LoadStateBytes(&timer, layered + test::ModelBytes().F32(1.0f).I32(0).F32(2147483000.0f * 30.0f).str()),
            RESULT_OK);
}

}  // namespace
