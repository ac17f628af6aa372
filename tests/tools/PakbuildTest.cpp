/*
 * Runs the pakbuild command as a child process and checks its exit status, its printed output and
 * the files it leaves. Each test writes its inputs into its own folder, then compares the
 * command's results with what PakWriter, the Packer lookups and CUtilsParameters_Packer give for
 * the same data. Damaged, repeated or escaping entries are written directly through a permissive
 * PakWriter and then handed to list or extract. The command and the library must be given the same
 * key and entry order for the comparisons to hold.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters_Packer.h"
#include "pakbuild/PakWriter.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace {

struct Outcome {
  // The command's exit code, or -1 when the pipe did not open or the shell did not exit normally.
  int status;
  std::string output;
};

// Single quotes make the shell pass backslashes, spaces and * through unchanged. A quote inside
// arg closes the text, adds an escaped quote and opens the text again: it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs pakbuild in folder with args; its standard output and exit status.
Outcome RunPakbuild(const test::TempFolder& folder, const std::vector<std::string>& args) {
  // The cd lets relative names in args resolve inside folder, and && keeps pakbuild from running
  // anywhere else if the cd fails. A relative PAKBUILD_PATH would be looked up from folder too.
  std::string command = "cd " + Quote(folder.path()) + " && " + Quote(PAKBUILD_PATH);
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  Outcome outcome{-1, ""};
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.output.append(buffer, got);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(Pakbuild, BuildsListsAndExtractsWhatItWasGiven) {
  test::TempFolder folder;
  // The explicit length keeps the leading zero byte, which would otherwise end the string. The
  // literal is split because the d and a of "data" are hex digits that \xff would absorb.
  const std::string binary("\0\x01\xff" "data", 7);
  const std::string settings = "[WORLD]\nWIDTH=800\n";
  test::WriteFileBytes(folder.File("wood.png"), binary);
  test::WriteFileBytes(folder.File("settings.ini"), settings);
  test::WriteFileBytes(folder.File("readme.txt"), "");

  // --text applies just to the entry that follows it: settings.ini is expected scrambled, while
  // the empty text after it is expected as it stands.
  ASSERT_EQ(0, RunPakbuild(folder, {"build", "keyed.pak", "--count", "--key", "11223344", "Textures\\Wood.png=wood.png",
                            "--text", "settings.ini=settings.ini", "caf\xC3\xA9.txt=readme.txt"})
                   .status);
  // The command writes exactly what the library writes.
  pak::PakWriter writer(0x11223344);
  writer.SetLeadingCount(true);
  writer.AddEntry("Textures\\Wood.png", binary);
  writer.AddEntry("settings.ini", pak::ScrambleParameterText(settings, 0x11223344));
  // The command line takes the name in UTF-8 (C3 A9), but the archive holds it as the single byte
  // E9.
  writer.AddEntry("caf\xE9.txt", "");
  std::string expected;
  ASSERT_TRUE(writer.Build(&expected));
  EXPECT_EQ(expected, test::ReadFileBytes(folder.File("keyed.pak")));

  const Outcome listed = RunPakbuild(folder, {"list", "keyed.pak", "--key", "11223344"});
  EXPECT_EQ(0, listed.status);
  // Sizes are those of the stored bytes: scrambling adds 5, so the 18-byte settings text is listed
  // as 23. Names are printed in UTF-8 again.
  EXPECT_EQ("Textures\\Wood.png\t7\nsettings.ini\t" + std::to_string(settings.size() + 5) + "\ncaf\xC3\xA9.txt\t0\n",
            listed.output);

  ASSERT_EQ(0, RunPakbuild(folder, {"extract", "keyed.pak", "out", "--key", "11223344"}).status);
  // The backslash in the stored name becomes a folder level on extraction.
  EXPECT_EQ(binary, test::ReadFileBytes(folder.File("out/Textures/Wood.png")));
  // Extraction copies stored bytes, so a scrambled text comes out still scrambled.
  EXPECT_EQ(pak::ScrambleParameterText(settings, 0x11223344), test::ReadFileBytes(folder.File("out/settings.ini")));
  EXPECT_TRUE(std::filesystem::exists(folder.File("out/caf\xC3\xA9.txt")));

  // Without --key the build's own key: the engine finds the entries.
  ASSERT_EQ(0, RunPakbuild(folder, {"build", "main.pak", "Textures\\Wood.png=wood.png"}).status);
  PackerEntry entry;
  ASSERT_EQ(RESULT_OK, PackerOpenArchive(&entry, test::ToUtf16(folder.File("main.pak")).c_str(), 0));
  // The different letter case shows that lookups ignore it.
  EXPECT_EQ(RESULT_OK, FindPackerEntry(u"textures\\wood.PNG", &entry));
  EXPECT_EQ(7, entry.entrySize);
  PackerCloseArchive(&entry);
}

// Reads parameter texts through the same lookup function and key that a reader of the archive
// would use. The readers share entry, and each one's scope ends before the archive is closed.
TEST(Pakbuild, StoresParameterTextsThatTheArchiveStoreReadsBack) {
  test::TempFolder folder;
  test::WriteFileBytes(folder.File("game.ini"), "[PATH]\nAPP_NAME=Pelago\n[WORLD]\nWIDTH=800\n");
  test::WriteFileBytes(folder.File("plain.ini"), "[WORLD]\nWIDTH=640\n");
  ASSERT_EQ(0, RunPakbuild(folder, {"build", "data.pak", "--text", "game.ini=game.ini", "plain.ini=plain.ini"}).status);

  PackerEntry entry;
  ASSERT_EQ(RESULT_OK, PackerOpenArchive(&entry, test::ToUtf16(folder.File("data.pak")).c_str(), 0));
  {
    CUtilsParameters_Packer game(u"game.ini", FindPackerEntry, &entry, kBuildScrambleKey);
    char16_t name[32];
    EXPECT_EQ(RESULT_OK, game.GetString(u"PATH", u"APP_NAME", u"", name, 32));
    EXPECT_EQ(u"Pelago", std::u16string(name));
    // The default of 1024 differs from the stored 800, so a lookup that found nothing could not
    // pass.
    EXPECT_EQ(800, game.GetInt(u"WORLD", u"WIDTH", 1024));
  }
  {
    // Without the key the text stays scrambled and every lookup answers its default.
    CUtilsParameters_Packer wrongKey(u"game.ini", FindPackerEntry, &entry, 0);
    EXPECT_EQ(1024, wrongKey.GetInt(u"WORLD", u"WIDTH", 1024));
  }
  {
    // A text stored plain is read as it is, with or without a key.
    CUtilsParameters_Packer plain(u"plain.ini", FindPackerEntry, &entry, kBuildScrambleKey);
    EXPECT_EQ(640, plain.GetInt(u"WORLD", u"WIDTH", 1024));
  }
  PackerCloseArchive(&entry);
}

// Status 1 means the entries or files were refused, and status 2 that the command line itself was
// malformed. Names clash when they are equal apart from letter case, or when one is a prefix of
// the other in either order: tex clashes with texture/wood but not with tey.
TEST(Pakbuild, RefusesArchivesThatLookupsWouldMisread) {
  test::TempFolder folder;
  test::WriteFileBytes(folder.File("f"), "x");
  const std::string longName(260, 'n');
  const struct {
    std::vector<std::string> entries;
    int status;
  } cases[] = {
      {{longName + "=f"}, 1},
      {{longName.substr(1) + "=f"}, 0},  // 259 bytes is the longest name
      {{"*=3=f"}, 1},
      {{"*=x=f"}, 1},
      {{"a=f", "A=f"}, 1},
      {{"Textures=f", "textures/wood=f"}, 1},  // a prefix of another name
      {{"texture/wood=f", "tex=f"}, 1},
      {{"tex=f", "tey=f"}, 0},
      {{"\xC4\x80=f"}, 1},  // U+0100
      {{"=f"}, 1},
      {{"a=missing"}, 1},
      {{"a"}, 2},
      {{"--unknown", "a=f"}, 2},
      {{"--key", "zz", "a=f"}, 2},
      {{"--text"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries[0]);
    // Without this, an archive left by an earlier successful case would make the existence check
    // below meaningless.
    std::filesystem::remove(folder.File("out.pak"));
    std::vector<std::string> args = {"build", "out.pak"};
    args.insert(args.end(), c.entries.begin(), c.entries.end());
    EXPECT_EQ(c.status, RunPakbuild(folder, args).status);
    // A refused build must leave no archive behind, not even a partial one.
    EXPECT_EQ(c.status == 0, std::filesystem::exists(folder.File("out.pak")));
  }
  EXPECT_EQ(2, RunPakbuild(folder, {"list"}).status);
  EXPECT_EQ(1, RunPakbuild(folder, {"list", "missing.pak"}).status);
  const Outcome help = RunPakbuild(folder, {"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.output.find("pakbuild build OUT.pak"));
}

TEST(Pakbuild, ExtractRefusesNamesThatLeaveTheFolder) {
  test::TempFolder folder;
  // Covers parent steps with either slash, a parent step hidden behind a subfolder, rooted names,
  // a drive prefix, and a zero byte after which a C string would end. The length 8 keeps the bytes
  // after that zero.
  const std::string names[] = {"..\\x", "../x", "a/../../x", "\\x", "/x", "C:x", std::string("ok\0/../x", 8)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    pak::PakWriter writer(kBuildScrambleKey, pak::PakWriter::Mode::Permissive);
    // The harmless entry comes first, so an extractor that checked names while writing would leave
    // ok.txt behind and fail the empty-folder check.
    writer.AddEntry("ok.txt", "fine");
    writer.AddEntry(name, "escaped");
    ASSERT_TRUE(writer.WriteFile(folder.File("evil.pak")));
    std::filesystem::create_directory(folder.File("out"));
    EXPECT_EQ(1, RunPakbuild(folder, {"extract", "evil.pak", "out"}).status);
    // Nothing is written, inside the folder or beside it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("out")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("x")));
  }
  pak::PakWriter damaged(kBuildScrambleKey, pak::PakWriter::Mode::Permissive);
  damaged.AddEntry("a", "1");
  // One stray byte after a complete entry is enough for list to reject the archive.
  damaged.AddBytes("\x05");
  ASSERT_TRUE(damaged.WriteFile(folder.File("damaged.pak")));
  EXPECT_EQ(1, RunPakbuild(folder, {"list", "damaged.pak"}).status);
}

// With two entries of the same name the first one wins, and the second must not overwrite it on
// disk.
TEST(Pakbuild, ExtractWritesTheEntryALookupWouldFind) {
  test::TempFolder folder;
  pak::PakWriter writer(kBuildScrambleKey, pak::PakWriter::Mode::Permissive);
  writer.AddEntry("dup.txt", "first");
  writer.AddEntry("dup.txt", "second");
  ASSERT_TRUE(writer.WriteFile(folder.File("dup.pak")));
  EXPECT_EQ(0, RunPakbuild(folder, {"extract", "dup.pak", "out"}).status);
  EXPECT_EQ("first", test::ReadFileBytes(folder.File("out/dup.txt")));
}

}  // namespace
