// The builder refuses bad sources with the file and line of the fault, and builds the same
// bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "TarnelUtils/UtilsBuildKey.h"
#include "mkdata/DataBuilder.h"
#include "support/TempFolder.h"

namespace {

// A copy of the real sources with one file rewritten.
class SourceTree {
 public:
  SourceTree() {
    std::filesystem::copy(SAMPLE_SOURCE_FOLDER, folder_.File("sample"), std::filesystem::copy_options::recursive);
  }
  std::string Root() const { return folder_.File("sample"); }
  std::string Read(const std::string& name) const { return test::ReadFileBytes(Root() + "/" + name); }
  void Write(const std::string& name, const std::string& bytes) const {
    test::WriteFileBytes(Root() + "/" + name, bytes);
  }
  // The first occurrence of from in the file becomes to.
  void Replace(const std::string& name, const std::string& from, const std::string& to) const {
    std::string text = Read(name);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << name;
    Write(name, text.replace(at, from.size(), to));
  }
  mkdata::BuildOptions Options() const {
    mkdata::BuildOptions options;
    options.sourceFolder = Root();
    options.dataFolder = folder_.File("out");
    options.fontPath = SAMPLE_CHARSET_FONT;
    options.key = kBuildScrambleKey;
    return options;
  }

 private:
  test::TempFolder folder_;
};

// The line of the file on which text begins.
int LineOf(const std::string& file, const std::string& text) {
  const size_t at = file.find(text);
  return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(file.begin(), file.begin() + at, '\n'));
}

struct BadSource {
  const char* rule;
  const char* file;
  std::function<void(const SourceTree&)> edit;
  const char* marker;  // the faulty line holds it (nullptr: the whole file)
  const char* message;
};

const std::string kLong(4095, 'x');

const BadSource kBadSources[] = {
    {"7-bit ASCII", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "NORMAL_MODE_VERSION=1", "NORMAL_MODE_VERSION=\xC3\xA9"); },
     "NORMAL_MODE_VERSION", "7-bit ASCII"},
    {"LF line ends", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "[TWITTER]\n", "[TWITTER]\r\n"); }, "[TWITTER]", "CR"},
    {"last line ends", "params/external.ini",
     [](const SourceTree& t) { t.Write("params/external.ini", t.Read("params/external.ini") + "[HINT]"); }, "[HINT]",
     "does not end in LF"},
    {"line length", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "WEB_SCORING_SERVER_URL=", "WEB_SCORING_SERVER_URL=" + kLong); },
     "WEB_SCORING_SERVER_URL", "longer than 4094"},
    {"key before a header", "params/external.ini",
     [](const SourceTree& t) { t.Write("params/external.ini", "EARLY=1\n" + t.Read("params/external.ini")); }, "EARLY",
     "before the first section header"},
    {"indented header", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "[FACEBOOK]", " [FACEBOOK]"); }, " [FACEBOOK]",
     "indented"},
    {"trailing blank", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "DEFAULT_BRIGHTNESS=127", "DEFAULT_BRIGHTNESS=127 "); },
     "DEFAULT_BRIGHTNESS", "blank at the end"},
    {"section twice", "params/external.ini",
     [](const SourceTree& t) { t.Write("params/external.ini", t.Read("params/external.ini") + "[BRIGHTNESS]\n"); },
     "[BRIGHTNESS]\n\xff", "appears twice"},
    {"key twice", "params/engine.ini",
     [](const SourceTree& t) { t.Replace("params/engine.ini", "FOG_ENABLE=0\n", "FOG_ENABLE=0\nFOG_ENABLE=1\n"); },
     "FOG_ENABLE=1", "appears twice"},
    {"APP_NAME letters and digits", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "APP_NAME=Sample", "APP_NAME=Sam-ple"); }, "APP_NAME",
     "APP_NAME"},
    {"APP_NAME at most 31", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "APP_NAME=Sample", "APP_NAME=" + std::string(32, 'S')); },
     "APP_NAME", "APP_NAME"},
    {"FRAME_TIMER range", "params/engine.ini",
     [](const SourceTree& t) { t.Replace("params/engine.ini", "SLEEP_TIMER=1", "SLEEP_TIMER=1\nFRAME_TIMER=1001"); },
     "FRAME_TIMER", "FRAME_TIMER"},
    {"SLEEP_TIMER range", "params/engine.ini",
     [](const SourceTree& t) { t.Replace("params/engine.ini", "SLEEP_TIMER=1", "SLEEP_TIMER=-1"); }, "SLEEP_TIMER",
     "SLEEP_TIMER"},
    {"an id English lacks", "strings/de.txt",
     [](const SourceTree& t) { t.Replace("strings/de.txt", "[commons]\n", "[commons]\nmenu.extra = Mehr\n"); },
     "menu.extra", "not in the English"},
    {"BMP only", "strings/fr.txt",
     [](const SourceTree& t) { t.Replace("strings/fr.txt", "menu.credit = ", "menu.credit = \xF0\x9F\x98\x80"); },
     "menu.credit", "Basic Multilingual Plane"},
    {"a glyph for every character", "strings/ru.txt",
     [](const SourceTree& t) { t.Replace("strings/ru.txt", "menu.credit = ", "menu.credit = \xE0\xA4\x95"); },
     "menu.credit", "no glyph"},
    {"archive names under 260 bytes", "params/game.ini",
     [](const SourceTree& t) {
       t.Replace("params/game.ini", "font/main.charset", "font/" + std::string(260, 'c'));
     },
     "MAIN_FONT_CHARSET_FILE_PATH", "260 bytes"},
    {"no name begins another", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "font/main.charset", "Pelago"); },
     "MAIN_FONT_CHARSET_FILE_PATH", "the beginning of"},
    {"the music named is made", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "music/menu.wav", "music/silence.wav"); },
     "MUSIC_FILE_NAME", "does not make"},
    {"a voice belongs to a sound", "audio/sounds.def",
     [](const SourceTree& t) { t.Write("audio/sounds.def", "voice wave=sine\n" + t.Read("audio/sounds.def")); },
     "voice wave=sine\n", "before the first sound"},
    {"known fields only", "audio/music.def",
     [](const SourceTree& t) { t.Replace("audio/music.def", "seed=11", "seed=11 tempo=3"); }, "tempo=3",
     "no field tempo"},
};

TEST(SampleDataBuilderTest, EachBadSourceStopsTheBuildAtItsLine) {
  for (const BadSource& bad : kBadSources) {
    SCOPED_TRACE(bad.rule);
    SourceTree tree;
    bad.edit(tree);
    const std::string edited = tree.Read(bad.file);
    // A marker ending in "\xff" means its last occurrence (a line appended at the end).
    std::string marker = bad.marker;
    int line = 0;
    if (!marker.empty() && marker.back() == '\xff') {
      marker.pop_back();
      const size_t at = edited.rfind(marker);
      line = 1 + static_cast<int>(std::count(edited.begin(), edited.begin() + at, '\n'));
    } else {
      line = LineOf(edited, marker);
    }
    mkdata::DataOutput output;
    mkdata::Diagnostics diagnostics;
    EXPECT_FALSE(mkdata::BuildSampleData(tree.Options(), &output, &diagnostics));
    bool found = false;
    for (const mkdata::Finding& finding : diagnostics.Errors()) {
      found = found || (finding.origin.file == bad.file && finding.origin.line == line &&
                        finding.message.find(bad.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected " << bad.file << ":" << line << " \"" << bad.message << "\", got\n"
                       << diagnostics.Report();
  }
}

// A text a language lacks is English's, with a warning, and the build goes on.
TEST(SampleDataBuilderTest, AMissingTextTakesTheEnglishOneWithAWarning) {
  SourceTree tree;
  tree.Replace("strings/jp.txt", "credit.line", "# credit.line");
  mkdata::DataOutput output;
  mkdata::Diagnostics diagnostics;
  ASSERT_TRUE(mkdata::BuildSampleData(tree.Options(), &output, &diagnostics)) << diagnostics.Report();
  ASSERT_EQ(diagnostics.Warnings().size(), 1u) << diagnostics.Report();
  EXPECT_EQ(diagnostics.Warnings()[0].origin.file, "strings/jp.txt");
  EXPECT_NE(diagnostics.Warnings()[0].message.find("credit.line"), std::string::npos);
  // Same text, same codes: the two tables hold the same first string.
  const std::string& english = output.entries.at("strings/_strings.en.utf8.indexed.ucs2.raw").bytes;
  const std::string& japanese = output.entries.at("strings/_strings.jp.utf8.indexed.ucs2.raw").bytes;
  const std::string line = "Sample data made by the project's own tools";
  EXPECT_EQ(japanese.substr(10, 2 * line.size()), english.substr(10, 2 * line.size()));
}

// The command reports the fault as "file:line:" and fails; the real sources build the same
// bytes every time, the same the build itself wrote.
TEST(SampleDataBuilderTest, TheCommandReportsFileAndLineAndTheOutputIsDeterministic) {
  SourceTree bad;
  bad.Replace("params/game.ini", "APP_NAME=Sample", "APP_NAME=");
  const std::string log = bad.Root() + "/../log.txt";
  const std::string command = std::string(MKDATA_PATH) + " " + bad.Root() + " " + bad.Root() + "/../out --font " +
                              SAMPLE_CHARSET_FONT + " --key 1 2>" + log;
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_NE(test::ReadFileBytes(log).find("params/game.ini:3: error: APP_NAME"), std::string::npos)
      << test::ReadFileBytes(log);

  SourceTree good;
  std::string manifests[2];
  for (std::string& manifest : manifests) {
    mkdata::DataOutput output;
    mkdata::Diagnostics diagnostics;
    ASSERT_TRUE(mkdata::BuildSampleData(good.Options(), &output, &diagnostics)) << diagnostics.Report();
    manifest = mkdata::ManifestText(output);
  }
  EXPECT_EQ(manifests[0], manifests[1]);
  EXPECT_EQ(manifests[0], test::ReadFileBytes(SAMPLE_MANIFEST));
}

}  // namespace
