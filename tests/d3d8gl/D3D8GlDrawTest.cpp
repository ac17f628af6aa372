// Drawing through the OpenGL back end, read back through the back buffer's lock.
#include <GL/glew.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "D3D8GlFixture.h"

namespace {

using namespace platform::d3d8;
using test::Near;

// Where the back end draws: into the window, which shows the picture as drawn, or off screen
// when the window's size differs.
enum class Target { Window, OffScreen };

// Runs each test once per Target. SetUp leaves a scene open, so a test draws at once, calls
// EndScene and only then reads the picture through BackBuffer.
class D3D8GlDrawTest : public test::D3D8GlFixture, public ::testing::WithParamInterface<Target> {
 protected:
  void SetUp() override {
    D3D8GlFixture::SetUp();
    const bool window = GetParam() == Target::Window;
    // The off-screen case asks for a size 32 wider and 16 higher than the picture, which forces
    // the back end off the window; the assertion on DrawsOnWindow confirms that the intended path
    // is the one under test.
    Open(window ? kSize : kSize + 32, window ? kSize : kSize + 16);
    // A fatal assertion inside Open only leaves Open, so SetUp has to stop by itself before it
    // uses the device.
    if (HasFatalFailure()) return;
    ASSERT_EQ(backend_.DrawsOnWindow(), window);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }
  void EndScene() { ASSERT_EQ(device_->EndScene(), D3D_OK); }
  // A managed A8R8G8B8 texture of one level holding `texels` (0xAARRGGBB, top row first).
  IDirect3DTexture8* MakeTexture(uint32_t width, uint32_t height, const uint32_t* texels) {
    // The caller owns the returned texture and releases it. Failures are recorded with EXPECT
    // because ASSERT cannot be used in a function that returns a value; null tells the caller that
    // creation failed.
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    if (texture == nullptr) return nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The null check sits in the loop condition, so a failed lock copies nothing and the test
    // still reports the failure.
    for (uint32_t y = 0; y < height && locked.pBits != nullptr; ++y) {
      // The source rows are tightly packed while the locked rows are Pitch bytes apart, so each
      // row is copied separately.
      memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, texels + y * width, width * 4);
    }
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
  }
  // There is no bounds check: callers first assert that the picture holds kSize * kSize pixels.
  static uint32_t At(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) { return pixels[y * kSize + x]; }
};

TEST_P(D3D8GlDrawTest, ClearFillsTheViewportOnly) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080, 1.0f, 0), D3D_OK);
  // The viewport starts at (8, 16) and is 20 x 10, so the second clear may touch only columns 8 to
  // 27 and rows 16 to 25. The first clear, made before the viewport is set, supplies the colour
  // expected everywhere else.
  const D3DVIEWPORT8 viewport{8, 16, 20, 10, 0.0f, 1.0f};
  ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  EndScene();
  const std::vector<uint32_t> pixels = BackBuffer("clear");
  ASSERT_EQ(pixels.size(), kSize * kSize);
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const bool inside = x >= 8 && x < 28 && y >= 16 && y < 26;
      ASSERT_EQ(At(pixels, x, y), inside ? 0xFFFF0000u : 0xFF204080u) << x << ", " << y;
    }
  }
}

// Direct3D samples pixels at their integer corners: a quad from 16.3 to 48.3 covers pixels 17
// to 48 (OpenGL's own centres would give 16 to 47).
TEST_P(D3D8GlDrawTest, PreTransformedQuadCoversThePixelsDirect3DCovers) {
  DrawQuad(16.3f, 8.3f, 48.3f, 40.3f, 0xFF00FF00);
  EndScene();
  const std::vector<uint32_t> pixels = BackBuffer("pixel_centres");
  ASSERT_EQ(pixels.size(), kSize * kSize);
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      // The rows follow the same rule as the columns: from 8.3 to 40.3, the integers inside are 9
      // to 40.
      const bool inside = x >= 17 && x <= 48 && y >= 9 && y <= 40;
      ASSERT_EQ(At(pixels, x, y), inside ? 0xFF00FF00u : 0xFF000000u) << x << ", " << y;
    }
  }
}

TEST_P(D3D8GlDrawTest, VertexColoursAreInterpolatedAcrossTheQuad) {
  // Red rises from 0 at the left edge to 255 at the right; blue falls from top to bottom.
  const test::ScreenVertex quad[4] = {{0, 0, 0.5f, 1, 0xFF0000FF, 0, 0},
                                      {64, 0, 0.5f, 1, 0xFFFF00FF, 1, 0},
                                      {0, 64, 0.5f, 1, 0xFF000000, 0, 1},
                                      {64, 64, 0.5f, 1, 0xFFFF0000, 1, 1}};
  // The four corners are ordered top left, top right, bottom left, bottom right, so the strip's
  // two triangles share the diagonal and fill the square.
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
  EndScene();
  const std::vector<uint32_t> pixels = BackBuffer("vertex_colours");
  ASSERT_EQ(pixels.size(), kSize * kSize);
  for (uint32_t y = 0; y < kSize; y += 7) {
    for (uint32_t x = 0; x < kSize; x += 5) {
      // Colours are expected at the integer x, without half a pixel added: x = 5 gives 5 * 255 /
      // 64 = 19.9, rounded to 20. The tolerance of 2 below absorbs interpolation and rounding
      // differences.
      const uint32_t red = static_cast<uint32_t>(std::lround(x * 255.0 / 64.0));
      const uint32_t blue = static_cast<uint32_t>(std::lround(255.0 - y * 255.0 / 64.0));
      EXPECT_TRUE(Near(At(pixels, x, y), 0xFF000000u | red << 16 | blue, 2)) << x << ", " << y << std::hex << " "
                                                                             << At(pixels, x, y);
    }
  }
}

TEST_P(D3D8GlDrawTest, MagnifiedSmoothTextureModulatesTheDiffuseColour) {
  // 2 x 2 texels: red 0 and 255 across, green 0 and 255 down.
  const uint32_t texels[4] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00};
  IDirect3DTexture8* texture = MakeTexture(2, 2, texels);
  ASSERT_NE(texture, nullptr);
  device_->SetTexture(0, texture);
  // The texture is multiplied by the diffuse colour 0x8080FF. Red and green therefore peak at 128,
  // and blue stays 0 despite the full diffuse blue, because no texel has any.
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  // Clamping keeps the outer quarter on each side flat; wrapping would blend the edge texels with
  // those of the opposite side.
  device_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  device_->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  DrawQuad(0, 0, 64, 64, 0xFF8080FF);
  EndScene();
  const std::vector<uint32_t> pixels = BackBuffer("textured_modulate");
  ASSERT_EQ(pixels.size(), kSize * kSize);
  // At pixel centre i the coordinate is i / 64, between texel centres 0.25 and 0.75.
  auto ramp = [](uint32_t i) {
    // The factor 2 is one over the distance between the texel centres. At i = 32 the result is
    // (0.5 - 0.25) * 2 = 0.5, and half of the peak of 128 gives 64; below 16 and above 48 the
    // clamp holds the end colours.
    const double t = std::clamp((i / 64.0 - 0.25) * 2.0, 0.0, 1.0);
    return t * 255.0;
  };
  for (uint32_t y = 0; y < kSize; y += 3) {
    for (uint32_t x = 0; x < kSize; x += 3) {
      const uint32_t red = static_cast<uint32_t>(std::lround(ramp(x) * 128.0 / 255.0));
      const uint32_t green = static_cast<uint32_t>(std::lround(ramp(y) * 128.0 / 255.0));
      EXPECT_TRUE(Near(At(pixels, x, y), 0xFF000000u | red << 16 | green << 8, 3))
          << x << ", " << y << std::hex << " " << At(pixels, x, y);
    }
  }
  texture->Release();
}

TEST_P(D3D8GlDrawTest, AlphaBlendingAndAlphaTest) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Alpha 0x80 weighs the red by 128/255 and the blue background by 127/255, which gives red 0x80
  // and blue 0x7F.
  DrawQuad(0, 0, 32, 64, 0x80FF0000);
  // Blending goes off so that the alpha test is judged alone: the passing quad has alpha 0xC0 and
  // would otherwise mix with the blue.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  device_->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
  device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  // 0x40 is not greater than the reference 0x80, so the blue background has to remain here, while
  // 0xC0 passes below.
  DrawQuad(32, 0, 64, 32, 0x40FFFFFF);  // fails the test
  DrawQuad(32, 32, 64, 64, 0xC000FF00);  // passes
  EndScene();
  const std::vector<uint32_t> pixels = BackBuffer("alpha");
  ASSERT_EQ(pixels.size(), kSize * kSize);
  EXPECT_TRUE(Near(At(pixels, 10, 10), 0xFF80007F, 1)) << std::hex << At(pixels, 10, 10);
  EXPECT_EQ(At(pixels, 48, 16), 0xFF0000FFu);
  EXPECT_EQ(At(pixels, 48, 48), 0xFF00FF00u);
}

TEST_P(D3D8GlDrawTest, DepthTestKeepsTheNearerQuad) {
  device_->SetRenderState(D3DRS_ZENABLE, 1);
  device_->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  // The near quad is drawn first, so only the depth test, not the drawing order, can keep it
  // visible in columns 20 to 39, where the far quad overlaps it.
  DrawQuad(0, 0, 40, 64, 0xFF00FF00, 0.2f);
  DrawQuad(20, 0, 64, 64, 0xFFFF0000, 0.8f);
  // Depth writes off: the far quad leaves no depth, so this one still draws where it lies.
  device_->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  DrawQuad(50, 0, 64, 10, 0xFFFFFFFF, 0.9f);
  EndScene();
  const std::vector<uint32_t> pixels = BackBuffer("depth");
  ASSERT_EQ(pixels.size(), kSize * kSize);
  EXPECT_EQ(At(pixels, 10, 30), 0xFF00FF00u);
  EXPECT_EQ(At(pixels, 30, 30), 0xFF00FF00u);
  EXPECT_EQ(At(pixels, 50, 30), 0xFFFF0000u);
  // The white quad at 0.9 lies behind the 0.8 that the red quad stored, so it fails LESSEQUAL and
  // red stays. Turning depth writes off does not turn the comparison off.
  EXPECT_EQ(At(pixels, 56, 5), 0xFFFF0000u);
}

// A stage that reads a texture it does not have reads opaque white; an alpha "disable" under an
// enabled colour operation hands the diffuse alpha on, which the blend then uses.
TEST_P(D3D8GlDrawTest, StageWithoutTextureIsWhiteAndDisabledAlphaPassesThrough) {
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  // White times the diffuse colour is the diffuse colour, so 0xFF3366CC has to come out unchanged.
  DrawQuad(0, 0, 32, 64, 0xFF3366CC);
  // Selecting the texture argument alone ignores the black diffuse colour and yields white.
  // Blended over black with the diffuse alpha 0x80, that gives the grey 0x808080 checked below.
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  DrawQuad(32, 0, 64, 64, 0x80000000);
  EndScene();
  const std::vector<uint32_t> pixels = BackBuffer("white_stage");
  ASSERT_EQ(pixels.size(), kSize * kSize);
  EXPECT_EQ(At(pixels, 16, 32), 0xFF3366CCu);
  EXPECT_TRUE(Near(At(pixels, 48, 32), 0xFF808080, 1)) << std::hex << At(pixels, 48, 32);
}

TEST_P(D3D8GlDrawTest, ReciprocalWOfZeroIsDrawnAsOne) {
  // The last two arguments are the depth and the reciprocal w. Deriving w from a reciprocal of 0
  // would divide by zero, so the red quad must come out just as one with 1 does.
  DrawQuad(0, 0, 32, 64, 0xFFFF0000, 0.5f, 0.0f);
  DrawQuad(32, 0, 64, 64, 0xFF00FF00, 0.5f, 1.0f);
  EndScene();
  const std::vector<uint32_t> pixels = BackBuffer("rhw_zero");
  ASSERT_EQ(pixels.size(), kSize * kSize);
  for (uint32_t y = 0; y < kSize; y += 4) {
    EXPECT_EQ(At(pixels, 0, y), 0xFFFF0000u);
    // Columns 31 and 32 lie on either side of the shared edge, so they show that the zero case
    // shifts no boundary.
    EXPECT_EQ(At(pixels, 31, y), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 32, y), 0xFF00FF00u);
  }
}

// A point sprite's texture runs from its top: the top texel row shows on the sprite's upper half.
TEST_P(D3D8GlDrawTest, PointSpritesShowTheTextureTopRowOnTop) {
  const uint32_t texels[2] = {0xFFFF0000, 0xFF0000FF};
  IDirect3DTexture8* texture = MakeTexture(1, 2, texels);
  ASSERT_NE(texture, nullptr);
  device_->SetTexture(0, texture);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  // Point filtering keeps the two texels unmixed, so each half of the sprite has one exact colour.
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  device_->SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
  device_->SetRenderState(D3DRS_POINTSCALEENABLE, 0);
  // Render states are 32-bit integers, so the float sizes travel as their bit patterns; passing
  // the plain integer 16 would be read as a tiny fraction.
  device_->SetRenderState(D3DRS_POINTSIZE_MIN, std::bit_cast<uint32_t>(1.0f));
  device_->SetRenderState(D3DRS_POINTSIZE_MAX, std::bit_cast<uint32_t>(64.0f));
  device_->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<uint32_t>(16.0f));
  // A size of 16 centred on 32 spans about 24 to 40: row 27 is in the upper half, row 37 in the
  // lower, and row 20 lies outside.
  const test::ScreenVertex point{32, 32, 0.5f, 1, 0xFFFFFFFF, 0, 0};
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
  EndScene();
  const std::vector<uint32_t> pixels = BackBuffer("point_sprite");
  ASSERT_EQ(pixels.size(), kSize * kSize);
  EXPECT_EQ(At(pixels, 32, 27), 0xFFFF0000u);
  EXPECT_EQ(At(pixels, 32, 37), 0xFF0000FFu);
  EXPECT_EQ(At(pixels, 32, 20), 0xFF000000u);
  texture->Release();
}

// Transformed vertices are clipped where Direct3D clips them: 0 <= z <= w.
TEST_P(D3D8GlDrawTest, TransformedGeometryIsClippedToZFromZeroToW) {
  // The members must follow the order the vertex format implies, position and then diffuse colour,
  // because the draw calls pass this struct's size as the stride.
  struct Vertex {
    float x, y, z;
    uint32_t diffuse;
  };
  ASSERT_EQ(device_->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
  // A z of -0.1 is outside Direct3D's range of 0 to w but inside OpenGL's range of -w to w, so
  // this quad would appear if OpenGL's own clipping were left to decide.
  const Vertex behind[4] = {{-1, 1, -0.1f, 0xFFFF0000}, {0, 1, -0.1f, 0xFFFF0000}, {-1, -1, -0.1f, 0xFFFF0000},
                            {0, -1, -0.1f, 0xFFFF0000}};
  const Vertex inside[4] = {{0, 1, 0.1f, 0xFF00FF00}, {1, 1, 0.1f, 0xFF00FF00}, {0, -1, 0.1f, 0xFF00FF00},
                            {1, -1, 0.1f, 0xFF00FF00}};
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, behind, sizeof(Vertex)), D3D_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, inside, sizeof(Vertex)), D3D_OK);
  EndScene();
  const std::vector<uint32_t> pixels = BackBuffer("clip_z");
  ASSERT_EQ(pixels.size(), kSize * kSize);
  EXPECT_EQ(At(pixels, 16, 32), 0xFF000000u);
  EXPECT_EQ(At(pixels, 48, 32), 0xFF00FF00u);
  // The top-left pixel of the right half: NDC x = 0 lies on pixel 32's sample point.
  EXPECT_EQ(At(pixels, 32, 0), 0xFF00FF00u);
  // The neighbour on the left stays black, so the edge at x = 0 falls exactly between columns 31
  // and 32.
  EXPECT_EQ(At(pixels, 31, 0), 0xFF000000u);
}

// A triangle that runs clockwise as the picture shows it, under each cull mode.
TEST_P(D3D8GlDrawTest, CullModesCullByTheWindingThePictureShows) {
  const test::ScreenVertex clockwise[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                           {64, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                           {0, 64, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
  const struct {
    uint32_t mode;
    bool drawn;
  } cases[] = {{D3DCULL_NONE, true}, {D3DCULL_CCW, true}, {D3DCULL_CW, false}};
  for (const auto& c : cases) {
    // Each round starts from black; otherwise the triangle of the round before would still show
    // when this mode culls everything.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    device_->SetRenderState(D3DRS_CULLMODE, c.mode);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof clockwise[0]), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    const std::vector<uint32_t> pixels = BackBuffer("cull_" + std::to_string(c.mode));
    ASSERT_EQ(pixels.size(), kSize * kSize);
    // The mode names the winding that is removed, so the clockwise triangle survives D3DCULL_CCW
    // and vanishes under D3DCULL_CW. Pixel (10, 10) is well inside it, since 10 + 10 is less than
    // 64.
    EXPECT_EQ(At(pixels, 10, 10), c.drawn ? 0xFFFFFFFFu : 0xFF000000u) << c.mode;
    // The scene is reopened after each reading, which keeps the next round and the final EndScene
    // paired with a BeginScene.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
  }
  EndScene();
}

// A separate fixture without the Target parameter: it draws nothing, so its test runs once and
// opens the device itself.
class D3D8GlCapsTest : public test::D3D8GlFixture {};

TEST_F(D3D8GlCapsTest, CapsReportTheContextsLimits) {
  Open();
  ASSERT_FALSE(HasFatalFailure());
  D3DCAPS8 caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
  GLint largest = 0;
  // The limit is asked of OpenGL directly, which needs the context that Open has set up.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  ASSERT_GT(largest, 0);
  // The device reports the smaller of the two limits, so a context that allows more than
  // kMaxTextureSize is still capped.
  const uint32_t expected = std::min<uint32_t>(static_cast<uint32_t>(largest), kMaxTextureSize);
  EXPECT_EQ(caps.MaxTextureWidth, expected);
  EXPECT_EQ(caps.MaxTextureHeight, expected);
  EXPECT_EQ(caps.StencilCaps, 0xFFu);  // all eight operations
  // Comparing with the whole mask requires both bits; a plain non-zero check would pass with just
  // one.
  EXPECT_EQ(caps.RasterCaps & (D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_FOGTABLE),
            D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_FOGTABLE);
  EXPECT_EQ(caps.RasterCaps & D3DPRASTERCAPS_ZFOG, 0u);
}

// Without this the parameterised tests would have no values to run with. The lambda ends each
// test's name in Window or OffScreen instead of an index, so a failure shows which target it
// concerns.
INSTANTIATE_TEST_SUITE_P(Targets, D3D8GlDrawTest, ::testing::Values(Target::Window, Target::OffScreen),
                         [](const ::testing::TestParamInfo<Target>& target) {
                           return target.param == Target::Window ? "Window" : "OffScreen";
                         });

}  // namespace
