// pakbuild: builds, lists and extracts the engine's archives.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "TarnelUtils/PackerScanner.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "pakbuild/PakWriter.h"
#include "platform/file/DataName.h"
#include "platform/file/FileOpen.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "Usage:\n"
    "  pakbuild build OUT.pak [--count] [--key HEX] [--text] NAME=FILE ...\n"
    "  pakbuild list ARCHIVE [--key HEX]\n"
    "  pakbuild extract ARCHIVE OUTDIR [--key HEX]\n"
    "  pakbuild --help\n"
    "\n"
    "build    writes the entries in the order given. NAME is the entry's name (UTF-8, characters\n"
    "         up to U+00FF, split from FILE at the first \"=\"); FILE is read whole.\n"
    "  --count  leads the archive with the count entry \"*=N\", N the number of entries.\n"
    "  --key    the 32-bit scrambling key in hexadecimal (default: the build's key).\n"
    "  --text   stores the next NAME=FILE as a scrambled parameter text: its length word, a\n"
    "           line end, then the text, scrambled with the key as the parameter stores read it.\n"
    "  Refused: names that are empty, of 260 bytes or more, begin \"*=\", or that equal or\n"
    "  begin another name without regard to ASCII case (a lookup matches name prefixes).\n"
    "list     prints each entry a lookup can reach, as NAME<TAB>SIZE, in file order.\n"
    "extract  writes each entry to OUTDIR/NAME (\"\\\" and \"/\" separate folders), the first of\n"
    "         entries with the same name; refuses the whole archive when a name would leave OUTDIR.\n"
    "\n"
    "Exit status: 0 on success, 1 on a failure, 2 on a usage error.\n";

// For a wrong command line: the message, then the whole usage text. Failure, for errors during the
// work, prints the message alone.
int UsageError(const std::string& message) {
  std::cerr << "pakbuild: " << message << "\n" << kUsage;
  return kExitUsage;
}

int Failure(const std::string& message) {
  std::cerr << "pakbuild: " << message << "\n";
  return kExitFailure;
}

bool ParseKey(const std::string& text, uint32_t* key) {
  // Ten characters leave room for "0x" and eight digits.
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  const unsigned long long value = strtoull(text.c_str(), &end, 16);
  // Trailing characters are refused, as are ten plain digits whose value passes 32 bits. The sign
  // needs its own test because strtoull accepts one. key is written on success only, so a refused
  // text leaves the default.
  if (*end != 0 || value > UINT32_MAX || text[0] == '-' || text[0] == '+') return false;
  *key = static_cast<uint32_t>(value);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// What the options of a command set.
struct Options {
  // Stays in force unless --key replaces it.
  uint32_t key = kBuildScrambleKey;
  bool count = false;
};

// One NAME=FILE argument, kept until the whole command line has been read; text marks one that
// followed --text.
struct Source {
  std::string name;
  std::string path;
  bool text;
};

// Reads all arguments before opening any file, so --key and --count apply to every entry even when
// they come after it.
int Build(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("build needs an output file");
  Options options;
  std::vector<Source> sources;
  bool nextIsText = false;
  // Starts at 1 because args[0] is the output path.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--count") {
      options.count = true;
    } else if (arg == "--text") {
      // Holds across other options until the next NAME=FILE uses it up.
      nextIsText = true;
    } else if (arg == "--key") {
      // Steps on to the value first; the end test must come before args[i] is read.
      if (++i == args.size() || !ParseKey(args[i], &options.key)) return UsageError("--key needs a hexadecimal key");
    } else if (arg.compare(0, 2, "--") == 0) {
      return UsageError("unknown option " + arg);
    } else {
      // Splitting at the first "=" gives "a=b=c" the name "a" and the file "b=c". A file path may
      // therefore contain "=", but a name may not.
      const size_t equals = arg.find('=');
      if (equals == std::string::npos) return UsageError("expected NAME=FILE, got " + arg);
      sources.push_back({arg.substr(0, equals), arg.substr(equals + 1), nextIsText});
      nextIsText = false;
    }
  }
  // A --text with no entry after it would otherwise have no effect and go unnoticed.
  if (nextIsText) return UsageError("--text must precede a NAME=FILE");

  pak::PakWriter writer(options.key);
  writer.SetLeadingCount(options.count);
  for (const Source& source : sources) {
    std::string name;
    std::string data;
    std::string error;
    if (!pak::NameFromUtf8(source.name, &name, &error)) return Failure(error);
    if (!ReadWholeFile(source.path, &data)) return Failure("cannot read " + source.path);
    // Uses the key that scrambles the names. The entry's data size is then that of the scrambled
    // form, 5 bytes more than the file.
    if (source.text) data = pak::ScrambleParameterText(data, options.key);
    if (!writer.AddEntry(name, data, &error)) return Failure(error);
  }
  std::string error;
  // Conflicts between names come to light here, before the output file is opened.
  if (!writer.WriteFile(args[0], &error)) return Failure(error);
  return 0;
}

// Parses "ARCHIVE [OUTDIR] [--key HEX]" with the given number of positional arguments.
bool ParseReadArgs(const std::vector<std::string>& args, size_t positionals, std::vector<std::string>* out,
                   Options* options) {
  // --key may stand before, between or after the positional arguments, which are collected in
  // order.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--key") {
      if (++i == args.size() || !ParseKey(args[i], &options->key)) return false;
    } else if (args[i].compare(0, 2, "--") == 0) {
      return false;
    } else {
      out->push_back(args[i]);
    }
  }
  // Too many arguments fail just as too few do.
  return out->size() == positionals;
}

// An archive entry as the scan found it: the name in archive bytes, not UTF-8, and the data by its
// position from the start of the file, to be read later.
struct Entry {
  std::string name;
  int64_t dataOffset;
  uint32_t dataSize;
};

// Every entry a lookup can reach, in file order. False when the archive cannot be opened or its
// headers are damaged.
bool ReadEntries(FILE* file, uint32_t key, std::vector<Entry>* entries, std::string* error) {
  CPackerScanner scanner(file, 0, key);
  PackerScanEntry scanned;
  CPackerScanner::Step step;
  // Runs until a step is something other than an entry; the test after the loop then tells damage
  // from a normal end.
  while ((step = scanner.Next(&scanned)) == CPackerScanner::Step::Entry) {
    // Takes the length from the scan, so a zero byte in a name does not cut it short.
    entries->push_back({std::string(reinterpret_cast<const char*>(scanned.name), scanned.nameLength),
                        scanned.dataOffset, scanned.dataSize});
  }
  if (step == CPackerScanner::Step::Damaged) {
    *error = "damaged header after " + std::to_string(entries->size()) + " entries";
    return false;
  }
  return true;
}

int List(const std::vector<std::string>& args) {
  std::vector<std::string> positionals;
  Options options;
  if (!ParseReadArgs(args, 1, &positionals, &options)) return UsageError("list needs ARCHIVE [--key HEX]");
  FILE* file = fopen(positionals[0].c_str(), "rb");
  if (file == nullptr) return Failure("cannot open " + positionals[0]);
  std::vector<Entry> entries;
  std::string error;
  const bool read = ReadEntries(file, options.key, &entries, &error);
  // The listing needs nothing but the scanned headers, so the file can be closed before printing.
  fclose(file);
  // Prints what was read even when a damaged header follows, then returns the failure status.
  for (const Entry& entry : entries) std::cout << pak::NameToUtf8(entry.name) << "\t" << entry.dataSize << "\n";
  return read ? 0 : Failure(error);
}

// The entry's name as a path below outDir, or false when it would leave it.
bool TargetPath(const std::string& outDir, const std::string& name, std::string* path) {
  // The calls below take zero-terminated strings and would judge just the part before the zero.
  if (name.find('\0') != std::string::npos) return false;
  std::u16string wide;
  // Goes through unsigned char so that byte 0xE9 becomes U+00E9 and not 0xFFE9.
  for (char c : name) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  if (!platform::IsSafeDataName(wide.c_str())) return false;
  char native[platform::kMaxNativePath];
  // A name that cannot be converted within the buffer is refused as well.
  if (!platform::ToNativePath(wide.c_str(), native, sizeof native)) return false;
  *path = outDir + "/" + native;
  return true;
}

bool ExtractEntry(FILE* file, const Entry& entry, const std::string& path, std::string* error) {
  std::string data(entry.dataSize, '\0');
  // A short read counts as a failure, which catches data cut off at the end of the archive. An
  // entry of size 0 passes, since 0 bytes are wanted and 0 are read, and gives an empty file.
  if (fseeko(file, entry.dataOffset, SEEK_SET) != 0 || fread(data.data(), 1, data.size(), file) != data.size()) {
    *error = "cannot read entry " + pak::NameToUtf8(entry.name);
    return false;
  }
  std::error_code ignored;
  // The result is not looked at here: if the folder is missing, opening the file fails and is
  // reported below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Works in three passes: read all headers, turn all names into paths, then write. Unlike List, it
// does nothing with the entries of a damaged archive.
int Extract(const std::vector<std::string>& args) {
  std::vector<std::string> positionals;
  Options options;
  if (!ParseReadArgs(args, 2, &positionals, &options)) return UsageError("extract needs ARCHIVE OUTDIR [--key HEX]");
  FILE* file = fopen(positionals[0].c_str(), "rb");
  if (file == nullptr) return Failure("cannot open " + positionals[0]);
  std::vector<Entry> entries;
  std::string error;
  std::vector<std::string> paths;
  bool ok = ReadEntries(file, options.key, &entries, &error);
  // Every name is checked before anything is written.
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    std::string path;
    ok = TargetPath(positionals[1], entries[i].name, &path);
    if (!ok) error = "entry name \"" + pak::NameToUtf8(entries[i].name) + "\" would leave " + positionals[1];
    // Keeps paths in step with entries, so index i means the same entry in the loop that writes.
    paths.push_back(path);
  }
  // Of entries with the same name the first is written, the one a lookup finds.
  std::set<std::string> written;
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    // insert reports false for a path already seen, and that entry is skipped. The first failure
    // ends the loop, and files written before it stay in place.
    if (written.insert(paths[i]).second) ok = ExtractEntry(file, entries[i], paths[i], &error);
  }
  // Reached after success and after failure in any of the passes.
  fclose(file);
  return ok ? 0 : Failure(error);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("no command");
  const std::string command = args[0];
  // Drops the command, so each handler finds its own first argument at args[0].
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (command == "build") return Build(args);
  if (command == "list") return List(args);
  if (command == "extract") return Extract(args);
  return UsageError("unknown command " + command);
}
