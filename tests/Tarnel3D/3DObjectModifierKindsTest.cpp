/*
 * Checks the seven kinds of object modifier, which play keys over time: their key values, their
 * interpolation, their saved records and what they write into a mesh. A test hands keys to
 * SetKeyData or loads them from a record, steps the modifier with UpdateTime and reads the result
 * from Apply. Kinds 0 to 4 give Apply's result to the caller, while the vertex kinds 5 and 6 write
 * theirs into the group of a target mesh, which the recording renderer lets the tests inspect. The
 * last fixture reads whole lists of records, seven entries to an element. Modifiers on the stack
 * drop their keys with ReleaseKeys; those from CreateModifier or a record go through
 * ReleaseModifiers.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DModifierList.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectModifierDirectAlpha.h"
#include "Tarnel3D/3DObjectModifierDirectColor.h"
#include "Tarnel3D/3DObjectModifierPosition.h"
#include "Tarnel3D/3DObjectModifierRotation.h"
#include "Tarnel3D/3DObjectModifierScale.h"
#include "Tarnel3D/3DObjectModifierVertexPosition.h"
#include "Tarnel3D/3DObjectModifierVertexTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "3DObjectTestWorld.h"
#include "support/ModelBytes.h"
#include "support/RecordingScript.h"

namespace {

// Steps of length 1 for keys of these durations.
uint32_t StepsFor(const std::vector<float>& durations) {
  // Captures nothing, so it converts to a plain function pointer; the vector reaches it through
  // the context argument.
  auto duration = [](const void* context, uint32_t key) {
    return (*static_cast<const std::vector<float>*>(context))[key];
  };
  return static_cast<uint32_t>(C3DObjectModifier::BuildSteps(duration, &durations,
                                                            static_cast<uint32_t>(durations.size()), 1.0f, nullptr,
                                                            0, 1000));
}

// Keys of a vertex kind on the engine's allocator, as SetKeyData takes them: corner value i of
// triangle t of key k is (100 k + 10 t + i) / divisor.
template <typename Triangle>
ModifierTriangleKey<Triangle>* TriangleKeys(const std::vector<float>& durations, uint32_t triangles, float divisor) {
  using Key = ModifierTriangleKey<Triangle>;
  // The keys and their triangles are not freed here: they pass to the modifier that gets them in
  // SetKeyData. Calloc leaves the fields not set below at zero.
  auto* keys = static_cast<Key*>(MemoryCalloc(durations.size(), sizeof(Key), __FILE__, __LINE__));
  for (uint32_t k = 0; k < durations.size(); ++k) {
    keys[k].duration = durations[k];
    keys[k].triangleCount = triangles;
    keys[k].triangles = static_cast<Triangle*>(MemoryCalloc(triangles, sizeof(Triangle), __FILE__, __LINE__));
    for (uint32_t t = 0; t < triangles; ++t) {
      float* values = keys[k].triangles[t].corners;
      // The bound follows the triangle type: three corners of x, y, z make 9 floats and three of
      // u, v make 6. Value 5 of triangle 1 in key 1 is therefore (100 + 10 + 5) / divisor.
      for (uint32_t i = 0; i < sizeof(Triangle::corners) / sizeof(float); ++i) {
        values[i] = static_cast<float>(k * 100 + t * 10 + i) / divisor;
      }
    }
  }
  return keys;
}

template <typename Modifier>
void Advance(Modifier& modifier, int frames) {
  for (int i = 0; i < frames; ++i) modifier.UpdateTime();
}

// Bytes a modifier's Save writes.
std::string Saved(C3DObjectModifier& modifier) {
  // Room for 65536 bytes; only the part up to the stream's position is returned.
  std::vector<char> buffer(1 << 16);
  CUtilsStream_Memory stream(kStreamWrite, buffer.data(), buffer.size());
  EXPECT_EQ(modifier.Save(&stream), RESULT_OK);
  return std::string(buffer.data(), static_cast<size_t>(stream.Tell()));
}

// A modifier of the kind made from a saved record, the first word read as the record's users do.
C3DObjectModifier* Loaded(CWorldData* world, int32_t kind, const std::string& record) {
  // LoadModifier takes the key count as an argument, so the first word has to be read before the
  // call. The position check then proves that the record was used up exactly, which matters in a
  // list, where the next entry follows at once. The checks are EXPECT because ASSERT cannot be
  // used in a function that returns a value.
  CUtilsStream_Memory stream(kStreamRead, record.data(), record.size());
  uint32_t keyCount = 0;
  EXPECT_TRUE(stream.Read(&keyCount, 4, 1));
  C3DObjectModifier* modifier = nullptr;
  EXPECT_EQ(LoadModifier(&stream, world, kind, keyCount, &modifier), RESULT_OK);
  EXPECT_EQ(stream.Tell(), static_cast<int64_t>(record.size()));
  return modifier;
}

class ModifierKindsTest : public ::testing::Test {
 protected:
  // The frame counts in the tests rely on a factor of 1: with keys of duration 10 and steps of
  // length 1, 14 updates are one whole key and 4 more.
  void SetUp() override { world->timeFactor = 1.0; }

  std::unique_ptr<CWorldData> world = std::make_unique<CWorldData>();
};

TEST_F(ModifierKindsTest, ScaleKeysFromMemoryBecomeRelativeToTheFirst) {
  C3DObjectModifierScale scale(world.get());
  ModifierValueKey keys[] = {{0, 10.0f, 2.0f}, {0, 10.0f, 4.0f}, {0, 10.0f, 1.0f}};
  // Each value is divided by the first, 2, 4, 1 becoming 1, 2, 0.5, and the caller's array is
  // rewritten as well.
  ASSERT_EQ(scale.SetKeyData(nullptr, 0, keys, 3, 30, 1.0f), RESULT_OK);
  EXPECT_EQ(keys[0].value, 1.0f);
  EXPECT_EQ(keys[1].value, 2.0f);
  EXPECT_EQ(keys[2].value, 0.5f);
  EXPECT_EQ(scale.GetKeys()[2].value, 0.5f);
  // Four updates stand at fraction 0.5 of a key of duration 10, here midway between 1 and 2. The
  // other tests use the same point.
  Advance(scale, 4);
  EXPECT_EQ(scale.Apply(), 1.5f);
  // Loaded from a record the values stay as they were written.
  const std::string record = test::ModifierRecordBytes(
      3, 2, 0, 1.0f, {{0, 0.0f}, {1, 0.0f}, {2, 0.0f}},
      test::ModelBytes().F32(10.0f).F32(2.0f).F32(10.0f).F32(4.0f).F32(10.0f).F32(1.0f).str());
  C3DObjectModifier* loaded = Loaded(world.get(), 0, record);
  ASSERT_NE(loaded, nullptr);
  const ModifierValueKey* values = static_cast<C3DObjectModifierScale*>(loaded)->GetKeys();
  EXPECT_EQ(values[0].value, 2.0f);
  EXPECT_EQ(values[1].value, 4.0f);
  EXPECT_EQ(values[2].value, 1.0f);
  ReleaseModifiers(&loaded, 1);
  scale.ReleaseKeys();
}

TEST_F(ModifierKindsTest, PositionKeysBecomeOffsetsAndRotationKeysStay) {
  ModifierVectorKey keys[] = {{0, 10.0f, 5.0f, 0.0f, 0.0f}, {0, 10.0f, 7.0f, 1.0f, 0.0f}};
  C3DObjectModifierPosition position(world.get());
  // The first key is subtracted from all of them: x 5 and 7 become 0 and 2, so midway Apply gives
  // 1.
  ASSERT_EQ(position.SetKeyData(nullptr, 0, keys, 2, 20, 1.0f), RESULT_OK);
  EXPECT_EQ(position.GetKeys()[0].x, 0.0f);
  EXPECT_EQ(position.GetKeys()[1].x, 2.0f);
  EXPECT_EQ(position.GetKeys()[1].y, 1.0f);
  Advance(position, 4);
  C3DVector3 out;
  position.Apply(&out);
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.y, 0.5f);

  ModifierVectorKey angles[] = {{0, 10.0f, 5.0f, 0.0f, 0.0f}, {0, 10.0f, 7.0f, 1.0f, 0.0f}};
  C3DObjectModifierRotation rotation(world.get());
  ASSERT_EQ(rotation.SetKeyData(nullptr, 0, angles, 2, 20, 1.0f), RESULT_OK);
  EXPECT_EQ(angles[0].x, 5.0f);
  Advance(rotation, 4);
  rotation.Apply(&out);
  // Midway between the unchanged angles 5 and 7; offsets would have given 1.
  EXPECT_EQ(out.x, 6.0f);
  EXPECT_EQ(out.y, 0.5f);
  position.ReleaseKeys();
  rotation.ReleaseKeys();
}

TEST_F(ModifierKindsTest, ColourAndAlphaInterpolatePerChannelAndTruncate) {
  ModifierColorKey colours[] = {{0, 10.0f, 0xFF000000u}, {0, 10.0f, 0xFF0000FFu}};
  C3DObjectModifierDirectColor colour(world.get());
  ASSERT_EQ(colour.SetKeyData(nullptr, 0, colours, 2, 20, 1.0f), RESULT_OK);
  Advance(colour, 4);
  // Blue runs from 0 to 255 and is 127.5 midway, cut to 127 or 0x7F. The alpha byte is 0xFF in
  // both keys and stays.
  EXPECT_EQ(colour.Apply(), 0xFF00007Fu);

  ModifierValueKey alphas[] = {{0, 10.0f, 1.0f}, {0, 10.0f, 0.0f}};
  C3DObjectModifierDirectAlpha alpha(world.get());
  ASSERT_EQ(alpha.SetKeyData(nullptr, 0, alphas, 2, 20, 1.0f), RESULT_OK);
  Advance(alpha, 4);
  EXPECT_EQ(alpha.Apply(), 127);

  // Values no colour can hold saturate instead of converting out of range.
  ModifierValueKey wild[] = {{0, 10.0f, 1e30f}, {0, 10.0f, -1e30f}};
  C3DObjectModifierDirectAlpha extreme(world.get());
  ASSERT_EQ(extreme.SetKeyData(nullptr, 0, wild, 2, 20, 1.0f), RESULT_OK);
  // The limit is that of the integer, not 255. No update has run, so the first key's 1e30 is what
  // gets converted.
  EXPECT_EQ(extreme.Apply(), INT32_MAX);
  colour.ReleaseKeys();
  alpha.ReleaseKeys();
  extreme.ReleaseKeys();
}

TEST_F(ModifierKindsTest, TheLastKeyInterpolatesTowardsTheFirst) {
  ModifierValueKey keys[] = {{0, 10.0f, 1.0f}, {0, 10.0f, 3.0f}};
  C3DObjectModifierScale scale(world.get());
  ASSERT_EQ(scale.SetKeyData(nullptr, 0, keys, 2, 20, 1.0f), RESULT_OK);
  // Past key 0 and midway through key 1, which has no successor and so blends back to key 0:
  // between 3 and 1 that is 2.
  Advance(scale, 14);
  EXPECT_EQ(scale.Apply(), 2.0f);
  EXPECT_EQ(scale.GetCurrentKey(), 1u);

  ModifierColorKey colours[] = {{0, 10.0f, 0x00000000u}, {0, 10.0f, 0xFFFFFFFFu}};
  C3DObjectModifierDirectColor colour(world.get());
  ASSERT_EQ(colour.SetKeyData(nullptr, 0, colours, 2, 20, 1.0f), RESULT_OK);
  Advance(colour, 14);
  EXPECT_EQ(colour.Apply(), 0x7F7F7F7Fu);
  scale.ReleaseKeys();
  colour.ReleaseKeys();
}

// A modifier of each kind from memory, for the record round trip.
C3DObjectModifier* FromMemory(CWorldData* world, int32_t kind) {
  // The arrays for kinds 0 to 4 end with their case block, yet the modifier is used after this
  // function returns, so it must not depend on them after SetKeyData. The vertex kinds get
  // allocated keys instead, which the modifier takes over.
  C3DObjectModifier* modifier = CreateModifier(kind, world);
  const std::vector<float> durations = {2.5f, 1.0f, 3.0f};
  const uint32_t steps = StepsFor(durations);
  TResult result = RESULT_FAILED;
  switch (kind) {
    case 0:
    case 3: {
      ModifierValueKey keys[] = {{0, 2.5f, 2.0f}, {0, 1.0f, 0.25f}, {0, 3.0f, 0.75f}};
      result = modifier->SetKeyData(nullptr, 4, keys, 3, steps, 1.0f);
      break;
    }
    case 1:
    case 2: {
      ModifierVectorKey keys[] = {{0, 2.5f, 1, 2, 3}, {0, 1.0f, 4, 5, 6}, {0, 3.0f, -7, 8, 9}};
      result = modifier->SetKeyData(nullptr, 4, keys, 3, steps, 1.0f);
      break;
    }
    case 4: {
      ModifierColorKey keys[] = {{0, 2.5f, 0x12345678u}, {0, 1.0f, 0xFFFFFFFFu}, {0, 3.0f, 0x80808080u}};
      result = modifier->SetKeyData(nullptr, 4, keys, 3, steps, 1.0f);
      break;
    }
    case 5:
      // Divided by 8, the corner values are exact in a float, so they can be compared without a
      // tolerance.
      result = modifier->SetKeyData(nullptr, 4, TriangleKeys<ModifierPositionTriangle>(durations, 2, 8.0f), 3,
                                    steps, 1.0f);
      break;
    default:
      result = modifier->SetKeyData(nullptr, 4, TriangleKeys<ModifierUVTriangle>(durations, 2, 8.0f), 3, steps, 1.0f);
      break;
  }
  EXPECT_EQ(result, RESULT_OK) << kind;
  return modifier;
}

TEST_F(ModifierKindsTest, SaveLoadSaveGivesTheSameBytesForEveryKind) {
  // Kinds are numbered from 0 without gaps, so a new kind joins this round trip by itself, but
  // FromMemory needs a case for it: its default branch builds UV keys.
  for (int32_t kind = 0; kind < static_cast<int32_t>(kModifierKindCount); ++kind) {
    C3DObjectModifier* original = FromMemory(world.get(), kind);
    const std::string first = Saved(*original);
    C3DObjectModifier* copy = Loaded(world.get(), kind, first);
    ASSERT_NE(copy, nullptr) << kind;
    // Byte equality also covers the steps and the fields that have no getter checked here.
    EXPECT_EQ(Saved(*copy), first) << kind;
    EXPECT_EQ(copy->GetGroup(), 4);
    EXPECT_EQ(copy->GetKeyDuration(2), 3.0f);
    ReleaseModifiers(&original, 1);
    ReleaseModifiers(&copy, 1);
  }
}

TEST_F(ModifierKindsTest, VertexKeysWithFewerTrianglesThanTheFirstAreNotSaved) {
  C3DObjectModifier* modifier = FromMemory(world.get(), 6);
  auto* keys = const_cast<ModifierUVKey*>(static_cast<C3DObjectModifierVertexTexture*>(modifier)->GetKeys());
  // The first key has 2 triangles, so key 1 now falls short of it.
  keys[1].triangleCount = 1;
  char buffer[256];
  CUtilsStream_Memory stream(kStreamWrite, buffer, sizeof(buffer));
  EXPECT_EQ(modifier->Save(&stream), RESULT_FAILED);
  // The counts are checked before the first byte is written, so a refused modifier leaves no
  // partial record in the stream.
  EXPECT_EQ(stream.Tell(), 0);
  // The count is put back to what was allocated before the keys are released.
  keys[1].triangleCount = 2;
  ReleaseModifiers(&modifier, 1);
}

TEST_F(ModifierKindsTest, UVBoundsCoverEveryCornerAndStartAtTheLimits) {
  C3DObjectModifierVertexTexture empty(world.get());
  C3DVector2 minimum, maximum;
  empty.GetUVBounds(&minimum, &maximum);
  EXPECT_EQ(minimum.x, FLT_MAX);
  EXPECT_EQ(minimum.y, FLT_MAX);
  EXPECT_EQ(maximum.x, FLT_MIN);
  EXPECT_EQ(maximum.y, FLT_MIN);

  C3DObjectModifier* modifier = FromMemory(world.get(), 6);
  auto* texture = static_cast<C3DObjectModifierVertexTexture*>(modifier);
  texture->GetUVBounds(&minimum, &maximum);
  EXPECT_EQ(minimum.x, 0.0f);
  EXPECT_EQ(minimum.y, 1.0f / 8.0f);
  // The largest u is value 4 of triangle 1 in key 2, 200 + 10 + 4, and the largest v is value 5
  // beside it. The smallest v is value 1 of the very first triangle.
  EXPECT_EQ(maximum.x, 214.0f / 8.0f);
  EXPECT_EQ(maximum.y, 215.0f / 8.0f);
  texture->GetKeyUVBounds(1, &minimum, &maximum);
  EXPECT_EQ(minimum.x, 100.0f / 8.0f);
  EXPECT_EQ(maximum.y, 115.0f / 8.0f);
  // Keys run from 0 to 2, so key 3 does not exist and the bounds stay at their starting limits.
  texture->GetKeyUVBounds(3, &minimum, &maximum);
  EXPECT_EQ(minimum.x, FLT_MAX);
  ReleaseModifiers(&modifier, 1);
}

// A mesh of the recording renderer with two groups: group 0 two triangles over vertices 0-5,
// group 1 one triangle over vertices 6-8.
class VertexModifierTest : public test::MeshTest {
 protected:
  void SetUp() override {
    MeshTest::SetUp();
    Data().timeFactor = 1.0;
    mesh = BuildMesh(std::vector<C3DVector3>(9, C3DVector3(0.0f, 0.0f, 0.0f)),
                     {test::GroupSpec{{0, 1, 2, 3, 4, 5}, kPrimitiveTriangleList, 0, 6},
                      test::GroupSpec{{0, 1, 2}, kPrimitiveTriangleList, 6, 3}});
    // Drops the calls made while building the mesh, so that Locks counts only what the test
    // causes.
    test::TakeCalls();
  }
  void TearDown() override {
    // The modifier has the mesh as its target, so it goes before the base class tears down.
    ReleaseModifiers(&modifier, 1);
    MeshTest::TearDown();
  }

  // Two keys of duration 10 and the triangle count given.
  void MakeModifier(int32_t kind, int32_t group, uint32_t triangles) {
    modifier = CreateModifier(kind, &Data());
    void* keys = kind == 5 ? static_cast<void*>(TriangleKeys<ModifierPositionTriangle>({10.0f, 10.0f}, triangles, 1.0f))
                           : static_cast<void*>(TriangleKeys<ModifierUVTriangle>({10.0f, 10.0f}, triangles, 1.0f));
    ASSERT_EQ(modifier->SetKeyData(mesh, group, keys, 2, 20, 1.0f), RESULT_OK);
  }

  // Apply differs in signature between the kinds, so it is reached through the concrete type;
  // kind5 asks the object itself which one it is.
  TResult Apply() {
    return kind5() ? static_cast<C3DObjectModifierVertexPosition*>(modifier)->Apply()
                   : static_cast<C3DObjectModifierVertexTexture*>(modifier)->Apply();
  }
  bool kind5() const { return dynamic_cast<C3DObjectModifierVertexPosition*>(modifier) != nullptr; }

  // Locks since the last call; every one met its Unlock.
  int Locks() {
    ExpectBalanced(mesh);
    int locks = 0;
    // Taking the calls empties the record, so a second Locks starts again from zero.
    for (const std::string& call : test::TakeCalls()) locks += call == "Object.Lock";
    return locks;
  }

  test::RecordingObject* mesh = nullptr;
  C3DObjectModifier* modifier = nullptr;
};

TEST_F(VertexModifierTest, TextureKindWritesItsCornersOnceWhileTheFractionStaysZero) {
  MakeModifier(6, 0, 2);
  // No update runs in this test, so the fraction stays zero and the second Apply finds its corners
  // already written and does not lock.
  modifier->SetMode(kModifierFrozen);
  EXPECT_EQ(Apply(), RESULT_OK);
  EXPECT_EQ(Apply(), RESULT_OK);
  EXPECT_EQ(Locks(), 1);
  mesh->Lock();
  for (uint32_t vertex = 0; vertex < 6; ++vertex) {
    C3DVector2 uv;
    mesh->GetVertexUV(&uv, vertex);
    const uint32_t t = vertex / 3;
    const uint32_t k = vertex % 3;
    // Corner k of triangle t holds values 2k and 2k + 1 of key 0: vertex 4 is corner 1 of triangle
    // 1 and gets (12, 13).
    EXPECT_EQ(uv.x, static_cast<float>(t * 10 + 2 * k)) << vertex;
    EXPECT_EQ(uv.y, static_cast<float>(t * 10 + 2 * k + 1)) << vertex;
  }
  mesh->Unlock(0);
  // The lock taken for reading above must not count in the next check.
  test::TakeCalls();
  // SetMode clears the applied flag: the corners are written once more.
  modifier->SetMode(kModifierFrozen);
  Apply();
  EXPECT_EQ(Locks(), 1);
}

TEST_F(VertexModifierTest, PositionKindInterpolatesTowardsTheNextKey) {
  MakeModifier(5, 1, 1);
  Advance(*modifier, 4);
  EXPECT_EQ(Apply(), RESULT_OK);
  EXPECT_EQ(Locks(), 1);
  // Group 1 starts at vertex 6, so vertex 7 is its corner 1, with values 3, 4, 5 in key 0 and 103,
  // 104, 105 in key 1. Midway x is 53 and z is 55.
  EXPECT_EQ(Position(mesh, 7).x, 3.0f + 0.5f * 100.0f);
  EXPECT_EQ(Position(mesh, 7).z, 5.0f + 0.5f * 100.0f);
  // Vertex 0 belongs to group 0 and is left alone.
  EXPECT_EQ(Position(mesh, 0).x, 0.0f);
}

TEST_F(VertexModifierTest, RewrittenKeysAreWhatTheModifiersPlay) {
  // A vertex kind: the second key's corners moved through the writable keys.
  MakeModifier(5, 1, 1);
  auto* vertex = static_cast<C3DObjectModifierVertexPosition*>(modifier);
  ASSERT_EQ(static_cast<const void*>(vertex->GetWritableKeys()), static_cast<const void*>(vertex->GetKeys()));
  // Value 3 is the x of corner 1. With 103 replaced by 203 the way from key 0 is 200, and midway
  // gives 103.
  vertex->GetWritableKeys()[1].triangles[0].corners[3] = 203.0f;
  Advance(*modifier, 4);
  EXPECT_EQ(Apply(), RESULT_OK);
  EXPECT_EQ(Position(mesh, 7).x, 3.0f + 0.5f * 200.0f);

  // A keyed kind: a vector key rewritten after SetKeyData.
  ModifierVectorKey keys[] = {{0, 10.0f, 0.0f, 0.0f, 0.0f}, {0, 10.0f, 2.0f, 0.0f, 0.0f}};
  C3DObjectModifierPosition position(&Data());
  ASSERT_EQ(position.SetKeyData(nullptr, 0, keys, 2, 20, 1.0f), RESULT_OK);
  // SetKeyData has already made the keys offsets, so 8 is taken as an offset too and midway from 0
  // gives 4.
  position.GetWritableKeys()[1].x = 8.0f;
  Advance(position, 4);
  C3DVector3 out;
  position.Apply(&out);
  EXPECT_EQ(out.x, 4.0f);
  position.ReleaseKeys();
}

TEST_F(VertexModifierTest, GroupsOrTrianglesTheMeshDoesNotHaveAreNotWritten) {
  struct Case {
    int32_t kind;
    int32_t group;
    uint32_t triangles;
  };
  // In turn: a group past the last, a negative group, two triangles for a group of one, and three
  // for a group of two. Each is refused before the mesh is locked.
  for (const Case& c : {Case{6, 2, 1}, Case{6, -1, 1}, Case{5, 1, 2}, Case{6, 0, 3}}) {
    MakeModifier(c.kind, c.group, c.triangles);
    EXPECT_EQ(Apply(), RESULT_FAILED);
    EXPECT_EQ(Locks(), 0);
    // TearDown releases the same slot again after the loop, so this relies on ReleaseModifiers
    // leaving it empty and accepting an empty slot.
    ReleaseModifiers(&modifier, 1);
  }
}

TEST_F(VertexModifierTest, CornersWhoseVerticesLieOutsideTheMeshAreSkipped) {
  mesh->Lock();
  // Group 0 uses indices 0 to 5, so index 7 is the middle corner of group 1. With base vertex 6 it
  // now points to vertex 506 of a mesh that has 9.
  mesh->SetIndex(7, 500);
  mesh->Unlock(0);
  MakeModifier(6, 1, 1);
  modifier->SetMode(kModifierFrozen);
  // One bad corner does not fail the call: corners 0 and 2 still reach vertices 6 and 8, with v =
  // 1 and u = 4.
  EXPECT_EQ(Apply(), RESULT_OK);
  mesh->Lock();
  C3DVector2 uv;
  mesh->GetVertexUV(&uv, 6);
  EXPECT_EQ(uv.y, 1.0f);
  mesh->GetVertexUV(&uv, 8);
  EXPECT_EQ(uv.x, 4.0f);
  mesh->Unlock(0);
}

class ModifierListTest : public ::testing::Test {
 protected:
  // Two keys of duration and value, with one step for each key. The record's first word is its key
  // count.
  std::string ScaleRecord() {
    return test::ModifierRecordBytes(2, 2, 0, 1.0f, {{0, 0.0f}, {1, 0.0f}},
                                     test::ModelBytes().F32(1.0f).F32(2.0f).F32(1.0f).F32(3.0f).str());
  }
  std::string ColourRecord() {
    return test::ModifierRecordBytes(1, 2, 0, 1.0f, {{0, 0.0f}}, test::ModelBytes().F32(1.0f).U32(0xFF00FF00u).str());
  }
  // The count passed in is the one the caller expects; the list carries its own in its first word
  // and the two have to agree.
  TResult Read(const std::string& bytes, uint32_t elements) {
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    return ReadModifierList(&stream, world.get(), elements, target, table);
  }

  std::unique_ptr<CWorldData> world = std::make_unique<CWorldData>();
  // Only the pointer is handed on: it stands for the screen's model.
  int targetStandIn = 0;
  C3DObject* target = reinterpret_cast<C3DObject*>(&targetStandIn);
  // Room for two elements of seven entries; entry k of element e is at 7e + k.
  C3DObjectModifier* table[14] = {};
};

TEST_F(ModifierListTest, SevenEntriesPerElementMakeModifiersOfTheirKinds) {
  test::ModelBytes bytes;
  // A zero in place of a key count means no modifier for that entry. The scale record is entry 0
  // and the colour record entry 4, since the position within the element is the kind.
  bytes.U32(2).Raw(ScaleRecord()).U32(0).U32(0).U32(0).Raw(ColourRecord()).U32(0).U32(0);
  bytes.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  ASSERT_EQ(Read(bytes.str(), 2), RESULT_OK);
  ASSERT_NE(dynamic_cast<C3DObjectModifierScale*>(table[0]), nullptr);
  ASSERT_NE(dynamic_cast<C3DObjectModifierDirectColor*>(table[4]), nullptr);
  EXPECT_EQ(table[0]->GetTarget(), target);
  for (int i : {1, 2, 3, 5, 6, 7, 13}) EXPECT_EQ(table[i], nullptr) << i;
  ReleaseModifiers(table, 14);
}

TEST_F(ModifierListTest, AWrongCountOrABrokenRecordLeavesNothing) {
  test::ModelBytes good;
  good.U32(1).Raw(ScaleRecord()).U32(0).U32(0).U32(0).Raw(ColourRecord()).U32(0).U32(0);
  // The list states one element while two are asked for.
  EXPECT_EQ(Read(good.str(), 2), RESULT_FAILED);
  const std::string& whole = good.str();
  // Tries each proper prefix, from no bytes to one short of the end. Cuts after the scale record
  // matter most: that modifier already exists when the rest fails, and it has to be released and
  // its slot cleared.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    EXPECT_EQ(Read(whole.substr(0, cut), 1), RESULT_FAILED) << cut;
    for (C3DObjectModifier* entry : table) EXPECT_EQ(entry, nullptr);
  }
  EXPECT_EQ(Read(whole, 1), RESULT_OK);
  // One element fills only the first seven slots.
  ReleaseModifiers(table, 7);
}

}  // namespace
