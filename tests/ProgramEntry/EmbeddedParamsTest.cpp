// The parameter blocks compiled into the game are the sample's .ini texts, scrambled with the
// build's key, and embed_params refuses a text the stores would read wrongly.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Pelago/ProgramEntry.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsParameters_Static.h"
#include "pakbuild/PakWriter.h"
#include "support/TempFolder.h"

namespace test {
namespace {

// The size is passed along because scrambled bytes may hold zeros, at which a string made from the
// pointer alone would end.
std::string Block(const uint8_t* bytes, size_t size) { return std::string(reinterpret_cast<const char*>(bytes), size); }

// The expected blocks are scrambled here from the .ini files as they are now, while the compiled
// ones date from the last build: after an edit of a sample .ini the two agree again once the
// program is rebuilt.
TEST(EmbeddedParams, TheCompiledBlocksAreTheSampleTextsScrambled) {
  const ParamBlocks blocks = CompiledParamBlocks();
  EXPECT_EQ(Block(blocks.engine, blocks.engineSize),
            pak::ScrambleParameterText(ReadFileBytes(PELAGO_SAMPLE_PARAMS "/engine.ini"), kBuildScrambleKey));
  EXPECT_EQ(Block(blocks.game, blocks.gameSize),
            pak::ScrambleParameterText(ReadFileBytes(PELAGO_SAMPLE_PARAMS "/game.ini"), kBuildScrambleKey));
  // The store the entry opens reads them back.
  CUtilsParameters_Static game(blocks.game, static_cast<int32_t>(blocks.gameSize), kBuildScrambleKey);
  char16_t appName[32] = {};
  // The default is empty, so a name in the buffer can only have come out of the block.
  EXPECT_EQ(game.GetString(u"PATH", u"APP_NAME", u"", appName, 32), RESULT_OK);
  EXPECT_EQ(std::u16string(appName), u"Sample");
}

TEST(EmbeddedParams, TheToolRefusesTextsTheStoresWouldMisread) {
  TempFolder folder;
  WriteFileBytes(folder.File("good.ini"), "[WORLD]\nWIDTH=800\n");
  // One fault each: no line end after the last line, two bytes outside 7-bit ASCII, and a line of
  // 5 + 4100 = 4105 characters.
  const std::string cases[] = {"[WORLD]\nWIDTH=800", "[WORLD]\nNAME=caf\xC3\xA9\n",
                               "[WORLD]\nLONG=" + std::string(4100, 'x') + "\n"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 24));
    WriteFileBytes(folder.File("bad.ini"), text);
    // The sound text takes the engine's place and the faulty one the game's, so the refusal has to
    // come from the second text.
    const std::string command = std::string(EMBED_PARAMS_PATH) + " " + folder.File("out.cpp") + " " +
                                folder.File("good.ini") + " " + folder.File("bad.ini") + " --key 0x1234 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // Exactly 1, not just any failure: the shell gives 127 for a tool it cannot find, which would
    // otherwise pass as a refusal.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // This relies on the successful run coming after the loop, as that one writes the same
    // out.cpp.
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.cpp")));
  }
  const std::string command = std::string(EMBED_PARAMS_PATH) + " " + folder.File("out.cpp") + " " +
                              folder.File("good.ini") + " " + folder.File("good.ini") + " --key 0x1234";
  EXPECT_EQ(std::system(command.c_str()), 0);
  // The text is 18 bytes long (8 for the header line, 10 for the key line) and the expected size
  // is 23: the constant counts the scrambled block, not the text.
  EXPECT_NE(ReadFileBytes(folder.File("out.cpp")).find("kGameParamsSize = 23;"), std::string::npos);
}

}  // namespace
}  // namespace test
