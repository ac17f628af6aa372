/*
 * Prepares what a start of the game is tested with. The constructor lays out three folders under
 * one temporary root and fills the run folder from the built sample data, or with a small archive
 * when there is none; Files() then lets a test compare the state before and after a start.
 * SampleParams() and EnglishTitle() work on the sample's source texts in memory and leave the
 * files as they are, both comparing lines after Trim().
 */
#include "ProgramEntry/RunFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TarnelUtils/UtilsBuildKey.h"
#include "pakbuild/PakWriter.h"

namespace test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text rather than an error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A carriage return counts as blank, so lines of a CR LF file compare like the others; a line of
// blanks alone gives "".
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

void ListFiles(const std::string& folder, std::vector<std::string>* files) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files->push_back(entry.path().string() + " " + std::to_string(entry.file_size()));
  }
}

}  // namespace

// root_ is declared before the three paths, so it exists by the time they are made from it.
RunFolder::RunFolder(bool sampleData)
    : run_(root_.File("run")), appData_(root_.File("appdata")), runtime_(root_.File("runtime")) {
  fs::create_directories(run_);
  fs::create_directories(appData_);
  fs::create_directories(runtime_);
  // The XDG base directory specification wants the runtime folder open to its owner alone (mode
  // 0700), whatever the umask left.
  fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
  if (!sampleData) return;
  if (fs::exists(TARNEL_RUN_DIR "/Data_full_Win32")) {
    fs::copy(TARNEL_RUN_DIR "/Data_full_Win32", run_ + "/Data_full_Win32", fs::copy_options::recursive);
    // A developer's run (make run-dev) may have left one; the tests start as a fresh install.
    fs::remove(run_ + "/Data_full_Win32/prefetch.params");
  }
  const std::string archive = run_ + "/Data_full_Win32/Sample_full_Win32.pak";
  // The archive is looked for, not its folder, so a copied folder that lacks it gets the small
  // archive too.
  if (!fs::exists(archive)) {
    fs::create_directories(run_ + "/Data_full_Win32");
    pak::PakWriter writer(kBuildScrambleKey);
    writer.AddEntry("readme.txt", "sample data not built\n");
    std::string bytes;
    writer.Build(&bytes);
    WriteFileBytes(archive, bytes);
  }
}

// The runtime folder is left out: a lock made there does not count as a change.
std::vector<std::string> RunFolder::Files() const {
  std::vector<std::string> files;
  ListFiles(run_, &files);
  ListFiles(appData_, &files);
  return files;
}

std::string SampleParams(const std::string& name, const IniChanges& changes) {
  std::istringstream in(ReadText(PELAGO_SAMPLE_PARAMS "/" + name));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const auto& [section, keys] : changes) {
    for (const auto& [key, value] : keys) {
      // Searched again from the top for each key, since an inserted line shifts those below it.
      const std::string header = "[" + section + "]";
      size_t at = 0;
      while (at < lines.size() && Trim(lines[at]) != header) ++at;
      // A missing section goes to the end of the text; at is then the index of its new header, and
      // the key lands behind it.
      if (at == lines.size()) lines.push_back(header);
      size_t line = at + 1;
      bool replaced = false;
      // Ends at the next header, so a key of the same name in another section stays untouched.
      for (; line < lines.size() && Trim(lines[line]).rfind('[', 0) != 0; ++line) {
        if (Trim(lines[line].substr(0, lines[line].find('='))) == key) {
          lines[line] = key + "=" + value;
          replaced = true;
        }
      }
      // Directly below the header, the one place that is sure to belong to the section.
      if (!replaced) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at + 1), key + "=" + value);
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string EnglishTitle() {
  // Every "id = text" line counts in file order, the game strings first.
  std::istringstream in(ReadText(PELAGO_SAMPLE_STRINGS "/en.txt"));
  int index = 0;
  for (std::string line; std::getline(in, line);) {
    const std::string trimmed = Trim(line);
    const size_t equals = trimmed.find(" = ");
    if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == '[' || equals == std::string::npos) continue;
    // Counting starts at 0, so the second line that counts is string 1; the 3 skips " = ".
    if (index++ == 1) return Trim(trimmed.substr(equals + 3));
  }
  return "";
}

}  // namespace test
