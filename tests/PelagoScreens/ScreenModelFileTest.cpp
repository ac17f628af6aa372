/*
 * Checks how a layered screen loads a model file into one of its meshes and swaps texture names
 * for those of the world's language. The tests put files in the archive, the data folder or an
 * embedded lookup, set the source selector and language, and then look at the mesh's groups. The
 * fixture's lookup records the names asked of the archive, so the order and number of questions
 * are checked along with the results.
 */
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DTexture.h"
#include "TarnelUtils/UtilsString.h"
#include "support/Text16.h"

namespace {

// Two quads make two draw groups, which tells a loaded mesh from an empty one. The empty texture
// names mean that no texture file has to exist.
const std::vector<test::Quad> kTwoQuads = {{0, 0, 10, 10, ""}, {20, 0, 30, 10, ""}};

class ModelFileTest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    // The tests pass the screen's mesh pointers straight to LoadModelFile, so the screen has to be
    // created first.
    ASSERT_EQ(screen.Create(), RESULT_OK);
  }

  // In these tests language 1 selects names with ".fr" and 5 names with ".jp". Call it once per
  // test, as a second call would overwrite the pointer to the first manager.
  void SetLanguage(int32_t language) {
    world.m_pStringsManager = new CStringsManager(&Data(), &world);
    ASSERT_NE(world.m_pStringsManager, nullptr);
    world.m_pStringsManager->m_language = language;
  }

  // The texture names of a raw model of these textures after localisation.
  std::vector<std::string> Localized(const std::vector<std::string>& textures) {
    // One quad per texture gives one group per name, so the names come back in the order they were
    // passed in.
    std::vector<test::Quad> quads;
    for (const std::string& texture : textures) quads.push_back({0, 0, 1, 1, texture});
    C3DObjectRaw raw(&Data());
    std::string error;
    EXPECT_TRUE(modelwrite::BuildModel(&Data(), test::QuadModel(quads), &raw, &error)) << error;
    screen.LocalizeModelTextures(&raw);
    std::vector<std::string> names;
    // The names are copied into strings before Free lets the raw model's data go.
    for (uint32_t g = 0; g < raw.GetData()->groupCount; ++g) names.push_back(raw.GetData()->textureNames[g].text);
    raw.Free();
    return names;
  }

  // A group without a texture and a texture without a name both give an empty string, so a
  // comparison fails plainly instead of following a null pointer.
  std::string GroupTexture(C3DObject* mesh, uint32_t group) {
    C3DTexture* texture = mesh->GetGroupTexture(group, 0);
    return texture != nullptr && texture->GetName() != nullptr ? test::ToUtf8(texture->GetName()) : "";
  }
};

TEST_F(ModelFileTest, ModelsComeFromTheSourceOfTheModelKind) {
  // Static, so that the lookup lambda below can use the bytes without capturing them.
  static std::string embedded;
  embedded = test::QuadModelBytes(kTwoQuads);
  Data().embeddedLookup = [](const char16_t* name, EmbeddedData* result) -> TResult {
    if (std::u16string(name) != u"scene.obj.3dx") return RESULT_FAILED;
    *result = EmbeddedData{static_cast<uint32_t>(embedded.size()), reinterpret_cast<const uint8_t*>(embedded.data())};
    return RESULT_OK;
  };
  // The archive, the data folder and the embedded lookup hold the same model under the same name,
  // so the kind in the selector alone decides which is used. Kind 4 with texture kind 2, for
  // instance, gives the selector 0x2042.
  OpenArchive({{"scene.obj.3dx", embedded}});
  test::WriteFileBytes(folder.File("scene.obj.3dx"), embedded);
  StringCopy(Data().dataPath, kWorldTextUnits, test::ToUtf16(folder.path() + "/").c_str());
  for (const int32_t kind : {1, 2, 4}) {
    SCOPED_TRACE(kind);
    world.m_sourceSelector = test::Selector(2, kind);
    EXPECT_EQ(screen.LoadModelFile(screen.m_pCollision, u"scene.obj.3dx"), RESULT_OK);
    EXPECT_EQ(screen.m_pCollision->GetGroupCount(), 2u);
    // The mesh is emptied first, so that the zero groups after the failed load are not mistaken
    // for, or hidden by, the earlier success.
    screen.m_pCollision->Release();
    EXPECT_EQ(screen.LoadModelFile(screen.m_pCollision, u"absent.obj.3dx"), RESULT_FAILED);
    EXPECT_EQ(screen.m_pCollision->GetGroupCount(), 0u);
  }
  // Kind 3 fails although 1 and 2 work, so the kind is matched as a whole value and not as a set
  // of bits.
  for (const int32_t kind : {0, 3, 8}) {
    world.m_sourceSelector = test::Selector(2, kind);
    EXPECT_EQ(screen.LoadModelFile(screen.m_pCollision, u"scene.obj.3dx"), RESULT_FAILED) << kind;
  }
  // A texture kind that selects nothing builds no mesh and still succeeds.
  world.m_sourceSelector = test::Selector(0, 2);
  // A caller therefore cannot take RESULT_OK as proof that the mesh has groups.
  EXPECT_EQ(screen.LoadModelFile(screen.m_pCollision, u"scene.obj.3dx"), RESULT_OK);
  EXPECT_EQ(screen.m_pCollision->GetGroupCount(), 0u);
  // A file that is no model fails.
  OpenArchive({{"scene.obj.3dx", "not a model"}});
  world.m_sourceSelector = test::Selector(2, 2);
  EXPECT_EQ(screen.LoadModelFile(screen.m_pCollision, u"scene.obj.3dx"), RESULT_FAILED);
}

TEST_F(ModelFileTest, OnlyTheModelMeshGetsTheLocalisedTexturesTheArchiveHas) {
  SetLanguage(1);
  const std::string model = test::QuadModelBytes({{0, 0, 1, 1, "book.png"}, {0, 0, 1, 1, "lamp.png"}});
  // Both plain textures are present but only the book has a French one, so the lamp must keep its
  // name.
  OpenArchive({{"scene.obj.3dx", model}, {"book.png", "p"}, {"book.fr.png", "p"}, {"lamp.png", "p"}});
  ASSERT_EQ(screen.LoadModelFile(screen.m_pModel, u"scene.obj.3dx"), RESULT_OK);
  EXPECT_EQ(GroupTexture(screen.m_pModel, 0), "book.fr.png");
  EXPECT_EQ(GroupTexture(screen.m_pModel, 1), "lamp.png");
  // The model file comes first, then one question per texture for its localised name, and last the
  // textures under their final names. That is why "book.fr.png" appears twice: once to see whether
  // it exists and once to load it.
  EXPECT_EQ(TakeLookups(), (std::vector<std::string>{"scene.obj.3dx", "book.fr.png", "lamp.fr.png", "book.fr.png",
                                                      "lamp.png"}));
  // The collision mesh neither localises nor loads textures.
  ASSERT_EQ(screen.LoadModelFile(screen.m_pCollision, u"scene.obj.3dx"), RESULT_OK);
  EXPECT_EQ(TakeLookups(), std::vector<std::string>{"scene.obj.3dx"});
  // A missing texture fails the load.
  OpenArchive({{"scene.obj.3dx", test::QuadModelBytes({{0, 0, 1, 1, "gone.png"}})}});
  EXPECT_EQ(screen.LoadModelFile(screen.m_pModel, u"scene.obj.3dx"), RESULT_FAILED);
}

TEST_F(ModelFileTest, LocalisationAsksTheArchiveOncePerRunOfOneName) {
  SetLanguage(5);
  OpenArchive({{"book.jp.png", "p"}, {"a.b.jp.png", "p"}});
  // Only loose files of the localised name do not count.
  test::WriteFileBytes(folder.File("lamp.jp.png"), "p");
  StringCopy(Data().dataPath, kWorldTextUnits, test::ToUtf16(folder.path() + "/").c_str());
  // Both kinds now point at loose files, yet the lamp's loose Japanese file is not taken:
  // localisation goes by the archive whatever the selector says.
  world.m_sourceSelector = test::Selector(4, 4);
  // A localised name too long for the slot keeps the name as it was.
  const std::string longStem(254, 'x');
  // The language goes in before the last dot, so "a.b.png" becomes "a.b.jp.png", while names that
  // are empty or have no dot stay. The long name has 258 characters and would grow to 261.
  EXPECT_EQ(Localized({"book.png", "book.png", "", "nodot", "lamp.png", "a.b.png", "book.png", longStem + ".png"}),
            (std::vector<std::string>{"book.jp.png", "book.jp.png", "", "nodot", "lamp.png", "a.b.jp.png",
                                      "book.jp.png", longStem + ".png"}));
  // The two neighbouring books share one question, but the later book asks again, so only the
  // previous name's answer is reused. The empty, dotless and overlong names cause no lookup.
  EXPECT_EQ(TakeLookups(), (std::vector<std::string>{"book.jp.png", "lamp.jp.png", "a.b.jp.png", "book.jp.png"}));
}

// The archive does hold an English variant, so the unchanged name comes from the missing manager
// and not from a missing file.
TEST_F(ModelFileTest, WithoutAStringsManagerNamesStayAndNothingIsAsked) {
  OpenArchive({{"book.en.png", "p"}});
  EXPECT_EQ(Localized({"book.png"}), std::vector<std::string>{"book.png"});
  EXPECT_TRUE(TakeLookups().empty());
}

}  // namespace
