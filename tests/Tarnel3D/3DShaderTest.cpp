/*
 * Checks how a shader derives, replaces and drops its name when loaded from memory, from a packer
 * entry or from a file. Load routes each case to one of the three loaders, and Name reads the
 * result back. File names depend on the world's dataPathLength, so tests that load from a file set
 * it first. The remaining tests cover a failed name allocation and the calls made when the
 * renderer takes a shader back.
 */
#include "Tarnel3D/3DShader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/TestWorld.h"

namespace {

enum class Source { Address, Packer, File };

struct LoadCase {
  const char* name;
  Source source;
  // Matters for files alone: -1 keeps the file part, 0 the whole path, and n drops the first n
  // units. With 13, "/data/game/a/" goes from the front of the path.
  int32_t dataPathLength;
  const char16_t* given;  // the name, entry name or path handed to the loader
  std::optional<std::u16string> kept;  // the name afterwards; nullopt: no name
};

class ShaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetScript();
    shader = renderer->CreateShader(0, 0);
    ASSERT_NE(shader, nullptr);
  }
  void TearDown() override {
    // Switched off here too, so a test that stops at a failed assertion cannot pass its allocation
    // failure on to the next.
    MemoryFailNthAllocation(0);
    renderer->Release();
    delete renderer;
    test::ResetScript();
  }

  TResult Load(Source source, const char16_t* given) {
    static const uint8_t kText[] = "ps.1.1";
    switch (source) {
      case Source::Address:
        return shader->MakeFromAddress(kText, sizeof kText, given);
      case Source::Packer:
        // The entry is a fixture member, so it outlives the call to the loader.
        StringCopy(archive.entryName, kPackerNameUnits, given);
        return shader->LoadFromPacker(&archive);
      case Source::File:
        return shader->LoadFromFile(given);
    }
    return RESULT_FAILED;
  }

  // Keeps a null name (nullopt) apart from an empty one, which the short file paths produce.
  std::optional<std::u16string> Name() const {
    if (shader->GetName() == nullptr) return std::nullopt;
    return std::u16string(shader->GetName());
  }

  test::TestWorld world;
  test::RecordingRenderer* renderer = new test::RecordingRenderer(world.GetWorldData());
  C3DShader* shader = nullptr;
  PackerEntry archive;
};

TEST_F(ShaderTest, EachLoaderKeepsTheNameItsSourceGives) {
  const LoadCase cases[] = {
      {"address: folder and backslash dropped", Source::Address, 13, u"shaders\\glow.psh", u"glow.psh"},
      {"address: slash too", Source::Address, -1, u"a/b/glow.frag", u"glow.frag"},
      {"address: plain file name", Source::Address, -1, u"glow.psh", u"glow.psh"},
      {"packer: the entry name whole", Source::Packer, 13, u"shaders\\glow.psh", u"shaders\\glow.psh"},
      {"file, length -1: the file part", Source::File, -1, u"/data/game/shaders\\glow.psh", u"glow.psh"},
      {"file, length 13: less the data folder", Source::File, 13, u"/data/game/a/shaders\\glow.psh",
       u"shaders\\glow.psh"},
      {"file, length 0: the whole path", Source::File, 0, u"shaders\\glow.psh", u"shaders\\glow.psh"},
      {"file shorter than the data folder: empty, nothing read past it", Source::File, 13, u"a\\b.psh", u""},
      {"file exactly the data folder's length", Source::File, 7, u"a\\b.psh", u""},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One shader serves all the cases, so each load must also replace the name left by the case
    // before.
    world.GetWorldData()->dataPathLength = c.dataPathLength;
    EXPECT_EQ(Load(c.source, c.given), RESULT_OK);
    EXPECT_EQ(Name(), c.kept);
  }
}

TEST_F(ShaderTest, NullAddressNameKeepsThePreviousNameAndReleaseDropsIt) {
  ASSERT_EQ(Load(Source::Address, u"first.psh"), RESULT_OK);
  EXPECT_EQ(shader->MakeFromAddress(nullptr, 0, nullptr), RESULT_OK);
  EXPECT_EQ(Name(), u"first.psh");
  EXPECT_EQ(shader->Release(), RESULT_OK);
  EXPECT_EQ(Name(), std::nullopt);
  // A released shader takes a new load.
  ASSERT_EQ(Load(Source::Address, u"second.psh"), RESULT_OK);
  EXPECT_EQ(Name(), u"second.psh");
}

TEST_F(ShaderTest, ALoadReplacesTheNameEvenFromTheOldNameItself) {
  // Length 0 keeps the folder in the name, so the second load, fed the shader's own name, has
  // something to strip.
  world.GetWorldData()->dataPathLength = 0;
  ASSERT_EQ(Load(Source::File, u"fx\\first.psh"), RESULT_OK);
  // The old copy is freed and the new one taken from it: the sanitizers watch the order.
  ASSERT_EQ(Load(Source::Address, shader->GetName()), RESULT_OK);
  EXPECT_EQ(Name(), u"first.psh");
}

TEST_F(ShaderTest, ANameThatCannotBeCopiedLeavesNoNameAndStillSucceeds) {
  ASSERT_EQ(Load(Source::Address, u"first.psh"), RESULT_OK);
  // Fails the next allocation, the name's copy. The old name is gone by then, so the result is no
  // name rather than "first.psh".
  MemoryFailNthAllocation(1);
  EXPECT_EQ(Load(Source::Address, u"second.psh"), RESULT_OK);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(Name(), std::nullopt);
}

TEST_F(ShaderTest, TheRendererReleasesANamedShaderWhenItIsHandedBack) {
  ASSERT_EQ(Load(Source::Address, u"glow.psh"), RESULT_OK);
  // Discards the calls made by creating and loading, leaving just those of DeleteShader to
  // compare.
  test::TakeCalls();
  EXPECT_EQ(renderer->DeleteShader(shader), RESULT_OK);
  EXPECT_EQ(test::TakeCalls(), (std::vector<std::string>{"Shader.Release", "Shader.Delete"}));
}

}  // namespace
