/*
 * Checks modelwrite from both ends: text descriptions go in through the command line or the
 * library, and the engine's own readers load the resulting bytes back. The expected values
 * therefore cover the parser, the writer and the reader together. Each test works in its own
 * temporary folder, and the refusal test also checks the exit codes of the command.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DModifierList.h"
#include "Tarnel3D/3DObjectModifierDirectColor.h"
#include "Tarnel3D/3DObjectModifierScale.h"
#include "Tarnel3D/3DObjectModifierVertexTexture.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "modelwrite/ModelDescription.h"
#include "modelwrite/ModelWriter.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

// Single quotes keep the shell from interpreting anything inside. A quote in the argument closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs modelwrite with args; its exit status.
int RunModelwrite(const std::vector<std::string>& args) {
  std::string command = Quote(MODELWRITE_PATH);
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // A command that did not exit normally gives -1, which no real exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Mixes full and shortened lines on purpose: the third vertex gives every field, the fourth only
// its position, and the second group has no index line, so the defaults are tested along with the
// values.
const char kBoat[] =
    "# a boat of two groups\n"
    "flags all\n"
    "indices 16\n"
    "group 1 2 hull\n"
    "texture wood.png 1 0x52\n"
    "material 1 0.5 0.25 1  1 1 1 1  0 0 0 1  0 0 0 1  12\n"
    "extras 7 8 9\n"
    "vertex 0 0 0 0xFF00FF00 0 1\n"
    "vertex 1 0 0 0xFF00FF00 1 1\n"
    "vertex 1 1 0 0xFF00FF00 1 0 0 0 1 0xFF101010\n"
    "vertex 0 1 0\n"
    "index 0 1 2 0 2 3\n"
    "modifier 0 1\n"
    "key 2.5 2\n"
    "key 1 4\n"
    "group 5 0 lights\n"
    "vertex 5 5 5\n"
    "modifier 6 1 1\n"
    "key 1 0 0 1 0 1 1\n"
    "key 1 0.5 0 1 0 1 1\n";

class ModelwriteTest : public ::testing::Test {
 protected:
  // Frees the loaded model while the world it was made with still exists.
  void TearDown() override { raw.Free(); }

  test::TempFolder folder;
  std::unique_ptr<CWorldData> world = std::make_unique<CWorldData>();
  // Declared after world, so it is built after it and destroyed before it.
  C3DObjectRaw raw{world.get()};
};

TEST_F(ModelwriteTest, TheCommandWritesAModelTheReaderLoadsBack) {
  test::WriteFileBytes(folder.File("boat.txt"), kBoat);
  ASSERT_EQ(RunModelwrite({"model", folder.File("boat.txt"), folder.File("boat.obj.3dx")}), 0);
  ASSERT_EQ(raw.LoadFromFile(test::ToUtf16(folder.File("boat.obj.3dx")).c_str()), RESULT_OK);
  const RawModelData& data = *raw.GetData();
  ASSERT_EQ(data.groupCount, 2u);
  // Four vertices of hull and one of lights.
  EXPECT_EQ(data.vertexCount, 5u);
  // Six indices are written out for hull; the seventh belongs to lights, which has one vertex and
  // no index line.
  EXPECT_EQ(data.indexCount, 7u);
  EXPECT_EQ(data.indexSizeCode, 1u);
  const DrawGroup& hull = data.groups[0];
  // Six indices make two triangles.
  EXPECT_EQ(hull.primitiveCount, 2u);
  EXPECT_EQ(hull.cullMode, 2);
  EXPECT_STREQ(data.groupNames[0].text, "hull");
  EXPECT_STREQ(data.textureNames[0].text, "wood.png");
  EXPECT_EQ(data.textureKeys[0], 0x52u);
  EXPECT_EQ(data.materials[0].diffuse[2], 0.25f);
  EXPECT_EQ(data.materials[0].power, 12.0f);
  EXPECT_EQ(data.extras[0].words[2], 9u);
  EXPECT_EQ(data.specular[2], 0xFF101010u);
  // The fourth vertex names no colour and gets opaque white.
  EXPECT_EQ(data.diffuse[3], 0xFFFFFFFFu);
  EXPECT_EQ(data.indices[5], 3u);
  const DrawGroup& lights = data.groups[1];
  // The second group starts behind the first: after 4 vertices and 6 indices.
  EXPECT_EQ(lights.baseVertex, 4u);
  EXPECT_EQ(lights.firstIndex, 6u);
  EXPECT_EQ(lights.primitiveCount, 1u);
  ASSERT_NE(data.modifiers, nullptr);
  auto* scale = dynamic_cast<C3DObjectModifierScale*>(data.modifiers[0]);
  ASSERT_NE(scale, nullptr);
  // Stored relative to the first key, with the steps SetKeys builds.
  EXPECT_EQ(scale->GetKeys()[1].value, 2.0f);
  // Keys lasting 2.5 and 1, sampled every 1, give four steps; the fourth lies past 2.5 and so
  // belongs to key 1.
  ASSERT_EQ(scale->GetStepCount(), 4u);
  EXPECT_EQ(scale->GetSteps()[2].time, 2.0f);
  EXPECT_EQ(scale->GetSteps()[3].key, 1u);
  // Each group has seven modifier slots, so kind 6 of group 1 is at 1 * 7 + 6 = 13.
  auto* texture = dynamic_cast<C3DObjectModifierVertexTexture*>(data.modifiers[13]);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetGroup(), 1);
  EXPECT_EQ(texture->GetKeys()[1].triangles[0].corners[0], 0.5f);
}

// The middle element is left empty, to show that it still takes its seven slots and does not shift
// the third one.
TEST_F(ModelwriteTest, AnimationListsHoldSevenEntriesPerElement) {
  const char list[] =
      "element\n"
      "modifier 4 1\n"
      "key 10 0xFF000000\n"
      "key 10 0xFF0000FF\n"
      "element\n"
      "element\n"
      "modifier 0 1\n"
      "key 1 1\n";
  test::WriteFileBytes(folder.File("screen.txt"), list);
  ASSERT_EQ(RunModelwrite({"list", folder.File("screen.txt"), folder.File("screen.ani.3dx")}), 0);
  const std::string bytes = test::ReadFileBytes(folder.File("screen.ani.3dx"));
  // Three elements of seven slots, all null at first, so that a slot the reader leaves alone can
  // be told from a filled one.
  C3DObjectModifier* table[21] = {};
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  ASSERT_EQ(ReadModifierList(&stream, world.get(), 3, nullptr, table), RESULT_OK);
  // The reader must use up the file exactly; bytes left over would mean that writer and reader
  // disagree on the layout.
  EXPECT_EQ(stream.Tell(), static_cast<int64_t>(bytes.size()));
  auto* colour = dynamic_cast<C3DObjectModifierDirectColor*>(table[4]);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->GetKeys()[1].color, 0xFF0000FFu);
  // Kind 0 of the third element: 2 * 7 + 0 = 14. The first element's kind 4 is at slot 4.
  EXPECT_NE(dynamic_cast<C3DObjectModifierScale*>(table[14]), nullptr);
  for (int i = 0; i < 21; ++i) {
    if (i != 4 && i != 14) {
      EXPECT_EQ(table[i], nullptr) << i;
    }
  }
  // The test releases the modifiers that the reader put in the table.
  ReleaseModifiers(table, 21);
}

TEST_F(ModelwriteTest, DescriptionsTheFormatCannotHoldAreRefused) {
  // Each text breaks one rule. The first index is 70000, above the 65535 that 16 bits hold; the
  // second text uses index 3 with only vertices 0 to 2.
  const std::string refused[] = {
      "flags all\nindices 16\ngroup 5 0\nvertex 0 0 0\nindex 70000\n",  // does not fit 16 bits
      "group 1 0\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nindex 0 1 3\n",  // names no vertex
      "group 7 0\nvertex 0 0 0\n",                                     // no such kind
      "group 1 0\nmodifier 0 1\nkey 1 1\n",                             // modifiers without the flag
      "flags modifiers\ngroup 1 0\nmodifier 0 1\n",                     // a modifier without keys
      "flags modifiers\ngroup 1 0\nmodifier 1 1\nkey 1 2\n",            // a position key of one value
      "flags modifiers\ngroup 1 0\nmodifier 0 0\nkey 5 1\n",            // steps that never advance
      "flags modifiers\ngroup 1 0\nmodifier 0 1\nkey 1 1\nmodifier 0 1\nkey 1 1\n",  // two of a kind
      "flags modifiers\ngroup 1 0\nmodifier 9 1\nkey 1 1\n",            // no such modifier kind
      "vertex 0 0 0\n",                                                 // no group
      "group 1 0\nfrobnicate\n",
  };
  for (const std::string& text : refused) {
    modelwrite::ModelContent content;
    std::string bytes;
    std::string error;
    // Either stage may refuse: the bytes are made only when parsing succeeds, and the one error
    // string serves both.
    const bool made = modelwrite::ParseModel(text, &content, &error) && modelwrite::ModelBytes(content, &bytes, &error);
    EXPECT_FALSE(made) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  test::WriteFileBytes(folder.File("bad.txt"), refused[0]);
  // A refused description exits with 1, a missing output argument with 2, so that scripts can tell
  // bad content from bad usage.
  EXPECT_EQ(RunModelwrite({"model", folder.File("bad.txt"), folder.File("bad.3dx")}), 1);
  EXPECT_EQ(RunModelwrite({"model", folder.File("bad.txt")}), 2);
}

}  // namespace
