// Meshes filled from raw models and saved into them, the loaders over them, and the terrain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "3DObjectTestWorld.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DTexture.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsRandom.h"
#include "support/ModelBytes.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

constexpr uint32_t kTextured = kRenderTexture0;

// A raw model of two triangle groups over four vertices: group 0 draws vertices 0-2, group 1
// vertices 1-3 (base vertex 1); group 1 is drawn first.
class RawModel {
 public:
  // Every vertex gets values that depend on its number, so a mix-up of vertices or channels shows:
  // vertex 3 has x = 3, specular 0x13 and u = 0.75.
  explicit RawModel(CWorldData* world) : raw(world) {
    EXPECT_EQ(raw.Allocate(2, 4, 6), RESULT_OK);
    RawModelData* d = raw.GetData();
    const uint32_t indices[6] = {0, 1, 2, 0, 1, 2};
    for (uint32_t i = 0; i < 6; ++i) d->indices[i] = indices[i];
    for (uint32_t v = 0; v < 4; ++v) {
      d->positions[v] = C3DVector3(static_cast<float>(v), static_cast<float>(v % 2), 0.5f);
      d->normals[v] = C3DVector3(0.0f, 0.0f, 1.0f);
      d->diffuse[v] = 0xFF000000 | v;
      d->specular[v] = 0x10 + v;
      d->texCoords[v] = C3DVector2{0.25f * static_cast<float>(v), 0.5f};
    }
    // The id in a record names the group to be drawn at that position in the table: position 0
    // draws record 1 and position 1 draws record 0. Both records use the indices 0, 1, 2, and the
    // base vertex 1 moves the second one to vertices 1 to 3.
    d->groups[0] = DrawGroup{1, 7, 0, 3, 0, 3, 1, kPrimitiveTriangleList, kCullClockwise};
    d->groups[1] = DrawGroup{0, 8, 1, 3, 3, 3, 1, kPrimitiveTriangleList, kCullNone};
    d->materials[1].power = 3.5f;
  }
  ~RawModel() { raw.Free(); }

  // Gives one group a texture name; groups without a call keep the name they got from Allocate.
  // The test names are short, so strncpy ends them with a zero and pads the rest.
  void Texture(uint32_t group, const char* name, uint32_t flags = kTextureShareable, uint32_t key = 9) {
    RawModelData* d = raw.GetData();
    std::strncpy(d->textureNames[group].text, name, kRawNameBytes - 1);
    d->textureFlags[group] = flags;
    d->textureKeys[group] = key;
  }

  C3DObjectRaw raw;
};

class ObjectLoadTest : public test::MeshTest {
 protected:
  // Loads the model into a new mesh and checks the result code and the balance, for failures as
  // well. The mesh is returned in either case, because a load that reports a missing texture still
  // leaves a usable mesh.
  test::RecordingObject* Load(RawModel& model, uint32_t renderFlags, const char16_t* folder, TResult expected,
                              EmbeddedLookup embedded = nullptr, PackerLookup archive = nullptr) {
    test::RecordingObject* mesh = NewMesh(kObjectLayoutNormal, renderFlags);
    EXPECT_EQ(mesh->LoadFromRaw(&model.raw, embedded, archive, folder), expected);
    ExpectBalanced(mesh);
    return mesh;
  }
  std::u16string Error() { return Data().lastError; }
};

TEST_F(ObjectLoadTest, LoadFromRawCopiesIndicesVerticesGroupsAndMaterials) {
  RawModel model(&Data());
  test::RecordingObject* mesh = Load(model, 0, nullptr, RESULT_OK);
  EXPECT_EQ(mesh->GetVertexCount(), 4u);
  // The indices stay relative to their group; the base vertex is not added to them.
  EXPECT_EQ(Indices(mesh, 6), (std::vector<uint32_t>{0, 1, 2, 0, 1, 2}));
  mesh->Lock();
  C3DVector3 p, n;
  uint32_t diffuse = 0, specular = 0;
  C3DVector2 uv;
  mesh->GetVertex(3, &p, &diffuse, &uv, &n, &specular);
  // Unlocked with 0, without a commit, so the count of BuildRenderStates at the end sees only the
  // one from the load.
  mesh->Unlock(0);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(n.z, 1.0f);
  EXPECT_EQ(diffuse, 0xFF000003u);
  EXPECT_EQ(specular, 0x13u);
  EXPECT_EQ(uv.x, 0.75f);
  const DrawGroup second = Group(mesh, 1);
  EXPECT_EQ(second.baseVertex, 1u);
  EXPECT_EQ(second.firstIndex, 3u);
  EXPECT_EQ(second.id, 0);
  // The model gave this record the material id 8, but the load leaves it at 0.
  EXPECT_EQ(mesh->GetIndexObject()->GetGroup(1)->materialId, 0);  // not copied
  EXPECT_EQ(Group(mesh, 0).cullMode, kCullClockwise);
  EXPECT_EQ(mesh->GetMaterial(1)->power, 3.5f);
  EXPECT_EQ(mesh->GetMaterial(0)->power, 20.0f);
  EXPECT_EQ(test::CallsStartingWith("Object.BuildRenderStates").size(), 1u);  // Unlock with commit
}

TEST_F(ObjectLoadTest, TheRenderFlagsOverrideTheModelsCullModes) {
  struct Case {
    uint32_t renderFlags;
    int32_t cull;
  };
  // Where two flags are set, no culling wins over clockwise, and so does counter-clockwise. The
  // model has clockwise for group 0 and none for group 1, so equal modes in both can come only
  // from the flags.
  for (const Case& c : {Case{kRenderCullNone | kRenderCullClockwise, kCullNone},
                        Case{kRenderCullCounterClockwise | kRenderCullClockwise, kCullCounterClockwise},
                        Case{kRenderCullClockwise, kCullClockwise}}) {
    RawModel model(&Data());
    test::RecordingObject* mesh = Load(model, c.renderFlags, nullptr, RESULT_OK);
    EXPECT_EQ(Group(mesh, 0).cullMode, c.cull);
    EXPECT_EQ(Group(mesh, 1).cullMode, c.cull);
  }
}

TEST_F(ObjectLoadTest, TexturesLoadOnlyForTexturedMeshesIntoTheGroupsOwnNumber) {
  RawModel model(&Data());
  model.Texture(0, "stone.png", kTextureShareable, 12);
  // Without a texture flag the name is not looked up at all: no texture enters the renderer's
  // list, and the load still succeeds.
  test::RecordingObject* plain = Load(model, 0, u"textures/", RESULT_OK);
  EXPECT_EQ(plain->GetGroupTexture(0, 0), nullptr);
  EXPECT_EQ(renderer->m_plistTextures.GetCount(), 0u);
  test::RecordingObject* textured = Load(model, kRenderTexture1, u"textures/", RESULT_OK);
  C3DTexture* stone = textured->GetGroupTexture(0, 0);  // group 0, though position 0 draws group 1
  ASSERT_NE(stone, nullptr);
  EXPECT_EQ(textured->GetGroupTexture(1, 0), nullptr);
  EXPECT_EQ(textured->GetGroupTexture(0, 1), nullptr);
  EXPECT_EQ(std::u16string(stone->GetName()), u"stone.png");
  EXPECT_EQ(stone->GetKey(), 12u);
  EXPECT_EQ(stone->GetFlags(), kTextureShareable);
  // Loading again gives back the old groups' texture before taking it anew.
  ASSERT_EQ(textured->LoadFromRaw(&model.raw, nullptr, nullptr, u"textures/"), RESULT_OK);
  // One list entry and a count of 1 after two loads: if the old reference were not given back, the
  // count would be 2.
  EXPECT_EQ(renderer->m_plistTextures.GetCount(), 1u);
  EXPECT_EQ(textured->GetGroupTexture(0, 0)->GetRefCount(), 1);
}

TEST_F(ObjectLoadTest, NamesThatLeaveTheTextureFolderCountAsMissing) {
  // The names climb out by a parent step, start at the root, carry a drive letter, or go down one
  // folder and up two.
  for (const char* name : {"../secret.png", "/etc/passwd", "c:boot.png", "a/../../b.png"}) {
    SCOPED_TRACE(name);
    RawModel model(&Data());
    model.Texture(1, name);
    // Empties the call log, so that the count below covers this round only.
    test::TakeCalls();
    test::RecordingObject* mesh = Load(model, kTextured, u"textures/", RESULT_MODEL_TEXTURE_FAILED);
    EXPECT_EQ(mesh->GetGroupTexture(1, 0), nullptr);
    // The name is refused before the loader is asked, so no file outside the folder is opened; the
    // error text still shows folder and name joined.
    EXPECT_EQ(test::CountCalls("Texture.Load"), 0u);
    EXPECT_EQ(Error(), u"Missing file: textures/" + test::ToUtf16(name));
  }
}

TEST_F(ObjectLoadTest, ACacheFailureIsAMissingTextureToo) {
  RawModel model(&Data());
  model.Texture(0, "broken.png");
  // The name itself is fine here; the scripted loader fails instead, and the caller gets the same
  // result code and text as for a missing file.
  test::Script().textureLoad = RESULT_FAILED;
  test::RecordingObject* mesh = Load(model, kTextured, u"t/", RESULT_MODEL_TEXTURE_FAILED);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0), nullptr);
  EXPECT_EQ(Error(), u"Missing file: t/broken.png");
}

// Lookups for the two other texture sources: each knows one name.
TResult EmbeddedFind(const char16_t* name, EmbeddedData* result) {
  // Static because the result carries only a pointer to these bytes, which must stay valid after
  // the function returns.
  static const uint8_t bytes[4] = {1, 2, 3, 4};
  if (std::u16string(name) != u"inside.png") return RESULT_FAILED;
  result->data = bytes;
  result->size = sizeof(bytes);
  return RESULT_OK;
}

TResult ArchiveFind(const char16_t* name, PackerEntry* entry) {
  if (std::u16string(name) != u"packed.png") return RESULT_FAILED;
  // Limited to one unit less than the field holds. The copy adds no terminator, so the name ends
  // where the entry already holds a zero.
  std::u16string(name).copy(entry->entryName, kPackerNameUnits - 1);
  entry->entrySize = 4;
  return RESULT_OK;
}

TEST_F(ObjectLoadTest, AMissingTextureLeavesItsGroupBareAndTheModelComplete) {
  RawModel model(&Data());
  model.Texture(0, "gone.png");
  model.Texture(1, "inside.png");
  // Cleared first, so that the code found after the load must come from the load.
  Data().lastResult = RESULT_OK;
  test::RecordingObject* mesh = Load(model, kTextured, nullptr, RESULT_MODEL_TEXTURE_FAILED, EmbeddedFind);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0), nullptr);
  // Group 0 failed before this one was tried, so a missing texture does not stop the loop over the
  // groups.
  EXPECT_NE(mesh->GetGroupTexture(1, 0), nullptr);
  EXPECT_EQ(Data().lastResult, RESULT_MODEL_TEXTURE_FAILED);
  EXPECT_EQ(Error(), u"Missing file: gone.png");
  EXPECT_EQ(mesh->GetVertexCount(), 4u);
  EXPECT_EQ(Group(mesh, 1).indexCount, 3u);
}

TEST_F(ObjectLoadTest, TheFirstTextureSourceGivenIsTheOnlyOneUsed) {
  RawModel model(&Data());
  model.Texture(0, "inside.png");
  model.Texture(1, "packed.png");
  // Embedded before archive: the archive name is missing from the embedded data.
  test::RecordingObject* embedded = Load(model, kTextured, nullptr, RESULT_MODEL_TEXTURE_FAILED, EmbeddedFind,
                                         ArchiveFind);
  // The sources are not tried in turn: with embedded data given, packed.png is reported missing
  // although the archive has it.
  EXPECT_NE(embedded->GetGroupTexture(0, 0), nullptr);
  EXPECT_EQ(embedded->GetGroupTexture(1, 0), nullptr);
  EXPECT_EQ(Error(), u"Missing file: packed.png");
  // With the archive alone the outcome is reversed: packed.png is found and inside.png is missing.
  test::RecordingObject* packed = Load(model, kTextured, nullptr, RESULT_MODEL_TEXTURE_FAILED, nullptr, ArchiveFind);
  EXPECT_EQ(packed->GetGroupTexture(0, 0), nullptr);
  ASSERT_NE(packed->GetGroupTexture(1, 0), nullptr);
  EXPECT_EQ(std::u16string(packed->GetGroupTexture(1, 0)->GetName()), u"packed.png");
  EXPECT_EQ(Error(), u"Missing file: inside.png");
  // No source at all: a failure without a log or an error text, and still a whole mesh.
  Data().lastError[0] = 0;
  // The stored result and the error text are both reset, so that the checks below can prove that
  // this failure writes neither.
  Data().lastResult = RESULT_OK;
  test::RecordingObject* none = Load(model, kTextured, nullptr, RESULT_FAILED);
  EXPECT_EQ(none->GetGroupCount(), 2u);
  EXPECT_EQ(Data().lastResult, RESULT_OK);
  EXPECT_EQ(Error(), u"");
}

TEST_F(ObjectLoadTest, SaveToRawTakesEverythingBackAndUnlocksWhatItLocked) {
  RawModel model(&Data());
  model.Texture(1, "wall.png", kTextureShareable, 4);
  test::RecordingObject* mesh = Load(model, kTextured, u"", RESULT_OK);
  // Loading does not copy the material id, so it is set by hand to show that saving does.
  mesh->GetIndexObject()->GetGroup(1)->materialId = 5;
  C3DObjectRaw saved(&Data());
  // Saving allocates the raw model itself; the caller frees it, as is done below before it is used
  // again.
  ASSERT_EQ(mesh->SaveToRaw(&saved, 0), RESULT_OK);
  const RawModelData* d = saved.GetData();
  EXPECT_EQ(d->groupCount, 2u);
  EXPECT_EQ(d->vertexCount, 4u);
  EXPECT_EQ(d->indexCount, 6u);
  EXPECT_EQ(d->indexSizeCode, kIndexSize16);
  EXPECT_EQ(d->indices[4], 1u);
  EXPECT_EQ(d->positions[3].x, 3.0f);
  EXPECT_EQ(d->specular[2], 0x12u);
  EXPECT_EQ(d->texCoords[1].x, 0.25f);
  EXPECT_EQ(d->groups[1].materialId, 5);  // all nine words
  EXPECT_EQ(d->groups[0].id, 1);
  EXPECT_EQ(d->materials[1].power, 3.5f);
  EXPECT_STREQ(d->textureNames[1].text, "wall.png");
  EXPECT_EQ(d->textureFlags[1], kTextureShareable);
  EXPECT_EQ(d->textureKeys[1], 4u);
  EXPECT_EQ(d->textureNames[0].text[0], 0);
  saved.Free();
  ExpectBalanced(mesh);

  // With the first allocation failing, the save must still release its locks, and the raw model
  // must accept a Free although it was never filled.
  MemoryFailNthAllocation(1);
  EXPECT_EQ(mesh->SaveToRaw(&saved, 0), RESULT_FAILED);
  MemoryFailNthAllocation(0);
  saved.Free();
  ExpectBalanced(mesh);
}

TEST_F(ObjectLoadTest, FilesRoundTripAndTheMeshIsNamedAfterThePathInTheDataFolder) {
  test::TempFolder folder;
  const std::u16string path = test::ToUtf16(folder.File("mesh.3dx"));
  RawModel model(&Data());
  test::RecordingObject* original = Load(model, 0, nullptr, RESULT_OK);
  ASSERT_EQ(original->SaveToFile(path.c_str(), kModelVertexFields | kModelMaterials), RESULT_OK);

  test::RecordingObject* mesh = NewMesh();
  // With a data path length of -1 the mesh is named after the last part of the path, here
  // mesh.3dx.
  ASSERT_EQ(mesh->LoadFromFile(path.c_str(), nullptr), RESULT_OK);  // data-path length -1
  EXPECT_EQ(std::u16string(mesh->GetName()), u"mesh.3dx");
  EXPECT_EQ(Indices(mesh, 6), Indices(original, 6));
  EXPECT_EQ(Position(mesh, 3).x, 3.0f);
  EXPECT_EQ(Group(mesh, 1).baseVertex, 1u);
  // A length of 0 or more is the number of units cut from the front of the path, so the folder
  // part after the first 10 stays in the name.
  Data().dataPathLength = 10;
  ASSERT_EQ(mesh->LoadFromFileEx(path.c_str(), nullptr, nullptr, nullptr), RESULT_OK);
  EXPECT_EQ(std::u16string(mesh->GetName()), path.substr(10));
  Data().dataPathLength = 4000;  // longer than the path: nothing is read past its end
  ASSERT_EQ(mesh->LoadFromFile(path.c_str(), nullptr), RESULT_OK);
  EXPECT_EQ(std::u16string(mesh->GetName()), u"");
  // A failed load keeps the old name.
  EXPECT_EQ(mesh->LoadFromFile(test::ToUtf16(folder.File("none.3dx")).c_str(), nullptr), RESULT_FAILED);
  EXPECT_EQ(std::u16string(mesh->GetName()), u"");

  // From memory, named as asked.
  const std::string bytes = test::ReadFileBytes(folder.File("mesh.3dx"));
  test::RecordingObject* fromMemory = NewMesh();
  ASSERT_EQ(fromMemory->LoadFromAddress(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        static_cast<uint32_t>(bytes.size()), u"memory.3dx"),
            RESULT_OK);
  EXPECT_EQ(std::u16string(fromMemory->GetName()), u"memory.3dx");
  EXPECT_EQ(fromMemory->GetGroupCount(), 2u);
  // Ten bytes are too few for the model, so the load fails and the name cut.3dx is not taken over.
  EXPECT_EQ(fromMemory->LoadFromAddressEx(reinterpret_cast<const uint8_t*>(bytes.data()), 10, u"cut.3dx", nullptr),
            RESULT_FAILED);
  EXPECT_EQ(std::u16string(fromMemory->GetName()), u"memory.3dx");
  for (const test::RecordingObject* m : {original, mesh, fromMemory}) ExpectBalanced(m);
}

TEST_F(ObjectLoadTest, SavingWithoutAnIndexObjectOrMemoryFails) {
  test::TempFolder folder;
  const std::u16string path = test::ToUtf16(folder.File("never.3dx"));
  test::RecordingObject* mesh = NewMesh();
  // Create has not run, so the mesh has no index object and there is nothing to save.
  EXPECT_EQ(mesh->SaveToFile(path.c_str(), kModelVertexFields), RESULT_FAILED);
  ASSERT_EQ(mesh->Create(1, 3, 3), RESULT_OK);
  Data().lastResult = RESULT_OK;
  MemoryFailNthAllocation(1);
  // Running out of memory has its own result code, which is also stored as the last result, and no
  // file with content is left behind.
  EXPECT_EQ(mesh->SaveToFile(path.c_str(), kModelVertexFields), RESULT_OUT_OF_MEMORY);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY);
  EXPECT_TRUE(test::ReadFileBytes(folder.File("never.3dx")).empty());
}

TEST_F(ObjectLoadTest, TheTerrainIsARandomGridWithMatchingBorderNormals) {
  SeedRandom(&Data().random, 1234);
  // A copy of the generator runs alongside. It is moved on by 25 values, one for each of the 5 x 5
  // vertices, so both give the same next value only if the terrain drew exactly that many.
  RandomState expected = Data().random;
  for (int i = 0; i < 25; ++i) NextRandom(&expected);
  test::RecordingObject* mesh = NewMesh(kObjectLayoutNormal, kRenderCullNone);
  // Size 8 with 4 cells a side makes 5 x 5 = 25 vertices and 4 x 4 x 2 = 32 triangles, hence 96
  // indices. The grid is centred, so x and z run from -4 to 4.
  TerrainParameters terrain = {8.0f, 4, 1.0f, 3.0f, 0, {0, 0}, 1.0f, 1.0f};
  ASSERT_EQ(mesh->MakePrimitive(kShapeTerrain, &terrain), RESULT_OK);
  EXPECT_EQ(NextRandom(&Data().random), NextRandom(&expected));  // exactly n^2 values drawn
  EXPECT_EQ(mesh->GetVertexCount(), 25u);
  const DrawGroup group = Group(mesh, 0);
  EXPECT_EQ(group.indexCount, 96u);
  EXPECT_EQ(group.primitiveCount, 32u);
  EXPECT_EQ(group.cullMode, kCullNone);  // the mesh's render flags win over the terrain's 1
  for (uint32_t i = 0; i <= 4; ++i) {
    // The first row, last row, first column and last column in turn. The whole border lies at
    // height 0, so that copies laid side by side meet without a step.
    for (uint32_t v : {i, 20 + i, 5 * i, 5 * i + 4}) EXPECT_EQ(Position(mesh, v).y, 0.0f) << v;
  }
  EXPECT_LE(Position(mesh, 12).y, 3.0f);  // low + (high - low) x (1 - 0.02 x a smoothed height)
  EXPECT_EQ(Position(mesh, 0).x, -4.0f);
  EXPECT_EQ(Position(mesh, 24).z, 4.0f);
  for (uint32_t i = 0; i <= 4; ++i) {
    // Vertex 20 + i lies opposite vertex i on the far border. Equal normals there keep the light
    // from showing a seam between neighbouring copies.
    const C3DVector3 a = Normal(mesh, i), b = Normal(mesh, 20 + i);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_NEAR(test::Length(a), 1.0f, 1e-5f);
  }
  EXPECT_EQ(Normal(mesh, 0).y, Normal(mesh, 24).y);
  ExpectBalanced(mesh);
}

}  // namespace
