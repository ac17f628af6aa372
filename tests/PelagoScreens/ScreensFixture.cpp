/*
 * Builds the worlds, archives and file bytes the screen tests run on. Descriptions and quads
 * become bytes, the bytes are packed into an archive in the temporary folder, and the screen reads
 * them back through its own loaders. OpenArchive therefore has to come before LoadScreen;
 * LoadElements does both in that order. The archive's lookup is wrapped to record the names asked
 * for, in one list that SetUp clears and TakeLookups empties.
 */
#include "ScreensFixture.h"

#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/RawModelData.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "pakbuild/PakWriter.h"
#include "support/Text16.h"

namespace test {

namespace {

// Kept outside the fixture because the lookup is a plain function without access to a fixture
// object.
std::vector<std::string> lookups;

// The name is recorded before the search, so names the archive lacks are listed too.
TResult CountingLookup(const char16_t* name, PackerEntry* entry) {
  lookups.push_back(ToUtf8(name));
  return FindPackerEntry(name, entry);
}

// Returns the same builder so that calls can be nested; the innermost byte is written first.
ModelBytes& Byte(ModelBytes& bytes, uint8_t value) { return bytes.Raw(std::string(1, static_cast<char>(value))); }

}  // namespace

// Setting allocateResult to a failure lets a test see how a screen copes when its stages cannot be
// made. The records otherwise start zeroed.
TResult TestScreen::AllocateStages(uint32_t count) {
  if (Failed(allocateResult)) return allocateResult;
  m_pStages = MemoryCalloc(count, sizeof(Stage), __FILE__, __LINE__);
  return m_pStages != nullptr ? RESULT_OK : RESULT_FAILED;
}

// Gives null before allocation, past the stage count and from recordedStages on. With
// recordedStages at 2, stages 0 and 1 have a record and later ones do not.
LayeredStage* TestScreen::GetStage(uint32_t i) {
  if (m_pStages == nullptr || i >= m_StageCount || i >= recordedStages) return nullptr;
  return &static_cast<Stage*>(m_pStages)[i].head;
}

// The order of the writes is the file layout, so a moved line shifts what the reader sees in the
// fields after it. The stage count comes before the element count.
std::string DescriptionBytes(const Description& description) {
  ModelBytes bytes;
  Byte(bytes, description.first);
  bytes.F32(description.width).F32(description.height);
  bytes.U32(static_cast<uint32_t>(description.stages.size())).U32(static_cast<uint32_t>(description.elements.size()));
  for (const FileElement& e : description.elements) {
    Byte(bytes, e.spare0).U32(e.key).U32(e.flags).U32(e.itemId);
    for (float value : e.position) bytes.F32(value);
    for (float value : e.hitOffset) bytes.F32(value);
    Byte(bytes, e.coverFlag1).F32(e.hintRadius).U16(e.panel).F32(e.parallax[0]).F32(e.parallax[1]);
    Byte(Byte(Byte(bytes, e.coverFlag2), e.spare65), e.silhouette);
    for (float value : e.bounds) bytes.F32(value);
  }
  for (const auto& stage : description.stages) {
    // A word of 0 marks a stage without entries, and nothing more is written for it.
    bytes.U32(stage.has_value() ? 1 : 0);
    if (!stage.has_value()) continue;
    // The number of entries is not written, so a stage must list exactly one per element or the
    // reader loses its place. The number of values in an entry is written, in 16 bits.
    for (const FileEntry& entry : *stage) {
      Byte(bytes, entry.flag).U16(static_cast<uint16_t>(entry.values.size()));
      for (uint32_t value : entry.values) bytes.U32(value);
    }
  }
  // One index per element. An order that is given must be at least as long as the element list,
  // since it is read without a check; three elements without one give 0, 1, 2.
  for (size_t i = 0; i < description.elements.size(); ++i) {
    bytes.U16(description.order.empty() ? static_cast<uint16_t>(i) : description.order[i]);
  }
  return bytes.str();
}

// The flags must match what the vertices below carry: position, colour, texture coordinates and a
// texture name per group.
modelwrite::ModelContent QuadModel(const std::vector<Quad>& quads) {
  modelwrite::ModelContent content;
  content.flags = kModelPositions | kModelDiffuse | kModelTexCoords | kModelTextureNames;
  for (const Quad& quad : quads) {
    modelwrite::GroupContent group;
    group.texture = quad.texture;
    group.vertices = {{quad.x0, quad.y0, 0.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                      {quad.x1, quad.y0, 0.0f, 0xFFFFFFFF, 1.0f, 0.0f},
                      {quad.x1, quad.y1, 0.0f, 0xFFFFFFFF, 1.0f, 1.0f},
                      {quad.x0, quad.y1, 0.0f, 0xFFFFFFFF, 0.0f, 1.0f}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    group.indices = {0, 1, 2, 0, 2, 3};
    content.groups.push_back(group);
  }
  return content;
}

std::string QuadModelBytes(const std::vector<Quad>& quads) {
  std::string bytes, error;
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
  // failure the test goes on with whatever bytes there are.
  EXPECT_TRUE(modelwrite::ModelBytes(QuadModel(quads), &bytes, &error)) << error;
  return bytes;
}

std::string AnimationBytes(const modelwrite::AnimationListContent& content) {
  std::string bytes, error;
  EXPECT_TRUE(modelwrite::AnimationListBytes(content, &bytes, &error)) << error;
  return bytes;
}

void ScreensFixture::SetUp() {
  ManagedWorldFixture::SetUp();
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  Data().gameData = &game;
  Data().timeFactor = 1.0;
  game.DesignSize[0] = 1024.0f;
  game.DesignSize[1] = 768.0f;
  // Identity matrices leave coordinates as they are, so tests can use the numbers from their
  // descriptions directly.
  game.SceneMatrix = kIdentityMatrix;
  game.AnchoredCoverMatrix = kIdentityMatrix;
  game.CentredCoverMatrix = kIdentityMatrix;
  world.m_sourceSelector = Selector(2, 2);
  // The list outlives a test, so names left by an earlier one are dropped.
  lookups.clear();
}

void ScreensFixture::TearDown() {
  // The screen uses the world's data and goes first. The game block stays reachable until the base
  // class is done, and then the pointer to this fixture's member is cleared.
  screen.Release();
  ManagedWorldFixture::TearDown();
  Data().gameData = nullptr;
}

void ScreensFixture::OpenArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
  pak::PakWriter archive(kBuildScrambleKey);
  for (const auto& [name, bytes] : entries) ASSERT_TRUE(archive.AddEntry(name, bytes));
  ASSERT_TRUE(archive.WriteFile(folder.File("main.pak")));
  ASSERT_EQ(PackerOpenArchive(&Data().mainArchive, ToUtf16(folder.File("main.pak")).c_str(), 0), RESULT_OK);
  Data().archiveLookup = CountingLookup;
}

TResult ScreensFixture::ReadDescription(TestScreen* target, const std::string& bytes) {
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  EXPECT_EQ(stream.Open(), RESULT_OK);
  const TResult result = target->ReadReleaseData(&stream);
  stream.Close();
  return result;
}

// A failed ASSERT leaves only this function, and the calling test carries on. The description is
// read before the meshes and animations are loaded.
void ScreensFixture::LoadScreen(TestScreen* target, const Description& description) {
  ASSERT_EQ(target->Create(), RESULT_OK);
  ASSERT_EQ(ReadDescription(target, DescriptionBytes(description)), RESULT_OK);
  ASSERT_EQ(target->LoadModelFile(target->m_pModel, u"scene.obj.3dx"), RESULT_OK);
  // Succeeds without an animation file as well, which LoadElements relies on when it is given no
  // animations.
  ASSERT_EQ(target->LoadAnimations(u"scene.ani.3dx"), RESULT_OK);
  ASSERT_EQ(target->LoadModelFile(target->m_pCollision, u"scene.col.3dx"), RESULT_OK);
  // The lookups and renderer calls made by loading are thrown away, so a test sees only those it
  // causes itself.
  TakeLookups();
  TakeCalls();
}

void ScreensFixture::LoadElements(const std::vector<FileElement>& elements, const std::vector<Quad>& model,
                                  const std::vector<Quad>& collision,
                                  const std::vector<std::vector<modelwrite::ModifierContent>>* animations) {
  std::vector<std::pair<std::string, std::string>> entries = {{"scene.obj.3dx", QuadModelBytes(model)},
                                                              {"scene.col.3dx", QuadModelBytes(collision)}};
  if (animations != nullptr) entries.push_back({"scene.ani.3dx", AnimationBytes({*animations})});
  OpenArchive(entries);
  Description description;
  description.elements = elements;
  LoadScreen(&screen, description);
}

std::vector<std::string> ScreensFixture::TakeLookups() {
  std::vector<std::string> taken;
  // The swap hands the names over and leaves the shared list empty for the next call.
  taken.swap(lookups);
  return taken;
}

}  // namespace test
