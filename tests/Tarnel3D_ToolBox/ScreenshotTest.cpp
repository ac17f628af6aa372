/*
 * Checks how the world makes, draws and fades a copy of the window, held as a texture on four
 * quads. Load brings up the world once, swaps in a renderer descriptor with chosen module bits and
 * a window size, and has the world make its screenshot again. The tests then read the texture and
 * quads directly, or drive Capture, Update and Render and compare the recorded module calls. Those
 * calls share one log that TakeCalls empties, so an expectation covers what ran since then.
 */
#include "Screenshot/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ManagedWorldFixture.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParameters.h"
#include "support/RecordingObject.h"
#include "support/RecordingTexture.h"

namespace {

// The recording renderer under the module bits of another renderer.
ModuleDescriptor RendererWithBits(int32_t bits) {
  return ModuleDescriptor{test::kRecordingRendererId, u"REC", u"Recording renderer", 0x10000, bits};
}

// Keeps one world for a whole test, so Load can be called again with other bits, sizes or
// orientations. The descriptor is a member because the world's module table keeps a pointer to it.
class ScreenshotTest : public test::ManagedWorldFixture {
 protected:
  void TearDown() override {
    // The parameter store is a local of the test body and is already destroyed here, so the
    // pointer has to go before the base class tears the world down.
    Data().gameParameters = nullptr;
    ManagedWorldFixture::TearDown();
  }
  // The screenshot (re)made under a renderer with these module bits, for this window size and
  // world orientation.
  CScreenshot* Load(int32_t rendererBits, uint16_t width = 1024, uint16_t height = 768,
                    int32_t orientation = kOrientationUpright) {
    // The world loads first, under its own descriptor; the one with the test's bits takes its
    // place afterwards, for LoadScreenshot to read.
    if (world.m_p3DEngine == nullptr && Failed(LoadWorld())) return nullptr;
    Data().orientation = orientation;
    descriptor = RendererWithBits(rendererBits);
    Data().modules.selected[MODULE_3D].descriptor = &descriptor;
    Data().realWidth = width;
    Data().realHeight = height;
    if (Failed(world.LoadScreenshot())) return nullptr;
    test::TakeCalls();
    return world.m_pScreenshot;
  }
  test::RecordingTexture& Texture() { return *static_cast<test::RecordingTexture*>(world.m_pScreenshot->m_pTexture); }
  C3DObject& Quads() { return *world.m_pScreenshot->m_pObject; }
  // The world's frame: the fake clock steps by units of the time factor.
  void Frame(int64_t units) {
    // One unit is 100 ticks of the fake clock, so Frame(1) gives a time factor of 1.0.
    clock.counter += units * 100;
    ASSERT_EQ(world.Frame(), RESULT_OK);
  }

  ModuleDescriptor descriptor{};
};

constexpr int32_t kDirect3D = kModuleFlagRenderer | 0x1;
constexpr int32_t kOpenGL = kModuleFlagRenderer | 0x10;

TEST_F(ScreenshotTest, TextureSizeFollowsTheRendererAndThePictureFillsItsCorner) {
  // With the Direct3D bit the texture has the window's exact size; for the other renderer bits
  // here each side is rounded up to a power of two. 800 x 600 then gives 1024 x 1024, so d = 800 /
  // 1024 = 0.78125 and c = 1 - 600 / 1024 = 0.4140625. A height of 0 is rounded to 2 and leaves c
  // = 1, while at the exact size c stays 0 even then.
  struct Case {
    int32_t bits;
    uint16_t width, height;
    uint16_t textureWidth, textureHeight;
    float d, c;  // the width and the unused bottom part the capture leaves
  } cases[] = {
      {kDirect3D, 1024, 768, 1024, 768, 1.0f, 0.0f},
      {kOpenGL, 1024, 768, 1024, 1024, 1.0f, 0.25f},
      {kModuleFlagRenderer | 0x400, 800, 600, 1024, 1024, 0.78125f, 0.4140625f},
      {kModuleFlagRenderer | 0x20, 1, 0, 1, 2, 1.0f, 1.0f},
      {0x10, 800, 600, 800, 600, 1.0f, 0.0f},  // a module bit alone is not a renderer's
      {kDirect3D, 1, 0, 1, 0, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.bits << std::dec << " " << c.width << "x" << c.height);
    CScreenshot* screenshot = Load(c.bits, c.width, c.height);
    ASSERT_NE(screenshot, nullptr);
    EXPECT_EQ(screenshot->m_capturedWidth, c.width);
    EXPECT_EQ(screenshot->m_capturedHeight, c.height);
    EXPECT_EQ(Texture().GetWidth(), c.textureWidth);
    EXPECT_EQ(Texture().GetHeight(), c.textureHeight);
    EXPECT_EQ(Texture().GetBitsPerPixel(), 24);
    EXPECT_EQ(Texture().pixels.size(), size_t{c.textureWidth} * c.textureHeight * 3);
    EXPECT_TRUE(std::all_of(Texture().pixels.begin(), Texture().pixels.end(), [](uint8_t v) { return v == 0; }));
    C3DVector2 topRight{}, bottomLeft{};
    Quads().GetVertexUV(&topRight, 1);
    Quads().GetVertexUV(&bottomLeft, 2);
    EXPECT_EQ(topRight.x, c.d);
    EXPECT_EQ(topRight.y, c.c);
    EXPECT_EQ(bottomLeft.x, 0.0f);
    EXPECT_EQ(bottomLeft.y, 1.0f);
  }
}

// Quads of the tables, corners top-left, top-right, bottom-left, bottom-right: the position as
// signs of the half width w and half height h, then the texture coordinate by name.
struct Corner {
  const char* position;
  const char* uv;
};
// One row per quad. Quads 0 and 2 show the picture as captured, quad 1 turns it by half a turn,
// and quad 3 by a quarter turn with w and h swapped: its "-h-w" corner is at (-384, -512).
constexpr Corner kUprightLayout[4][4] = {
    {{"-w-h", "0c"}, {"+w-h", "dc"}, {"-w+h", "01"}, {"+w+h", "d1"}},
    {{"-w-h", "d1"}, {"+w-h", "01"}, {"-w+h", "dc"}, {"+w+h", "0c"}},
    {{"-w-h", "0c"}, {"+w-h", "dc"}, {"-w+h", "01"}, {"+w+h", "d1"}},
    {{"-h-w", "dc"}, {"+h-w", "d1"}, {"-h+w", "0c"}, {"+h+w", "01"}},
};
// For a turned world the capture lies on its side in the texture: u runs from 0 to f = 600 / 1024
// and v from e = 1 - 800 / 1024 to 1. Quads 2 and 3 both have the swapped half sizes here.
constexpr Corner kTurnedLayout[4][4] = {
    {{"-w-h", "01"}, {"+w-h", "0e"}, {"-w+h", "f1"}, {"+w+h", "fe"}},
    {{"-w-h", "fe"}, {"+w-h", "f1"}, {"-w+h", "0e"}, {"+w+h", "01"}},
    {{"-h-w", "01"}, {"+h-w", "0e"}, {"-h+w", "f1"}, {"+h+w", "fe"}},
    {{"-h-w", "fe"}, {"+h-w", "f1"}, {"-h+w", "0e"}, {"+h+w", "01"}},
};

// An 800 x 600 capture in a 1024 x 1024 texture on the 1024 x 768 design screen.
float Value(char name) {
  switch (name) {
    case '1': return 1.0f;
    case 'c': return 1.0f - 600.0f / 1024.0f;
    case 'd': return 800.0f / 1024.0f;
    case 'e': return 1.0f - 800.0f / 1024.0f;
    case 'f': return 600.0f / 1024.0f;
    case 'w': return 512.0f;
    case 'h': return 384.0f;
    default: return 0.0f;
  }
}

TEST_F(ScreenshotTest, QuadsFollowTheWorldOrientationAndAreCentredOnTheDesignScreen) {
  for (const int32_t orientation : {kOrientationUpright, kOrientationUpsideDown, kOrientationTurnedRight,
                                    kOrientationTurnedLeft}) {
    SCOPED_TRACE(orientation);
    ASSERT_NE(Load(kOpenGL, 800, 600, orientation), nullptr);
    // Relies on the two upright orientations having lower values than the two turned ones.
    const auto& layout = orientation <= kOrientationUpsideDown ? kUprightLayout : kTurnedLayout;
    for (uint32_t quad = 0; quad < 4; ++quad) {
      for (uint32_t corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE(testing::Message() << "quad " << quad << " corner " << corner);
        const Corner& expected = layout[quad][corner];
        C3DVector3 position{};
        uint32_t color = 0;
        C3DVector2 uv{};
        Quads().GetVertex(quad * 4 + corner, &position, &color, &uv, nullptr, nullptr);
        const float sx = expected.position[0] == '-' ? -1.0f : 1.0f;
        const float sy = expected.position[2] == '-' ? -1.0f : 1.0f;
        EXPECT_EQ(position.x, sx * Value(expected.position[1]));
        EXPECT_EQ(position.y, sy * Value(expected.position[3]));
        EXPECT_EQ(position.z, 0.0f);
        EXPECT_EQ(color, 0xFFFFFFFFu);
        EXPECT_EQ(uv.x, Value(expected.uv[0]));
        EXPECT_EQ(uv.y, Value(expected.uv[1]));
      }
      uint32_t base = 0, count = 0, first = 0, indices = 0, primitives = 0;
      int32_t kind = -1, cull = -1, id = 0;
      Quads().GetGroupFields(quad, &base, &count, &first, &indices, &primitives, &kind, &cull, &id);
      EXPECT_EQ(base, quad * 4);
      EXPECT_EQ(first, quad * 4);
      EXPECT_EQ(primitives, 2u);
      EXPECT_EQ(cull, 1);
      EXPECT_EQ(Quads().GetGroupTexture(quad, 0), world.m_pScreenshot->m_pTexture);
    }
    const C3DMatrix* matrix = Quads().GetMatrix();
    // The matrix moves the centred quads to the middle of the design screen: for quad 0, x from
    // -512 to 512 becomes 0 to 1024 and y from -384 to 384 becomes 0 to 768.
    EXPECT_EQ(matrix->m[12], 512.0f);
    EXPECT_EQ(matrix->m[13], 384.0f);
    EXPECT_EQ(matrix->m[14], 0.0f);
  }
}

// Modes 3 and 4 pick groups 3 and 2, not the group one below the mode as 1 and 2 do. The alpha
// lands in the top byte of the object's colour even for modes that draw nothing.
TEST_F(ScreenshotTest, TheViewportModeChoosesTheQuadAndOtherModesDrawNothing) {
  ASSERT_NE(Load(kDirect3D), nullptr);
  struct Case {
    int32_t mode;
    const char* drawn;
  } cases[] = {{1, "Object.RenderGroup(0)"}, {2, "Object.RenderGroup(1)"}, {3, "Object.RenderGroup(3)"},
               {4, "Object.RenderGroup(2)"}, {0, nullptr},                 {5, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    world.m_p3DEngine->GetViewport()->SetMode(c.mode);
    test::TakeCalls();
    world.m_pScreenshot->DrawAlpha(200);
    EXPECT_EQ(Quads().GetColor() >> 24, 200u);
    const std::vector<std::string> calls = test::TakeCalls();
    const size_t groups = std::count_if(calls.begin(), calls.end(),
                                        [](const std::string& call) { return call.rfind("Object.RenderGroup", 0) == 0; });
    EXPECT_EQ(groups, c.drawn != nullptr ? 1u : 0u);
    if (c.drawn != nullptr) {
      EXPECT_NE(std::find(calls.begin(), calls.end(), c.drawn), calls.end());
    }
  }
}

// Alpha starts at 1.0 and loses the fade speed times the time factor at each Update. At 0.075, 13
// frames leave 0.025 and the 14th stops at 0; at 0.25, three leave 0.25 and the fourth gives 0.
// The case without a store comes first because the pointer set for the other one stays in place.
TEST_F(ScreenshotTest, ACaptureFadesOutWithTheFrameTimeAndThenDrawsNothing) {
  const char store[] = "[TEXTURES]\nSCREENSHOT_FADE_RATIO_SPEED=0.25\n";
  CUtilsParameters fast(reinterpret_cast<const uint8_t*>(store), static_cast<int32_t>(sizeof store - 1));
  struct Case {
    bool fastStore;
    int framesAbove0;  // one time-factor unit per frame
  } cases[] = {{false, 13}, {true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fastStore);
    // Has to be set before Load, which is when the fade speed is read.
    if (c.fastStore) Data().gameParameters = &fast;
    CScreenshot* screenshot = Load(kDirect3D);
    ASSERT_NE(screenshot, nullptr);
    EXPECT_FLOAT_EQ(screenshot->m_fadeSpeed, c.fastStore ? 0.25f : 0.075f);
    // The capture's own time does not count in the next frame.
    clock.counter += 5000;
    screenshot->Capture(0, 0, 0, 0);
    EXPECT_EQ(test::TakeCalls(), (std::vector<std::string>{"Texture.CopyFromScreen(0,0,0,0)", "Object.Refresh"}));
    EXPECT_EQ(screenshot->m_alpha, 1.0f);
    screenshot->Render();
    EXPECT_EQ(Quads().GetColor() >> 24, 255u);
    for (int frame = 1; frame <= c.framesAbove0; ++frame) {
      Frame(1);
      // The 5000 ticks before the capture are 50 units; a factor of 1.0 shows that Capture took
      // them out of the frame time.
      ASSERT_DOUBLE_EQ(Data().timeFactor, 1.0);
      screenshot->Update();
      ASSERT_GT(screenshot->m_alpha, 0.0f) << frame;
    }
    const float last = screenshot->m_alpha;
    test::TakeCalls();
    screenshot->Render();
    // The product is cut, not rounded: 0.25 * 255 = 63.75 gives 63.
    EXPECT_EQ(Quads().GetColor() >> 24, static_cast<uint32_t>(last * 255.0f));
    EXPECT_EQ(test::CountCalls("Object.RenderGroup(0)"), 1u);
    Frame(1);
    screenshot->Update();
    EXPECT_EQ(screenshot->m_alpha, 0.0f);
    test::TakeCalls();
    screenshot->Render();
    screenshot->Update();
    EXPECT_EQ(screenshot->m_alpha, 0.0f);
    EXPECT_TRUE(test::TakeCalls().empty());
  }
}

TEST_F(ScreenshotTest, CaptureRecreatesTextureAndQuadsWhenTheWindowSizeChanged) {
  CScreenshot* screenshot = Load(kOpenGL);
  ASSERT_NE(screenshot, nullptr);
  screenshot->Capture(0, 0, 0, 0);
  EXPECT_EQ(test::CountCalls("Texture.MakeFromRaw"), 0u);  // same size: only the copy
  test::TakeCalls();

  screenshot->m_alpha = 0.0f;
  Data().realWidth = 640;
  Data().realHeight = 480;
  screenshot->Capture(0, 0, 0, 0);
  const std::vector<std::string> calls = test::TakeCalls();
  // Gives the position of the first such call, or calls.size() if there is none. The copy is
  // checked against the size first, so the chain of smaller positions also proves that the other
  // calls happened.
  const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  ASSERT_LT(at("Texture.CopyFromScreen(0,0,0,0)"), static_cast<std::ptrdiff_t>(calls.size()));
  ASSERT_LT(at("Object.Delete"), at("Texture.MakeFromRaw"));
  ASSERT_LT(at("Texture.Delete"), at("Texture.MakeFromRaw"));
  ASSERT_LT(at("Texture.MakeFromRaw"), at("Texture.CopyFromScreen(0,0,0,0)"));
  EXPECT_EQ(screenshot->m_capturedWidth, 640);
  EXPECT_EQ(Texture().GetWidth(), 1024);
  EXPECT_EQ(Texture().GetHeight(), 512);
  EXPECT_EQ(screenshot->m_alpha, 1.0f);

  // A re-creation that fails leaves nothing to copy into.
  test::Script().textureLoad = RESULT_FAILED;
  Data().realWidth = 320;
  screenshot->m_alpha = 0.0f;
  screenshot->Capture(0, 0, 0, 0);
  EXPECT_EQ(screenshot->m_pTexture, nullptr);
  EXPECT_EQ(screenshot->m_pObject, nullptr);
  EXPECT_EQ(test::CountCalls("Texture.CopyFromScreen(0,0,0,0)"), 0u);
  EXPECT_EQ(screenshot->m_alpha, 0.0f);
  screenshot->Render();
  screenshot->DrawAlpha(255);
}

TEST_F(ScreenshotTest, ABlankPictureWithoutMemoryIsReportedAsSuch) {
  CScreenshot* screenshot = Load(kDirect3D);
  ASSERT_NE(screenshot, nullptr);
  MemoryFailNthAllocation(1);
  EXPECT_EQ(screenshot->Load(), RESULT_OUT_OF_MEMORY);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY);
  EXPECT_EQ(test::CountCalls("Texture.MakeFromRaw"), 0u);
  // A side that no 16-bit power of two holds cannot be made.
  Data().realWidth = 40000;
  // The module table points at this member, so assigning to it is enough. 40000 would round up to
  // 65536, one more than a uint16_t holds.
  descriptor = RendererWithBits(kOpenGL);
  EXPECT_EQ(screenshot->Load(), RESULT_FAILED);
}

}  // namespace
