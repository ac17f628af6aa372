// The Direct3D stencil shadow on the recording back end: the volume is counted through the
// camera, the darkening quad covers the back buffer as it is when drawn, and nothing of the
// shadow's stage set-up is left for the next object.
#include "Tarnel3D_DX81/3DStencilShadowDX81.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "DX81Fixture.h"
#include "Tarnel3D/3DViewport.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

namespace d3d = platform::d3d8;
using d3d::CallKind;

// A shadow whose caster 0 holds the lists the test gives; they become the shadow's to free.
class HandMadeShadowDX81 : public C3DStencilShadowDX81 {
 public:
  explicit HandMadeShadowDX81(CWorldData* world) : C3DStencilShadowDX81(world) {}
  // Create must run first, because it makes the casters this writes to. The lengths count
  // positions, not triangles.
  void SetLists(const std::vector<C3DVector3>& sides, const std::vector<C3DVector3>& caps) {
    m_pCasters[0].sides = Copy(sides);
    m_pCasters[0].sideCount = static_cast<uint32_t>(sides.size());
    m_pCasters[0].caps = Copy(caps);
    m_pCasters[0].capCount = static_cast<uint32_t>(caps.size());
    // Both lists share one capacity, so it takes the longer length: 6 sides and 3 caps give 6.
    m_pCasters[0].capacity = static_cast<uint32_t>(sides.size() > caps.size() ? sides.size() : caps.size());
  }
  void ShowConstruction() { m_showConstruction = true; }

 private:
  static C3DVector3* Copy(const std::vector<C3DVector3>& positions) {
    // An empty list becomes a null pointer with a count of 0 rather than an allocation of no
    // bytes.
    if (positions.empty()) return nullptr;
    // The memory comes from the library's own allocator because the shadow will free it, and the
    // two must match.
    auto* copy = static_cast<C3DVector3*>(MemoryAlloc(positions.size() * sizeof(C3DVector3), __FILE__, __LINE__));
    std::copy(positions.begin(), positions.end(), copy);
    return copy;
  }
};

// Three positions make a triangle without indices: the sides are two triangles, the caps one. The
// different counts let the draws be told apart.
const std::vector<C3DVector3> kSides = {{-1, -1, 5}, {1, -1, 5}, {0, 1, 5}, {-1, -1, 6}, {1, -1, 6}, {0, 1, 6}};
const std::vector<C3DVector3> kCaps = {{-2, -2, 7}, {2, -2, 7}, {0, 2, 7}};

class StencilShadowDX81Test : public test::DX81Fixture {
 protected:
  void SetUp() override {
    DX81Fixture::SetUp();
    ASSERT_EQ(engine->Load(window), RESULT_OK);
    // The world only borrows the engine that the fixture owns.
    world.m_p3DEngine = engine.get();
    Data().projectionMatrix.m[0] = 3.0f;  // told apart from the screen matrix and from identity
    Data().viewMatrix.m[12] = 7.0f;
  }
  void TearDown() override {
    // The borrowed pointer is cleared before the base tears the engine down, so the world never
    // holds a pointer to an engine that is gone.
    world.m_p3DEngine = nullptr;
    DX81Fixture::TearDown();
  }

  // The logged calls of the kind, from `from` on.
  std::vector<d3d::LoggedCall> Calls(CallKind kind, uint32_t from = 0) const {
    std::vector<d3d::LoggedCall> calls;
    for (uint32_t i = from; i < backend.CallCount(); ++i) {
      if (backend.CallAt(i).kind == kind) calls.push_back(backend.CallAt(i));
    }
    return calls;
  }
  uint32_t IndexOf(CallKind kind, uint32_t from = 0) const {
    for (uint32_t i = from; i < backend.CallCount(); ++i) {
      if (backend.CallAt(i).kind == kind) return i;
    }
    // The call count stands for "not found". A further search starting there or beyond simply
    // returns it again, but a caller must compare before using the index.
    return backend.CallCount();
  }
  // The value state `state` had just before call `at`, from the render-state calls logged.
  uint32_t RenderStateBefore(uint32_t at, uint32_t state) const {
    // The start value matches no state the tests expect, so a state that was never set fails its
    // comparison instead of passing as 0.
    uint32_t value = 0xDEADBEEF;
    // The scan starts at the log's beginning, not at the shadow's first call, because a state set
    // earlier and not touched since is still in force. SetUp leaves the log uncleared for this
    // reason.
    for (uint32_t i = 0; i < at; ++i) {
      const d3d::LoggedCall& call = backend.CallAt(i);
      if (call.kind == CallKind::SetRenderState && call.args[0] == state) value = call.args[1];
    }
    return value;
  }
  // The corners the bound stream holds, as (x, y) pairs.
  std::vector<std::pair<float, float>> QuadCorners() {
    std::vector<std::pair<float, float>> corners;
    // Draw leaves the quad bound as stream source, so this must be called after a draw and before
    // another object binds its own buffer.
    d3d::IDirect3DVertexBuffer8* quad = Device()->State().streamSource;
    uint8_t* bytes = nullptr;
    if (quad == nullptr || Failed(quad->Lock(0, 0, &bytes, 0))) return corners;
    // A vertex takes 20 bytes, with x at 0, y at 4 and the colour at 16. Vertex 3 thus starts at
    // byte 60 and has its colour at 76.
    for (uint32_t v = 0; v < 4; ++v) {
      corners.emplace_back(std::bit_cast<float>(ReadLE32(bytes + v * 20)),
                           std::bit_cast<float>(ReadLE32(bytes + v * 20 + 4)));
      // The vertices are opaque black in every case; the shadow's own colour reaches the device
      // through the texture factor.
      EXPECT_EQ(ReadLE32(bytes + v * 20 + 16), 0xFF000000u);
    }
    quad->Unlock();
    return corners;
  }
};

TEST_F(StencilShadowDX81Test, CountsFrontThenBackFacesThroughTheCameraAndMultipliesByTheColour) {
  HandMadeShadowDX81 shadow(&Data());
  ASSERT_EQ(shadow.Create(1, 0xFF808080), RESULT_OK);
  shadow.SetLists(kSides, kCaps);
  ASSERT_EQ(engine->BeginScene(), RESULT_OK);
  // What a screen object left behind must not reach the volume.
  engine->GetViewport()->ApplyScreenProjection();
  // Searches for the shadow's draws begin here, so that calls made while loading or beginning the
  // scene are not taken for them.
  const uint32_t start = backend.CallCount();
  ASSERT_EQ(shadow.Draw(0), RESULT_OK);

  const std::vector<d3d::LoggedCall> draws = Calls(CallKind::DrawPrimitiveUP, start);
  ASSERT_EQ(draws.size(), 4u) << "sides and caps in each pass";
  // 6 side positions make 2 triangles and 3 cap positions make 1, and the pair is drawn once per
  // pass.
  const uint32_t expectedTriangles[] = {2, 1, 2, 1};
  for (size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].args[0], uint32_t{d3d::D3DPT_TRIANGLELIST});
    EXPECT_EQ(draws[i].args[1], expectedTriangles[i]);
    // The stride is 12 bytes, three floats: the volume has positions only.
    EXPECT_EQ(draws[i].args[2], 12u);
  }
  const uint32_t firstDraw = IndexOf(CallKind::DrawPrimitiveUP, start);
  // The transforms in force at the first volume draw: the world's camera.
  std::vector<d3d::LoggedCall> transforms;
  for (uint32_t i = start; i < firstDraw; ++i) {
    if (backend.CallAt(i).kind == CallKind::SetTransform) transforms.push_back(backend.CallAt(i));
  }
  std::vector<uint32_t> kinds;
  for (const d3d::LoggedCall& t : transforms) kinds.push_back(t.args[0]);
  // The comparison is exact, so each of the three transforms is set once and in this order before
  // the first volume draw.
  EXPECT_EQ(kinds, (std::vector<uint32_t>{d3d::D3DTS_WORLD, d3d::D3DTS_PROJECTION, d3d::D3DTS_VIEW}));
  // 3 and 7 are the marks SetUp put into the camera's matrices. Identity would show 1 and 0 here,
  // so a default or left-over matrix is noticed.
  EXPECT_EQ(Device()->State().transforms[d3d::D3DTS_PROJECTION].m[0], 3.0f);
  EXPECT_EQ(Device()->State().transforms[d3d::D3DTS_VIEW].m[12], 7.0f);
  EXPECT_EQ(Device()->State().transforms[d3d::D3DTS_WORLD].m[12], 0.0f);

  struct Pass {
    uint32_t draw;
    uint32_t stencilPass;
    uint32_t cull;
  };
  // The draws run sides, caps, sides, caps. The inner search finds the second, the outer one the
  // third, which opens the second pass.
  const uint32_t secondPass = IndexOf(CallKind::DrawPrimitiveUP, IndexOf(CallKind::DrawPrimitiveUP, firstDraw + 1) + 1);
  // Culling counter-clockwise faces leaves the front ones, which add 1; the back ones then take 1
  // away. From 0, a pixel showing both ends at 0, and one whose back face is hidden ends at 1 and
  // is darkened. In the other order the saturating decrement would stay at 0 and the pixel showing
  // both would end at 1.
  for (const Pass& pass : {Pass{firstDraw, d3d::D3DSTENCILOP_INCR, d3d::D3DCULL_CCW},
                           Pass{secondPass, d3d::D3DSTENCILOP_DECRSAT, d3d::D3DCULL_CW}}) {
    EXPECT_EQ(RenderStateBefore(pass.draw, d3d::D3DRS_STENCILPASS), pass.stencilPass);
    EXPECT_EQ(RenderStateBefore(pass.draw, d3d::D3DRS_CULLMODE), pass.cull);
    EXPECT_EQ(RenderStateBefore(pass.draw, d3d::D3DRS_STENCILFUNC), uint32_t{d3d::D3DCMP_ALWAYS});
    // With colour and depth writes off, the volume leaves its mark in the stencil alone.
    EXPECT_EQ(RenderStateBefore(pass.draw, d3d::D3DRS_COLORWRITEENABLE), 0u);
    EXPECT_EQ(RenderStateBefore(pass.draw, d3d::D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(RenderStateBefore(pass.draw, d3d::D3DRS_STENCILENABLE), 1u);
  }

  const uint32_t darken = IndexOf(CallKind::DrawPrimitive, start);
  // The quad is drawn from a vertex buffer and the volume from user memory, so the call kind
  // separates them. The bound check is needed because a failed search returns the call count.
  ASSERT_LT(darken, backend.CallCount());
  EXPECT_GT(darken, secondPass);
  EXPECT_EQ(backend.CallAt(darken).args[0], uint32_t{d3d::D3DPT_TRIANGLESTRIP});
  EXPECT_EQ(backend.CallAt(darken).args[2], 2u);
  EXPECT_EQ(RenderStateBefore(darken, d3d::D3DRS_TEXTUREFACTOR), 0xFF808080u);
  // The source is multiplied by the picture and the picture's own share is zero. With 0x80, a
  // channel of 200 becomes about 200 * 128 / 255 = 100.
  EXPECT_EQ(RenderStateBefore(darken, d3d::D3DRS_SRCBLEND), uint32_t{d3d::D3DBLEND_DESTCOLOR});
  EXPECT_EQ(RenderStateBefore(darken, d3d::D3DRS_DESTBLEND), uint32_t{d3d::D3DBLEND_ZERO});
  // Compared with reference 0, only pixels with a count left over pass and are darkened.
  EXPECT_EQ(RenderStateBefore(darken, d3d::D3DRS_STENCILFUNC), uint32_t{d3d::D3DCMP_NOTEQUAL});
  EXPECT_EQ(RenderStateBefore(darken, d3d::D3DRS_STENCILREF), 0u);
  EXPECT_EQ(RenderStateBefore(darken, d3d::D3DRS_COLORWRITEENABLE), 0xFu);
  EXPECT_EQ(backend.FlagCount(), 0u) << (backend.FlagCount() ? backend.FlagAt(0) : "");
  engine->EndScene();
}

TEST_F(StencilShadowDX81Test, TheQuadCoversTheBackBufferAsItIsWhenDrawn) {
  HandMadeShadowDX81 shadow(&Data());
  ASSERT_EQ(shadow.Create(1, 0xFF808080), RESULT_OK);
  shadow.SetLists(kSides, {});
  using Corners = std::vector<std::pair<float, float>>;
  // The world's window is 800 x 600 under a 1024 x 768 design: the back buffer is the window.
  ASSERT_EQ(engine->BeginScene(), RESULT_OK);
  ASSERT_EQ(shadow.Draw(0), RESULT_OK);
  // The strip runs bottom left, top left, bottom right, top right, in pixels with y going down.
  EXPECT_EQ(QuadCorners(), (Corners{{0, 600}, {0, 0}, {800, 600}, {800, 0}}));
  engine->EndScene();
  // A mode change gives another back buffer; the quad created before it follows.
  ASSERT_EQ(engine->ReleaseMode(1), RESULT_OK);
  // The shadow is kept across the mode change on purpose: corners fixed at creation would still
  // read 800 x 600 afterwards.
  ASSERT_EQ(engine->ChangeMode(window, 640, 480, 0, 32, 1), RESULT_OK);
  ASSERT_EQ(engine->BeginScene(), RESULT_OK);
  ASSERT_EQ(shadow.Draw(0), RESULT_OK);
  EXPECT_EQ(QuadCorners(), (Corners{{0, 480}, {0, 0}, {640, 480}, {640, 0}}));
  engine->EndScene();
}

TEST_F(StencilShadowDX81Test, LeavesNoStateThatTintsOrHidesLaterObjects) {
  // The second round adds the construction view, which changes fill mode, culling and texture
  // factor after the darkening and so has more to put back.
  for (bool construction : {false, true}) {
    SCOPED_TRACE(construction);
    HandMadeShadowDX81 shadow(&Data());
    // The colour has three different channels, none of them full, so a texture factor left behind
    // could not pass for white.
    ASSERT_EQ(shadow.Create(1, 0xFF204060), RESULT_OK);
    shadow.SetLists(kSides, kCaps);
    if (construction) shadow.ShowConstruction();
    ASSERT_EQ(engine->BeginScene(), RESULT_OK);
    const uint32_t start = backend.CallCount();
    ASSERT_EQ(shadow.Draw(0), RESULT_OK);
    // This refers to the device's live state, so the checks below see what the next object would
    // inherit.
    const d3d::DeviceState& state = Device()->State();
    EXPECT_EQ(state.stageStates[0][d3d::D3DTSS_COLOROP], uint32_t{d3d::D3DTOP_MODULATE});
    EXPECT_EQ(state.stageStates[0][d3d::D3DTSS_COLORARG1], d3d::D3DTA_TEXTURE);
    EXPECT_EQ(state.stageStates[0][d3d::D3DTSS_ALPHAARG1], d3d::D3DTA_TEXTURE);
    // White is neutral in a multiplication, so a later object that uses the factor keeps its own
    // colours.
    EXPECT_EQ(state.renderStates[d3d::D3DRS_TEXTUREFACTOR], 0xFFFFFFFFu);
    EXPECT_EQ(state.renderStates[d3d::D3DRS_STENCILENABLE], 0u);
    EXPECT_EQ(state.renderStates[d3d::D3DRS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(state.renderStates[d3d::D3DRS_ZWRITEENABLE], 1u);
    EXPECT_EQ(state.renderStates[d3d::D3DRS_COLORWRITEENABLE], 0xFu);
    EXPECT_EQ(state.renderStates[d3d::D3DRS_FILLMODE], uint32_t{d3d::D3DFILL_SOLID});
    // The white wireframe comes after the darkening, with culling off.
    const uint32_t darken = IndexOf(CallKind::DrawPrimitive, start);
    // The volume's draws all lie before the darkening, so the draws from there on are the
    // wireframe alone: one for the sides and one for the caps.
    const std::vector<d3d::LoggedCall> wire = Calls(CallKind::DrawPrimitiveUP, darken);
    EXPECT_EQ(wire.size(), construction ? 2u : 0u);
    if (construction) {
      const uint32_t firstWire = IndexOf(CallKind::DrawPrimitiveUP, darken);
      EXPECT_EQ(RenderStateBefore(firstWire, d3d::D3DRS_FILLMODE), uint32_t{d3d::D3DFILL_WIREFRAME});
      EXPECT_EQ(RenderStateBefore(firstWire, d3d::D3DRS_CULLMODE), uint32_t{d3d::D3DCULL_NONE});
      EXPECT_EQ(RenderStateBefore(firstWire, d3d::D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
    }
    EXPECT_EQ(backend.FlagCount(), 0u) << (backend.FlagCount() ? backend.FlagAt(0) : "");
    engine->EndScene();
  }
}

TEST_F(StencilShadowDX81Test, ACasterWithoutSidesDrawsNothingAndOnePastTheCountFails) {
  HandMadeShadowDX81 shadow(&Data());
  ASSERT_EQ(shadow.Create(2, 0xFF808080), RESULT_OK);
  ASSERT_EQ(engine->BeginScene(), RESULT_OK);
  const uint32_t start = backend.CallCount();
  EXPECT_EQ(shadow.Draw(0), RESULT_OK);
  // With two casters the valid indices are 0 and 1, so 2 is the first one out of range. Caster 0
  // exists but has no lists, which counts as success.
  EXPECT_EQ(shadow.Draw(2), RESULT_FAILED);
  EXPECT_EQ(backend.CallCount(), start) << "no call, no state changed";
  engine->EndScene();
}

TEST_F(StencilShadowDX81Test, TheRendererListsWhatItMakesAndAFailedQuadMakesNoShadow) {
  C3DStencilShadow* shadow = engine->CreateStencilShadow(1, 0x80000000);
  ASSERT_NE(shadow, nullptr);
  // The log also covers loading, so a total of 1 means the shadow's quad is the only vertex buffer
  // made so far.
  EXPECT_EQ(backend.CountOf(CallKind::CreateVertexBuffer), 1u);
  EXPECT_EQ(engine->DeleteStencilShadow(shadow), RESULT_OK);
  EXPECT_EQ(backend.CountOf(CallKind::DestroyVertexBuffer), 1u) << "the quad goes with the shadow";

  backend.Script(CallKind::CreateVertexBuffer, d3d::D3DERR_OUTOFMEMORY);
  // If the quad cannot be made, the factory returns null instead of a shadow that could count but
  // not darken.
  EXPECT_EQ(engine->CreateStencilShadow(1, 0x80000000), nullptr);
}

}  // namespace
