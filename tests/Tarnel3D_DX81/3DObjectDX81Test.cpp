// The Direct3D meshes on the recording back end: vertex formats and field offsets, the draw order
// of redirected groups, the cull and primitive tables, the render-flag switches, the stage
// arguments, the stage-1 coordinate set, the state block across a lost device and what a buffer
// left behind does to the device's release.
#include "Tarnel3D_DX81/3DObjectDX81.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "DX81Fixture.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DTexture.h"
#include "TarnelUtils/UtilsMemory.h"
#include "platform/d3d8/VertexFormat.h"

namespace {

namespace d3d = platform::d3d8;
using d3d::CallKind;

// Stands for no value in two places: a state that no logged call set, and a texture left to pick
// its own stage number. It is far above the state values expected here, so it can't pass for a
// real one.
constexpr uint32_t kUnset = 0xFFFFFFFF;

// A texture that notes how the mesh asks it to set up its stage and, as a texture binding itself
// might, points the stage at a coordinate set of its own choice (the stage's number unless set).
class StageTexture : public C3DTexture {
 public:
  // The device pointer is kept without AddRef, so a texture adds nothing to the device's reference
  // count.
  StageTexture(CWorldData* world, d3d::IDirect3DDevice8* device) : C3DTexture(world), m_device(device) {}
  // Sets no colour or alpha operation or argument, so those that the tests find on a stage come
  // from the mesh. The note keeps flags and stage exactly as the mesh passed them.
  void ApplyStates(uint32_t objectFlags, uint32_t stage) override {
    applied.emplace_back(objectFlags, stage);
    // By default stage 1 is pointed at set 1, which a layout with a single coordinate set does not
    // have. The mesh has to write the index after this call for its own choice to hold.
    m_device->SetTextureStageState(stage, d3d::D3DTSS_TEXCOORDINDEX, coordinateSet != kUnset ? coordinateSet : stage);
  }
  std::vector<std::pair<uint32_t, uint32_t>> applied;
  uint32_t coordinateSet = kUnset;

 private:
  d3d::IDirect3DDevice8* m_device;
};

class ObjectDX81Test : public test::DX81Fixture {
 protected:
  void SetUp() override {
    DX81Fixture::SetUp();
    // Both switches act together with a mesh's own render flags. Starting them at 1 leaves the
    // decision to the mesh's flags unless a test changes them.
    Data().depthWriteFlag = 1;
    Data().alphaFlag = 1;
    ASSERT_EQ(engine->Load(window), RESULT_OK);
    // Drops the calls that loading made, so counts and recorded values start with the test's own
    // calls.
    backend.ClearLog();
  }

  // One quad (a four-index strip over its own four vertices) per group; record g gets id ids[g]
  // when ids are given, else its own number.
  C3DObject* Quads(uint32_t kind, uint32_t renderFlags, uint32_t groups, const int32_t* ids = nullptr,
                   int32_t cull = kCullNone) {
    // Null means CreateObject gave nothing; a mesh whose Create failed comes back unfilled. Each
    // group has 4 vertices and 4 indices, so group 1 starts at vertex 4 and index 4, and its strip
    // of 4 indices makes 2 triangles.
    C3DObject* mesh = engine->CreateObject(kind, renderFlags);
    if (mesh == nullptr || Failed(mesh->Create(groups, 4 * groups, 4 * groups))) return mesh;
    mesh->Lock();
    uint32_t first = 0;
    for (uint32_t group = 0; group < groups; ++group) {
      for (uint32_t v = 0; v < 4; ++v) {
        // The bits of v give the corner: 0 is (0,0), 1 is (1,0), 2 is (0,1) and 3 is (1,1), used
        // for position and texture coordinates alike. z is the group number.
        mesh->SetVertex(4 * group + v, float(v & 1), float(v >> 1), float(group), 0xFF808080, float(v & 1),
                        float(v >> 1), 0.0f, 0.0f, -1.0f, 0);
      }
      // The return value is the first free index after the range, 4 for group 0, and becomes the
      // next group's start. SetGroup still needs the old value, so first moves on only after it.
      const uint32_t next = mesh->SetIndicesRange(first, 4);
      mesh->SetGroup(group, 4 * group, 4, first, 4, 2, kPrimitiveTriangleStrip, cull, ids != nullptr ? ids[group] : -1);
      first = next;
    }
    mesh->Unlock(1);
    return mesh;
  }
  StageTexture* Texture() {
    // The fixture owns the textures for the whole test. The vector holds pointers, so those handed
    // out stay valid when it grows.
    textures.push_back(std::make_unique<StageTexture>(&Data(), Device()));
    return textures.back().get();
  }
  void BeginFrame() {
    ASSERT_EQ(engine->BeginScene(), RESULT_OK);
    // Cleared after BeginScene, so the log then holds just what the mesh does within the scene.
    backend.ClearLog();
  }

  static bool IsDraw(CallKind kind) {
    return kind == CallKind::DrawPrimitive || kind == CallKind::DrawIndexedPrimitive;
  }
  // Returns copies, which stay usable after the log is cleared.
  std::vector<d3d::LoggedCall> Draws() const {
    std::vector<d3d::LoggedCall> draws;
    for (uint32_t i = 0; i < backend.CallCount(); ++i) {
      if (IsDraw(backend.CallAt(i).kind)) draws.push_back(backend.CallAt(i));
    }
    return draws;
  }
  // The value each draw saw of a state that the calls logged since the last clear set directly;
  // kUnset where none did.
  std::vector<uint32_t> AtDraws(CallKind setter, uint32_t stage, uint32_t state) const {
    std::vector<uint32_t> seen;
    uint32_t value = kUnset;
    for (uint32_t i = 0; i < backend.CallCount(); ++i) {
      const d3d::LoggedCall& call = backend.CallAt(i);
      if (IsDraw(call.kind)) seen.push_back(value);
      // A recording call goes into a state block instead of taking effect, and a refused one
      // changes nothing, so neither may alter the value carried to the next draw.
      if (call.kind != setter || call.recording || call.refused) continue;
      // Render states are logged as state and value, stage states as stage, state and value, which
      // is why the value sits at a different index and the stage matters only in the second case.
      if (setter == CallKind::SetRenderState && call.args[0] == state) value = call.args[1];
      if (setter == CallKind::SetTextureStageState && call.args[0] == stage && call.args[1] == state) {
        value = call.args[2];
      }
    }
    return seen;
  }
  std::vector<uint32_t> RenderStateAtDraws(uint32_t state) const { return AtDraws(CallKind::SetRenderState, 0, state); }
  // Values the state block recorded for the state, in order.
  std::vector<uint32_t> Recorded(uint32_t state) const {
    // The counterpart of AtDraws: it keeps only calls made while a state block was being recorded.
    // Meshes record during creation, so tests clear the log before creating one if they expect an
    // exact list.
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < backend.CallCount(); ++i) {
      const d3d::LoggedCall& call = backend.CallAt(i);
      if (call.kind == CallKind::SetRenderState && call.recording && call.args[0] == state) {
        values.push_back(call.args[1]);
      }
    }
    return values;
  }
  const d3d::LoggedCall* Last(CallKind kind) const {
    // The test comes before the decrement, so the unsigned index runs from the last call down to 0
    // and an empty log ends the loop at once instead of wrapping.
    for (uint32_t i = backend.CallCount(); i-- > 0;) {
      if (backend.CallAt(i).kind == kind) return &backend.CallAt(i);
    }
    return nullptr;
  }
  const d3d::DeviceState& State() const { return Device()->State(); }

  std::vector<std::unique_ptr<StageTexture>> textures;
};

TEST_F(ObjectDX81Test, EachLayoutDeclaresItsFormatAndStoresItsFieldsWhereTheFormatPutsThem) {
  // The size follows from the format bits: position 12 bytes, normal 12, diffuse 4, specular 4 and
  // 8 for each coordinate set. So 0x142 is 12 + 4 + 8 = 24, and 0x2D2 is 12 + 12 + 4 + 4 + 16 =
  // 48.
  struct Case {
    uint32_t kind, format;
    uint8_t size;
    bool normal, specular;
    uint32_t sets;
  };
  const Case cases[] = {{kObjectLayoutScreen, 0x142, 24, false, false, 1},
                        {kObjectLayoutPointSprite, 0x42, 16, false, false, 0},
                        {kObjectLayoutMultiTexture, 0x2D2, 48, true, true, 2},
                        {kObjectLayoutNormal, 0x1D2, 40, true, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Without this, a mesh that created no buffer would be checked against the previous case's
    // call.
    backend.ClearLog();
    C3DObject* mesh = engine->CreateObject(c.kind, 0);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->Create(1, 3, 3), RESULT_OK);
    const d3d::LoggedCall* made = Last(CallKind::CreateVertexBuffer);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->args[0], 3u * c.size);
    EXPECT_EQ(made->args[1], d3d::D3DUSAGE_DYNAMIC | d3d::D3DUSAGE_WRITEONLY);
    EXPECT_EQ(made->args[2], c.format);
    EXPECT_EQ(made->args[3], d3d::D3DPOOL_SYSTEMMEM);
    uint8_t size = 0;
    // The vertex buffer is handed out even while the mesh is unlocked, together with the size of
    // one vertex. The size pointer may be null, as in the later call.
    EXPECT_EQ(mesh->GetVertexBuffer(&size), made->object);
    EXPECT_EQ(size, c.size);

    d3d::VertexLayout layout{};
    // The offsets used below come from the format code and not from the mesh, so a mesh that
    // declares one format and stores its fields by another is caught.
    ASSERT_TRUE(d3d::DescribeVertexFormat(c.format, &layout));
    ASSERT_EQ(layout.size, c.size);
    ASSERT_EQ(layout.textureCoordinateSets, c.sets);

    mesh->SetVertexColor(1, 0x11111111);  // unlocked: not written
    ASSERT_EQ(mesh->Lock(), RESULT_OK);
    mesh->SetVertex(1, 1.0f, 2.0f, 3.0f, 0x80402010, 0.25f, 0.75f, 0.0f, 1.0f, 0.0f, 0x01020304);
    mesh->SetVertexUV2(1, 0.5f, 0.125f);
    mesh->SetVertexColor(3, 0xFFFFFFFF);  // past the vertex count: not written
    auto* buffer = static_cast<d3d::IDirect3DVertexBuffer8*>(mesh->GetVertexBuffer(nullptr));
    uint8_t* bytes = nullptr;
    // Locks the device buffer directly, on top of the mesh's own lock, to see the raw bytes.
    // Offset 0 with size 0 means the whole buffer. The matching Unlock comes before the mesh's.
    ASSERT_EQ(buffer->Lock(0, 0, &bytes, 0), d3d::D3D_OK);
    // Vertex 1 begins one vertex size in, at byte 24 for the screen layout.
    const uint8_t* vertex = bytes + c.size;
    auto floatAt = [vertex](uint32_t offset) {
      float value;
      std::memcpy(&value, vertex + offset, sizeof value);
      return value;
    };
    auto wordAt = [vertex](uint32_t offset) {
      uint32_t value;
      std::memcpy(&value, vertex + offset, sizeof value);
      return value;
    };
    // Offset 8 within the position is z, the third float. Likewise 4 within the normal is y, and 4
    // within a coordinate set is v.
    EXPECT_EQ(floatAt(layout.position + 8), 3.0f);
    EXPECT_EQ(wordAt(layout.diffuse), 0x80402010u) << "ARGB as the device reads it";
    if (c.normal) {
      EXPECT_EQ(floatAt(layout.normal + 4), 1.0f);
    }
    if (c.specular) {
      EXPECT_EQ(wordAt(layout.specular), 0x01020304u);
    }
    if (c.sets >= 1) {
      EXPECT_EQ(floatAt(layout.textureCoordinates[0] + 4), 0.75f) << "v as given";
    }
    if (c.sets == 2) {
      EXPECT_EQ(floatAt(layout.textureCoordinates[1]), 0.5f);
      EXPECT_EQ(floatAt(layout.textureCoordinates[1] + 4), 0.125f) << "set 1 written alone";
    }
    // Starts at 1 so that the expected 0 must come from the buffer. Vertex 0 was never written, so
    // it still has the zero fill of a new buffer here.
    uint32_t first = 1;
    std::memcpy(&first, bytes + layout.diffuse, sizeof first);
    EXPECT_EQ(first, 0u) << "vertex 0 untouched";
    buffer->Unlock();

    // The outputs start at zero, so a field that the layout lacks reads as 0 whether the getter
    // writes it or leaves it alone.
    C3DVector3 position{};
    C3DVector2 uv{}, uv2{};
    C3DVector3 normal{};
    uint32_t diffuse = 0, specular = 0;
    mesh->GetVertex(1, &position, &diffuse, &uv, &normal, &specular);
    mesh->GetVertexUV2(&uv2, 1);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(diffuse, 0x80402010u);
    EXPECT_EQ(uv.y, c.sets >= 1 ? 0.75f : 0.0f);
    EXPECT_EQ(uv2.x, c.sets == 2 ? 0.5f : 0.0f);
    EXPECT_EQ(normal.y, c.normal ? 1.0f : 0.0f);
    EXPECT_EQ(specular, c.specular ? 0x01020304u : 0u);
    // Three vertices make 2 the highest valid number, so 3 reads as 0, just as the write to it
    // above was dropped.
    EXPECT_EQ(mesh->GetVertexColor(3), 0u);
    mesh->Unlock(0);
    EXPECT_EQ(mesh->GetVertexColor(1), 0u) << "unlocked: nothing is read";
    EXPECT_EQ(backend.FlagCount(), 0u);
    EXPECT_EQ(engine->DeleteObject(mesh), RESULT_OK);
  }
}

// Where two layout bits are given, normal goes before screen, multi-texture before point sprite
// and point sprite before screen. The shareable bit plays no part in the choice.
TEST_F(ObjectDX81Test, TheFirstKindBitChoosesTheLayout) {
  struct Case {
    uint32_t kind, format;
  };
  const Case cases[] = {{kObjectLayoutNormal | kObjectLayoutScreen, 0x1D2},
                        {kObjectLayoutMultiTexture | kObjectLayoutPointSprite, 0x2D2},
                        {kObjectLayoutPointSprite | kObjectLayoutScreen, 0x42},
                        {kObjectShareable | kObjectLayoutScreen, 0x142}};
  for (const Case& c : cases) {
    auto* mesh = static_cast<C3DObjectDX81*>(engine->CreateObject(c.kind, 0));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->Create(1, 4, 4), RESULT_OK);
    EXPECT_EQ(mesh->GetVertexFormat(), c.format) << c.kind;
    EXPECT_EQ(engine->DeleteObject(mesh), RESULT_OK);
  }
  // The shareable bit alone names no layout and 0x40 matches none, so no mesh is made.
  // CreateObject returns only a pointer, which leaves the reason to lastResult.
  EXPECT_EQ(engine->CreateObject(kObjectShareable | 0x40, 0), nullptr);
  EXPECT_EQ(Data().lastResult, RESULT_UNKNOWN_KIND);
  // Makes the first allocation from here on fail. Passing 0 afterwards switches this off, so that
  // later allocations are unaffected.
  MemoryFailNthAllocation(1);
  EXPECT_EQ(engine->CreateObject(kObjectLayoutNormal, 0), nullptr);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY);
}

TEST_F(ObjectDX81Test, ARefusedVertexBufferFailsCreateAndTheMeshDrawsNothing) {
  // The mesh first gets a working buffer, so the second Create below shows that a refusal leaves
  // it with none and does not fall back to the old one.
  C3DObject* mesh = Quads(kObjectLayoutNormal, kRenderStates, 1);
  ASSERT_NE(mesh, nullptr);
  backend.Script(CallKind::CreateVertexBuffer, d3d::D3DERR_OUTOFMEMORY);
  EXPECT_EQ(mesh->Create(1, 8, 8), RESULT_FAILED);
  EXPECT_EQ(static_cast<C3DObjectDX81*>(mesh)->GetDeviceBuffer(), nullptr);
  // Lock succeeds even without a buffer, so a caller can't tell from its result that writes will
  // be dropped.
  EXPECT_EQ(mesh->Lock(), RESULT_OK);
  mesh->SetVertexColor(0, 0xFFFFFFFF);  // nowhere to go
  EXPECT_EQ(mesh->GetVertexColor(0), 0u);
  mesh->Unlock(0);
  BeginFrame();
  mesh->Render();
  mesh->RenderGeometry();
  mesh->DrawPrimitives(0, 0, 2, kPrimitiveTriangleStrip, kCullNone);
  // Not even a state call is logged: with no vertex buffer, each of these draw paths stops before
  // touching the device.
  EXPECT_EQ(backend.CallCount(), 0u);
}

// A drawing position is turned into a record by the id stored at that position. With {1, 0, 7},
// position 0 draws record 1, position 1 draws record 0, and position 2 asks for record 7 of only
// three.
TEST_F(ObjectDX81Test, GroupsDrawInTheOrderOfTheirIdRedirection) {
  const int32_t ids[] = {1, 0, 7};  // the third names no record and draws nothing
  C3DObject* mesh = Quads(kObjectLayoutNormal, kRenderStates | kRenderMaterial, 3, ids);
  ASSERT_NE(mesh, nullptr);
  // Gives the records red values 0, 0.25 and 0.5, so the material left on the device tells which
  // record was drawn last.
  for (uint32_t group = 0; group < 3; ++group) mesh->GetMaterial(group)->diffuse[0] = 0.25f * float(group);
  BeginFrame();
  using Draw = void (*)(C3DObject*);
  // Three ways to draw the whole mesh, which must agree on order and arguments. RenderGroup takes
  // a position, not a record number, so it goes through the same redirection.
  const Draw draws[] = {[](C3DObject* m) { m->Render(); }, [](C3DObject* m) { m->RenderGeometry(); },
                        [](C3DObject* m) {
                          for (uint32_t position = 0; position < 3; ++position) m->RenderGroup(position);
                        }};
  for (Draw draw : draws) {
    backend.ClearLog();
    draw(mesh);
    const std::vector<d3d::LoggedCall> drawn = Draws();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].args[3], 4u) << "record 1's first index first";
    EXPECT_EQ(drawn[1].args[3], 0u);
    // The arguments are type, lowest index, vertex count, first index and primitive count. The
    // lowest index stays 0 because the base vertex bound with the index buffer does the shift:
    // base 4 with 4 vertices covers vertices 4 to 7.
    for (const d3d::LoggedCall& call : drawn) {
      EXPECT_EQ(call.args[0], d3d::D3DPT_TRIANGLESTRIP);
      EXPECT_EQ(call.args[1], 0u);
      EXPECT_EQ(call.args[2], 4u);
      EXPECT_EQ(call.args[4], 2u);
    }
    std::vector<uint32_t> bases;
    for (uint32_t i = 0; i < backend.CallCount(); ++i) {
      if (backend.CallAt(i).kind == CallKind::SetIndices) bases.push_back(backend.CallAt(i).args[0]);
    }
    // Exactly two bindings also shows that the position without a record binds nothing.
    EXPECT_EQ(bases, (std::vector<uint32_t>{4, 0})) << "each draw binds its record's base vertex";
    // Checked only for the ways of drawing that set a material at all. Had record 1 come last, red
    // would be 0.25.
    if (backend.CountOf(CallKind::SetMaterial) != 0) {
      EXPECT_EQ(State().material.Diffuse.r, 0.0f) << "the last draw takes record 0's material";
    }
  }
  backend.ClearLog();
  // This draws without the index buffer, so the record's first index serves as the start vertex.
  // In these quads the two are the same number, 4 for record 1.
  mesh->DrawGroupPrimitives(0);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].kind, CallKind::DrawPrimitive);
  EXPECT_EQ(Draws()[0].args[1], 4u) << "record 1's first index";
  EXPECT_EQ(backend.FlagCount(), 0u);
}

// The four calls that take charge of culling must set the mapped mode. The values 3, -1 and 9 all
// end up as counter-clockwise.
TEST_F(ObjectDX81Test, CullModesMapThroughTheCullTableInEveryDraw) {
  struct Case {
    int32_t mode;
    uint32_t cull;
  };
  const Case cases[] = {{kCullNone, d3d::D3DCULL_NONE},
                        {kCullCounterClockwise, d3d::D3DCULL_CCW},
                        {kCullClockwise, d3d::D3DCULL_CW},
                        {3, d3d::D3DCULL_CCW},
                        {-1, d3d::D3DCULL_CCW},
                        {9, d3d::D3DCULL_CCW}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    C3DObject* mesh = Quads(kObjectLayoutNormal, kRenderStates, 1, nullptr, c.mode);
    ASSERT_NE(mesh, nullptr);
    BeginFrame();
    mesh->Render();
    mesh->RenderGroup(0);
    mesh->RenderGeometry();
    mesh->DrawPrimitives(0, 0, 2, kPrimitiveTriangleStrip, c.mode);
    EXPECT_EQ(RenderStateAtDraws(d3d::D3DRS_CULLMODE), std::vector<uint32_t>(4, c.cull));
    // AtDraws carries values forward, so the cull mode set by the draws above has to leave the log
    // before the next check can show that no call sets it.
    backend.ClearLog();
    mesh->BeginGroup(0);
    // Geometry drawn after BeginGroup relies on the caller for culling: one draw, with no cull
    // mode set before it.
    mesh->RenderGroupGeometry(0);
    EXPECT_EQ(RenderStateAtDraws(d3d::D3DRS_CULLMODE), std::vector<uint32_t>{kUnset}) << "cull state left alone";
    EXPECT_EQ(backend.FlagCount(), 0u);
    EXPECT_EQ(engine->DeleteObject(mesh), RESULT_OK);
    // Ends the scene so that the next case can begin its own.
    engine->EndScene();
  }
}

TEST_F(ObjectDX81Test, PrimitiveKindsMapThroughThePrimitiveTable) {
  // Real primitive types start at 1, which frees 0 to mean no draw. Out-of-range kinds differ by
  // side: -1 draws as a point list, while 6 draws nothing.
  struct Case {
    int32_t kind;
    uint32_t type;  // 0: not drawn
  };
  const Case cases[] = {{kPrimitiveTriangleStrip, d3d::D3DPT_TRIANGLESTRIP}, {kPrimitiveTriangleList, d3d::D3DPT_TRIANGLELIST},
                        {kPrimitiveTriangleFan, d3d::D3DPT_TRIANGLEFAN},     {kPrimitiveLineList, d3d::D3DPT_LINELIST},
                        {kPrimitiveLineStrip, d3d::D3DPT_LINESTRIP},         {kPrimitivePointList, d3d::D3DPT_POINTLIST},
                        {-1, d3d::D3DPT_POINTLIST},                          {6, 0}};
  C3DObject* mesh = Quads(kObjectLayoutNormal, 0, 1);
  ASSERT_NE(mesh, nullptr);
  BeginFrame();
  for (const Case& c : cases) {
    backend.ClearLog();
    mesh->DrawPrimitives(0, 1, 1, c.kind, kCullNone);
    const std::vector<d3d::LoggedCall> drawn = Draws();
    ASSERT_EQ(drawn.size(), c.type != 0 ? 1u : 0u) << c.kind;
    if (c.type != 0) {
      EXPECT_EQ(drawn[0].args[0], c.type) << c.kind;
    }
  }
}

TEST_F(ObjectDX81Test, APointSpriteMeshDrawsPointsOfItsSizeWithoutItsIndices) {
  // Set before the mesh is made, because its state block takes the size at creation. The recorded
  // 32 is the full maximum, so a new mesh starts at that size.
  Data().pointSizeMax = 32.0f;
  C3DObject* mesh = Quads(kObjectLayoutPointSprite, kRenderStates, 1);
  ASSERT_NE(mesh, nullptr);
  // The mesh does own an index object, so the plain DrawPrimitive below is a choice of the layout
  // and not the result of missing indices.
  ASSERT_NE(mesh->GetIndexObject(), nullptr);
  EXPECT_EQ(Recorded(d3d::D3DRS_POINTSPRITEENABLE).back(), 1u);
  // Render states are 32-bit words, so a float size is passed and compared by its bit pattern.
  EXPECT_EQ(Recorded(d3d::D3DRS_POINTSIZE).back(), std::bit_cast<uint32_t>(32.0f));
  // The size is a fraction of the maximum: 0.25 of 32 gives 8. It changes after the block was
  // recorded, so the draw has to set it again directly, as the check below expects.
  mesh->SetPointSize(0.25f);  // 8 pixels
  BeginFrame();
  mesh->Render();
  const std::vector<d3d::LoggedCall> drawn = Draws();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].kind, CallKind::DrawPrimitive);
  EXPECT_EQ(drawn[0].args[0], d3d::D3DPT_POINTLIST);
  EXPECT_EQ(drawn[0].args[1], 0u);
  // The count is the record's primitive count, which Quads sets to 2, and not its 4 vertices.
  EXPECT_EQ(drawn[0].args[2], 2u);
  EXPECT_EQ(RenderStateAtDraws(d3d::D3DRS_POINTSIZE), std::vector<uint32_t>{std::bit_cast<uint32_t>(8.0f)});
  EXPECT_EQ(backend.FlagCount(), 0u);
}

TEST_F(ObjectDX81Test, RenderFlagSwitchesReachTheDeviceAsZeroOrOne) {
  // At a draw, depth writing and blending need both the mesh's flag and the global switch, while
  // wireframe needs either one. The block records depth writing from the mesh's flag alone: in the
  // second case it records 1, but the draw turns it to 0 because the switch is off.
  struct Case {
    uint32_t flags;
    uint8_t depthWrite, alpha, wireframe;
    uint32_t zEnable, zWrite, alphaBlend, fill;
    uint32_t recordedZWrite;
  };
  const uint32_t solid = d3d::D3DFILL_SOLID, wire = d3d::D3DFILL_WIREFRAME;
  const Case cases[] = {
      {kRenderDepthTest | kRenderDepthWrite, 1, 1, 0, 1, 1, 0, solid, 1},
      {kRenderDepthTest | kRenderDepthWrite, 0, 1, 0, 1, 0, 0, solid, 1},
      {kRenderDepthWrite, 1, 1, 0, 0, 1, 0, solid, 1},
      {kRenderDepthTest | kRenderAlphaBlend, 1, 1, 0, 1, 0, 1, solid, 0},
      {kRenderAlphaBlend | kRenderWireframe, 1, 0, 0, 0, 0, 0, wire, 0},
      {0, 1, 1, 1, 0, 0, 0, wire, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Data().depthWriteFlag = c.depthWrite;
    Data().alphaFlag = c.alpha;
    Data().wireframeFlag = c.wireframe;
    // Cleared before the mesh is made, so the exact one-entry lists below also prove that each
    // state is recorded once.
    backend.ClearLog();
    C3DObject* mesh = Quads(kObjectLayoutNormal, kRenderStates | c.flags, 1);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(Recorded(d3d::D3DRS_ZENABLE), std::vector<uint32_t>{c.zEnable});
    EXPECT_EQ(Recorded(d3d::D3DRS_ZWRITEENABLE), std::vector<uint32_t>{c.recordedZWrite});
    BeginFrame();
    mesh->Render();
    EXPECT_EQ(RenderStateAtDraws(d3d::D3DRS_ZENABLE), std::vector<uint32_t>{c.zEnable});
    EXPECT_EQ(RenderStateAtDraws(d3d::D3DRS_ZWRITEENABLE), std::vector<uint32_t>{c.zWrite});
    EXPECT_EQ(RenderStateAtDraws(d3d::D3DRS_ALPHABLENDENABLE), std::vector<uint32_t>{c.alphaBlend});
    // Alpha testing is switched along with blending at the draw, so a mesh without blending has
    // both off.
    EXPECT_EQ(RenderStateAtDraws(d3d::D3DRS_ALPHATESTENABLE), std::vector<uint32_t>{c.alphaBlend});
    EXPECT_EQ(RenderStateAtDraws(d3d::D3DRS_FILLMODE), std::vector<uint32_t>{c.fill});
    EXPECT_EQ(backend.FlagCount(), 0u) << (backend.FlagCount() != 0 ? backend.FlagAt(0) : "");
    EXPECT_EQ(engine->DeleteObject(mesh), RESULT_OK);
    engine->EndScene();
  }
}

TEST_F(ObjectDX81Test, TheStateBlockRecordsLightsMaterialSourcesAndAlphaTestFromTheFlags) {
  // A light is recorded only if the mesh has the lights flag and the light's own switch is on:
  // switches 0 and 1 give 0x2, and without the flag both are ignored. The material flag takes
  // diffuse from the first vertex colour and emissive from the material. An alphaTest of kUnset
  // means the block leaves that state out.
  struct Case {
    uint32_t flags;
    uint8_t light1, light2;
    uint32_t lights;  // bit i: light i recorded as enabled
    uint32_t diffuseSource, emissiveSource, alphaTest, alphaFunc;
  };
  const Case cases[] = {
      {kRenderLights, 1, 1, 0x3, d3d::D3DMCS_COLOR2, d3d::D3DMCS_COLOR2, kUnset, d3d::D3DCMP_ALWAYS},
      {kRenderLights, 0, 1, 0x2, d3d::D3DMCS_COLOR2, d3d::D3DMCS_COLOR2, kUnset, d3d::D3DCMP_ALWAYS},
      {0, 1, 1, 0x0, d3d::D3DMCS_COLOR2, d3d::D3DMCS_COLOR2, kUnset, d3d::D3DCMP_ALWAYS},
      {kRenderMaterial | kRenderAlphaTest, 1, 0, 0x0, d3d::D3DMCS_COLOR1, d3d::D3DMCS_MATERIAL, 1,
       d3d::D3DCMP_GREATEREQUAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The block reads the switches while it is recorded, so they have to be set before the mesh is
    // created.
    Data().light1.enableFlag = c.light1;
    Data().light2.enableFlag = c.light2;
    backend.ClearLog();
    C3DObject* mesh = Quads(kObjectLayoutNormal, c.flags, 1);
    ASSERT_NE(mesh, nullptr);
    uint32_t lights = 0;
    for (uint32_t i = 0; i < backend.CallCount(); ++i) {
      const d3d::LoggedCall& call = backend.CallAt(i);
      // Gathers just the enabling calls; a recorded call that turns a light off adds no bit.
      if (call.kind == CallKind::LightEnable && call.recording && call.args[1] != 0) lights |= 1u << call.args[0];
    }
    EXPECT_EQ(lights, c.lights);
    EXPECT_EQ(Recorded(d3d::D3DRS_DIFFUSEMATERIALSOURCE), std::vector<uint32_t>{c.diffuseSource});
    EXPECT_EQ(Recorded(d3d::D3DRS_EMISSIVEMATERIALSOURCE), std::vector<uint32_t>{c.emissiveSource});
    const std::vector<uint32_t> alphaTest = Recorded(d3d::D3DRS_ALPHATESTENABLE);
    // Three of the cases record nothing for alpha testing, and back() on an empty vector is
    // undefined, hence the check first.
    EXPECT_EQ(alphaTest.empty() ? kUnset : alphaTest.back(), c.alphaTest);
    EXPECT_EQ(Recorded(d3d::D3DRS_ALPHAFUNC).back(), c.alphaFunc);
    EXPECT_EQ(Recorded(d3d::D3DRS_STENCILENABLE), std::vector<uint32_t>{0});
    EXPECT_EQ(backend.FlagCount(), 0u);
    EXPECT_EQ(engine->DeleteObject(mesh), RESULT_OK);
  }
}

TEST_F(ObjectDX81Test, ConstantColourStageModulatesDiffuseByTheColourUnlessATextureSetsItsOwnStates) {
  // The texture counts only if it is assigned and the mesh has the texture flag; otherwise the
  // stage multiplies diffuse by the constant colour. With both, the constant takes the place of
  // diffuse and multiplies the texture. Without the constant flag, texture and diffuse are
  // multiplied.
  struct Case {
    uint32_t flags;
    bool texture;
    uint32_t arg1, arg2;  // stage 0's colour and alpha arguments as drawn
    bool textureStates;
  };
  const uint32_t constant = kRenderStates | kRenderConstantColor;
  const Case cases[] = {
      {constant, false, d3d::D3DTA_DIFFUSE, d3d::D3DTA_TFACTOR, false},
      {constant, true, d3d::D3DTA_DIFFUSE, d3d::D3DTA_TFACTOR, false},
      {constant | kRenderTexture0, false, d3d::D3DTA_DIFFUSE, d3d::D3DTA_TFACTOR, false},
      {constant | kRenderTexture0, true, d3d::D3DTA_TFACTOR, d3d::D3DTA_TEXTURE, true},
      {kRenderStates | kRenderTexture0, true, d3d::D3DTA_TEXTURE, d3d::D3DTA_DIFFUSE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << (c.texture ? " textured" : ""));
    C3DObject* mesh = Quads(kObjectLayoutScreen, c.flags, 1);
    ASSERT_NE(mesh, nullptr);
    // Made in every case, even if not assigned, so that the number of ApplyStates calls can be
    // checked as 0 too.
    StageTexture* texture = Texture();
    if (c.texture) mesh->SetGroupTexture(texture, 0, 0);
    // The state block already exists here, so the new colour reaches the device only if drawing
    // sends it again.
    mesh->SetColor(0x80402010);
    BeginFrame();
    mesh->Render();
    const d3d::DeviceState& state = State();
    EXPECT_EQ(state.stageStates[0][d3d::D3DTSS_COLOROP], d3d::D3DTOP_MODULATE);
    EXPECT_EQ(state.stageStates[0][d3d::D3DTSS_ALPHAOP], d3d::D3DTOP_MODULATE);
    EXPECT_EQ(state.stageStates[0][d3d::D3DTSS_COLORARG1], c.arg1);
    EXPECT_EQ(state.stageStates[0][d3d::D3DTSS_COLORARG2], c.arg2);
    EXPECT_EQ(state.stageStates[0][d3d::D3DTSS_ALPHAARG1], c.arg1);
    EXPECT_EQ(state.stageStates[0][d3d::D3DTSS_ALPHAARG2], c.arg2);
    EXPECT_EQ(state.renderStates[d3d::D3DRS_TEXTUREFACTOR], 0x80402010u) << "the colour set after recording";
    EXPECT_EQ(texture->applied.size(), c.textureStates ? 1u : 0u);
    if (c.textureStates) {
      // The texture gets the mesh's full flags, not just those about textures, and stage 0.
      EXPECT_EQ(texture->applied[0], std::make_pair(c.flags, 0u));
    }
    EXPECT_EQ(backend.FlagCount(), 0u);
    EXPECT_EQ(engine->DeleteObject(mesh), RESULT_OK);
    engine->EndScene();
  }
}

TEST_F(ObjectDX81Test, StageOneReadsTheSecondCoordinateSetOnlyInTheMultiTextureLayout) {
  struct Case {
    uint32_t kind, index;
  };
  const Case cases[] = {{kObjectLayoutMultiTexture, 1}, {kObjectLayoutNormal, 0}, {kObjectLayoutScreen, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    C3DObject* mesh = Quads(c.kind, kRenderStates | kRenderTexture0 | kRenderTexture1, 2);
    ASSERT_NE(mesh, nullptr);
    mesh->SetTexture(Texture(), 0);
    StageTexture* second = Texture();
    // Always the wrong set: 0 for the multi-texture layout and 1 for the others. A mesh that kept
    // the texture's choice would fail in all three cases.
    second->coordinateSet = 1 - c.index;  // whatever the texture chose, the layout decides
    mesh->SetGroupTexture(second, 0, 1);  // group 1 has none
    BeginFrame();
    // Render draws both groups, and the two ways below draw group 0 once more each. That makes
    // four draws, three of them with the second texture.
    mesh->Render();
    mesh->RenderGroup(0);
    mesh->BeginGroup(0);
    mesh->DrawGroupPrimitives(0);
    const std::vector<uint32_t> indices = AtDraws(CallKind::SetTextureStageState, 1, d3d::D3DTSS_TEXCOORDINDEX);
    EXPECT_EQ(indices, (std::vector<uint32_t>{c.index, c.index, c.index, c.index}));
    EXPECT_EQ(second->applied.size(), 3u);
    const std::vector<uint32_t> operations = AtDraws(CallKind::SetTextureStageState, 1, d3d::D3DTSS_COLOROP);
    ASSERT_EQ(operations.size(), 4u);
    // The second draw is Render's group 1. Stage 1 was in use for group 0 just before, so it has
    // to be turned off explicitly.
    EXPECT_EQ(operations[1], d3d::D3DTOP_DISABLE) << "group 1 does not show group 0's second texture";
    EXPECT_EQ(backend.FlagCount(), 0u);
    EXPECT_EQ(engine->DeleteObject(mesh), RESULT_OK);
    engine->EndScene();
  }
}

TEST_F(ObjectDX81Test, ALostDeviceDropsTheStateBlockAndTheResetRecordsANewOneOverTheSameVertices) {
  C3DObject* mesh = Quads(kObjectLayoutNormal, kRenderStates | kRenderDepthTest, 1);
  ASSERT_NE(mesh, nullptr);
  auto* dx = static_cast<C3DObjectDX81*>(mesh);
  // Zero stands for no block. The new number isn't compared with this one, since a number may be
  // used again after its block is deleted.
  const uint32_t before = dx->GetStateBlock();
  ASSERT_NE(before, 0u);
  d3d::IDirect3DVertexBuffer8* buffer = dx->GetDeviceBuffer();
  backend.ClearLog();
  ASSERT_EQ(engine->OnDeviceLost(d3d::D3DERR_DEVICENOTRESET), RESULT_OK);

  // Positions in the log, with -1 for not found. Comparing them gives the order of deletion, reset
  // and new recording, all within the single OnDeviceLost call.
  int deleted = -1, reset = -1, recorded = -1;
  for (uint32_t i = 0; i < backend.CallCount(); ++i) {
    const d3d::LoggedCall& call = backend.CallAt(i);
    if (call.kind == CallKind::DeleteStateBlock && call.args[0] == before) deleted = static_cast<int>(i);
    if (call.kind == CallKind::Reset) reset = static_cast<int>(i);
    if (call.kind == CallKind::EndStateBlock && call.args[0] == dx->GetStateBlock() && recorded < 0) {
      recorded = static_cast<int>(i);
    }
  }
  // Needed beside the next check: a missing deletion would stay at -1, which is less than the
  // reset's position and would pass.
  EXPECT_GE(deleted, 0);
  EXPECT_LT(deleted, reset) << "dropped before the reset";
  EXPECT_GT(recorded, reset) << "recorded again after it";
  EXPECT_NE(dx->GetStateBlock(), 0u);
  EXPECT_EQ(dx->GetDeviceBuffer(), buffer) << "the system-memory buffer survives";

  ASSERT_EQ(mesh->Lock(), RESULT_OK);
  C3DVector3 position{};
  // Vertex 3 is the quad's (1,1) corner, written before the device was lost and not filled in
  // again.
  mesh->GetVertexPosition(&position, 3);
  EXPECT_EQ(position.x, 1.0f);
  EXPECT_EQ(position.y, 1.0f);
  mesh->Unlock(0);
  BeginFrame();
  mesh->Render();
  const d3d::LoggedCall* applied = Last(CallKind::ApplyStateBlock);
  ASSERT_NE(applied, nullptr);
  EXPECT_EQ(applied->args[0], dx->GetStateBlock());
  EXPECT_EQ(Draws().size(), 1u);
  EXPECT_EQ(backend.FlagCount(), 0u);
}

TEST_F(ObjectDX81Test, AMeshHoldsTheDeviceThroughItsTwoBuffersUntilTheyAreGone) {
  // Release returns the count that remains, so a matched pair reads the current count without
  // changing it.
  auto references = [this] {
    Device()->AddRef();
    return Device()->Release();
  };
  const uint32_t alone = references();
  C3DObject* deleted = Quads(kObjectLayoutNormal, kRenderStates, 1);
  ASSERT_NE(deleted, nullptr);
  EXPECT_EQ(references(), alone + 2) << "vertex and index buffer";
  EXPECT_EQ(engine->DeleteObject(deleted), RESULT_OK);
  EXPECT_EQ(references(), alone);

  C3DObject* mesh = Quads(kObjectLayoutScreen, kRenderStates, 1);
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(Quads(kObjectLayoutPointSprite, kRenderStates, 1), nullptr);  // released with the renderer
  d3d::IDirect3DVertexBuffer8* left = static_cast<C3DObjectDX81*>(mesh)->GetDeviceBuffer();
  // An extra reference keeps this buffer alive when the engine releases the mesh, and the buffer
  // in turn keeps the device alive.
  left->AddRef();
  EXPECT_EQ(engine->Release(), RESULT_OK);
  // The engine has let go of its pointer although the device still exists, so the rest of the test
  // works through the buffer alone.
  EXPECT_EQ(engine->GetDevice()->device, nullptr);
  EXPECT_EQ(backend.CountOf(CallKind::DestroyDevice), 0u) << "the buffer left holds the one reference";
  // The last reference to the buffer goes, and with it the buffer's hold on the device, which is
  // destroyed only now.
  EXPECT_EQ(left->Release(), 0u);
  EXPECT_EQ(backend.CountOf(CallKind::DestroyDevice), 1u);
}

}  // namespace
