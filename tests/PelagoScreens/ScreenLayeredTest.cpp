/*
 * Checks how a layered screen shows, fades and draws its elements, by setting their flags and
 * fades directly and looking at what the recording mesh was asked to draw. Control follows the
 * screen's own order: a snapshot of the flags is taken, ShowElements turns pending toggles into
 * running fades, StepElementFades moves these to their ends, and DrawElement multiplies the fade
 * into the drawn alpha. The flags and the fade of an element are the state these steps share.
 * Animations advance inside DrawElement, so the number of drawings matters to the expected
 * positions.
 */
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "Tarnel3D/3DObject.h"
#include "support/RecordingObject.h"

namespace {

using test::Description;
using test::FileElement;

FileElement Element(uint32_t flags, uint32_t key = 0, float x = 0.0f) {
  FileElement element;
  element.flags = flags;
  element.key = key;
  element.position[0] = x;
  return element;
}

// Both keys hold the same values, so the result does not depend on how far the animation has run
// when an element is drawn.
modelwrite::ModifierContent Constant(int32_t kind, std::vector<float> values, uint32_t color = 0) {
  return {kind, 1.0f, 0, {{10.0f, values, color}, {10.0f, values, color}}};
}

class LayeredTest : public test::ScreensFixture {
 protected:
  // The screen with these elements and one quad per model group (groups of them only).
  void Load(const std::vector<FileElement>& elements, size_t groups,
            const std::vector<std::vector<modelwrite::ModifierContent>>* animations = nullptr) {
    // The group count is separate from the number of elements, which lets a test have elements
    // without a group in the model.
    const std::vector<test::Quad> quads(groups, test::Quad{0, 0, 10, 10, ""});
    LoadElements(elements, quads, quads, animations);
  }
  ScreenElement& At(uint32_t i) { return screen.m_pElements[i]; }
  test::RecordingObject* Model() { return static_cast<test::RecordingObject*>(screen.m_pModel); }
  // Draws element i; the alpha drawn, or -1 when nothing was drawn.
  int Draw(uint32_t i, C3DVector3 position = {0, 0, 0}, const C3DMatrix* matrix = nullptr) {
    // Earlier calls are dropped first, and exactly one drawing of the group counts: drawing it
    // twice would also give -1. The alpha is the top byte of the colour left on the model.
    test::TakeCalls();
    screen.DrawElement(i, position, matrix);
    const bool drawn = test::CountCalls("Object.RenderGroup(" + std::to_string(i) + ")") == 1;
    return drawn ? static_cast<int>(screen.m_pModel->GetColor() >> 24) : -1;
  }
};

TEST_F(LayeredTest, ShowElementsStartsThePendingTogglesOfTheKeyAmongChangedElements) {
  Load({Element(kElementVisible, 2), Element(0, kElementKeyAny), Element(kElementVisible, 3), Element(0, 2),
        Element(0, 2), Element(kElementActive, 3)},
       6);
  // Without a snapshot nothing happens.
  At(0).flags |= kElementPendingToggle;
  // The second argument is the index of an element to leave alone. UINT32_MAX matches none.
  EXPECT_FALSE(screen.ShowElements(2, UINT32_MAX));
  EXPECT_EQ(At(0).flags, kElementVisible | kElementPendingToggle);
  At(0).flags = kElementVisible;

  // The snapshot holds the flags as loaded. The lines after it change them, because an element is
  // considered only if its flags differ from its snapshot.
  ASSERT_EQ(screen.SnapshotElementFlags(), RESULT_OK);
  At(0).flags = kElementVisible | kElementPendingToggle;  // changed, of the key: fades out
  At(1).flags = kElementPendingToggle;                    // changed, key 8: fades in
  At(2).flags = kElementVisible | kElementPendingToggle | kElementFadingOut;  // another key: only settled
  At(2).fade = 0.5f;
  At(3).flags = kElementPendingToggle;  // the exception: untouched
  screen.m_pFlagsSnapshot[4] = At(4).flags = kElementPendingToggle;  // equal to its snapshot: untouched
  At(5).flags = kElementActive | kElementFadingIn;                   // settled to visible, fade kept
  At(5).fade = 0.25f;
  // Elements of key 2 are asked for, with element 3 left out. Fades already running are brought to
  // their end state first, whatever their key: element 2 was fading out and loses its visible
  // flag, element 5 was fading in and gains it. The toggle of element 2 stays pending because its
  // key is 3.
  EXPECT_TRUE(screen.ShowElements(2, 3));
  EXPECT_EQ(At(0).flags, kElementVisible | kElementActive | kElementFadingOut);
  EXPECT_EQ(At(0).fade, 1.0f);
  // A fade in starts without the visible flag and at fade 0; a fade out keeps the flag and starts
  // at 1. The visible flag changes when the fade ends.
  EXPECT_EQ(At(1).flags, kElementActive | kElementFadingIn);
  EXPECT_EQ(At(1).fade, 0.0f);
  EXPECT_EQ(At(2).flags, kElementPendingToggle);
  EXPECT_EQ(At(2).fade, 0.5f);
  EXPECT_EQ(At(3).flags, kElementPendingToggle);
  EXPECT_EQ(At(4).flags, kElementPendingToggle);
  EXPECT_EQ(At(5).flags, kElementActive | kElementVisible);
  EXPECT_EQ(At(5).fade, 0.25f);
  // Nothing pending of that key any more.
  EXPECT_FALSE(screen.ShowElements(2, 3));
  // A screen without draw groups starts nothing.
  screen.m_pModel->Release();
  // Element 3 is no longer the exception, so the released model is what stops it. Its toggle must
  // stay pending and not be lost.
  At(3).flags = kElementPendingToggle;
  EXPECT_FALSE(screen.ShowElements(2, UINT32_MAX));
  EXPECT_EQ(At(3).flags, kElementPendingToggle);
}

// The number of steps is 1 / (speed x time factor), for example 1 / (0.05 x 2) = 10. Twice the
// time factor takes half the steps, so a fade lasts equally long at either frame rate.
TEST_F(LayeredTest, FadesRunBySpeedTimesTheTimeFactorAndFinishOnTheirEnds) {
  Load({Element(kElementVisible | kElementFadingOut), Element(kElementFadingIn), Element(kElementVisible)}, 3);
  struct Case {
    double timeFactor;
    float speed;
    int steps;
  } cases[] = {{1.0, 0.25f, 4}, {2.0, 0.25f, 2}, {1.0, 0.05f, 20}, {2.0, 0.05f, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timeFactor << " x " << c.speed);
    Data().timeFactor = c.timeFactor;
    At(0).flags = kElementVisible | kElementFadingOut;
    At(0).fade = 1.0f;
    At(1).flags = kElementFadingIn;
    At(1).fade = 0.0f;
    // Calls that answer true are counted, and the first false ends the loop. The limit of 100
    // keeps a fade that does not finish from hanging the test.
    int steps = 0;
    while (screen.StepElementFades(c.speed) && steps < 100) ++steps;
    EXPECT_EQ(steps, c.steps);
    // An ended fade leaves no fading flag behind and sits exactly on 0 or 1, so rounding in the
    // 0.05 steps must not remain.
    EXPECT_EQ(At(0).flags, 0u);
    EXPECT_EQ(At(0).fade, 0.0f);
    EXPECT_EQ(At(1).flags, kElementVisible);
    EXPECT_EQ(At(1).fade, 1.0f);
    EXPECT_EQ(At(2).flags, kElementVisible);
  }
}

TEST_F(LayeredTest, ElementsDrawAtTheirAlphaTimesTheFadeWithTheirAnimationsOncePerDrawing) {
  const std::vector<std::vector<modelwrite::ModifierContent>> animations = {
      {{1, 1.0f, 0, {{10.0f, {0, 0, 0}, 0}, {10.0f, {10, 0, 0}, 0}}}},
      {Constant(3, {0.5f})},
      {{1, 1.0f, 0, {{10.0f, {0, 0, 0}, 0}, {10.0f, {10, 0, 0}, 0}}}},
      {Constant(4, {}, 0x80102030)},
      {}};
  // Five elements share four groups, so element 4 exists but has nothing to draw.
  Load({Element(kElementVisible), Element(kElementFadingOut), Element(0), Element(kElementVisible),
        Element(kElementVisible)},
       4, &animations);
  At(1).fade = 0.5f;
  for (const double timeFactor : {1.0, 2.0}) {
    SCOPED_TRACE(timeFactor);
    Data().timeFactor = timeFactor;
    EXPECT_EQ(Draw(0, {100, 0, 0}), 255);
    // The animation runs on from one drawing to the next and is not restarted for the second time
    // factor, so the test compares two neighbouring drawings. The keys move x by 10 in 10 frames,
    // which makes 1 per frame.
    const float first = Model()->drawnMatrix.m[12];
    EXPECT_EQ(Draw(0, {100, 0, 0}), 255);
    const float step = Model()->drawnMatrix.m[12] - first;
    EXPECT_FLOAT_EQ(step, static_cast<float>(timeFactor));
  }
  // A hidden element is not drawn, yet its animation runs with every drawing.
  Data().timeFactor = 1.0;
  EXPECT_EQ(Draw(2), -1);
  EXPECT_EQ(Draw(2), -1);
  At(2).flags = kElementVisible;
  EXPECT_EQ(Draw(2, {100, 0, 0}), 255);
  // Two drawings while hidden and one while visible give 100 + 3. The animation thus advances
  // before the position is used.
  EXPECT_FLOAT_EQ(Model()->drawnMatrix.m[12], 103.0f);
  EXPECT_EQ(Draw(1), 63);  // DirectAlpha 127, halved by the fade
  At(1).fade = 0.0f;
  EXPECT_EQ(Draw(1), -1);  // a fade out that has ended on a hidden element
  EXPECT_EQ(Draw(3), 255);
  // The animated colour supplies red, green and blue. Its own alpha of 0x80 gives way to the
  // element's 255.
  EXPECT_EQ(screen.m_pModel->GetColor(), 0xFF102030u);
  // An element past the model's groups, or past the elements, is never drawn.
  EXPECT_EQ(Draw(4), -1);
  EXPECT_EQ(Draw(5), -1);
}

TEST_F(LayeredTest, ElementsDrawThroughACopyOfTheCameraMatrixOrTheirOwnIdentity) {
  Load({Element(kElementVisible)}, 1);
  C3DMatrix scene = kIdentityMatrix;
  scene.m[0] = scene.m[5] = 2.0f;
  scene.m[12] = 100.0f;
  scene.m[13] = 50.0f;
  EXPECT_EQ(Draw(0, {10, 20, 0}, &scene), 255);
  // The position goes through the caller's matrix: 2 x 10 + 100 = 120 and 2 x 20 + 50 = 90. The
  // caller's matrix must stay as it was, since it is used again for the next element.
  EXPECT_EQ(Model()->drawnMatrix.m[12], 120.0f);
  EXPECT_EQ(Model()->drawnMatrix.m[13], 90.0f);
  EXPECT_EQ(Model()->drawnMatrix.m[0], 2.0f);
  EXPECT_EQ(scene.m[12], 100.0f);
  EXPECT_EQ(Draw(0, {10, 20, 0}), 255);
  // Without a matrix the position is used as it stands, and nothing of the previous drawing's
  // scale may remain.
  EXPECT_EQ(Model()->drawnMatrix.m[12], 10.0f);
  EXPECT_EQ(Model()->drawnMatrix.m[0], 1.0f);
}

TEST_F(LayeredTest, AScreenWithoutAnAnimationFileHasNoneAndAWrongOneFails) {
  Load({Element(kElementVisible), Element(kElementVisible)}, 2);
  EXPECT_EQ(screen.m_ppAnimations, nullptr);
  EXPECT_EQ(Draw(1), 255);
  // An animation list for another number of elements fails and leaves none.
  OpenArchive({{"scene.ani.3dx", test::AnimationBytes({{{Constant(3, {0.5f})}}})}});
  // The file lists one element while the screen has two.
  EXPECT_EQ(screen.LoadAnimations(u"scene.ani.3dx"), RESULT_FAILED);
  EXPECT_EQ(screen.m_ppAnimations, nullptr);
  world.m_sourceSelector = test::Selector(2, 3);
  EXPECT_EQ(screen.LoadAnimations(u"scene.ani.3dx"), RESULT_OUT_OF_MEMORY);
  // The error is also kept in the shared data, so it can be read after the call has returned.
  EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY);
}

}  // namespace
