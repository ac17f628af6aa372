// Builds the engine's text data files from UTF-8 text files (one text per line).
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "textwrite/TextWriter.h"

namespace {

// Printed to standard output for help and through Fail for wrong arguments. The version in the
// text is typed by hand and has to follow kRawFileVersion.
constexpr const char* kUsage =
    "usage: textwrite strings IN.txt OUT [WIDTH]           plain UCS-2 string table\n"
    "       textwrite indexed SYMBOLS IN.txt OUT [WIDTH]   string table in the symbol file's codes\n"
    "       textwrite symbols OUT IN.txt...                symbol table for the texts of the files\n"
    "       textwrite sounds IN.txt OUT                    sound list, one file name per line\n"
    "       textwrite rawheader APPNAME OUT [DATA]         raw file header (version 324), then DATA\n"
    "WIDTH is the offset width 1, 2 or 4 (default: the smallest that fits).\n";

// Returns the exit status 1, so a command can report and leave in one return statement.
int Fail(const std::string& message) {
  std::cerr << "textwrite: " << message << "\n";
  return 1;
}

// Binary mode keeps the bytes as stored, which symbol tables and raw data need; ParseLines deals
// with CR LF itself. An empty file counts as success.
bool ReadAll(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// A failed open leaves the stream in a failed state that write does not clear, so the one test at
// the end covers it too.
bool WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool ReadLines(const std::string& path, std::vector<std::u16string>* lines, std::string* error) {
  std::string utf8;
  if (!ReadAll(path, &utf8)) {
    *error = "cannot read " + path;
    return false;
  }
  // ParseLines does not know the file, so the path is put in front of its reason here.
  if (!textwrite::ParseLines(utf8, lines, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

// A missing argument leaves the width at 0, which makes StringTable choose the smallest.
bool ParseWidth(const std::vector<std::string>& args, size_t at, int* width) {
  *width = 0;
  if (args.size() <= at) return true;
  // Only these exact strings pass, so stoi below cannot throw.
  if (args[at] != "1" && args[at] != "2" && args[at] != "4") return false;
  *width = std::stoi(args[at]);
  return true;
}

// Serves both table commands; symbols is null for plain output. The indexed command has the symbol
// file at args[1], which moves IN, OUT and WIDTH up by one: 3 or 4 arguments become 4 or 5,
// counting the command name.
int Strings(const std::vector<std::string>& args, const std::vector<char16_t>* symbols) {
  const size_t in = symbols != nullptr ? 2 : 1;
  int width = 0;
  if (args.size() < in + 2 || args.size() > in + 3 || !ParseWidth(args, in + 2, &width)) return Fail(kUsage);
  std::vector<std::u16string> lines;
  std::string error, bytes;
  if (!ReadLines(args[in], &lines, &error)) return Fail(error);
  if (symbols != nullptr) {
    // Recoding comes after ParseLines has resolved the escapes, so the backslash of an escape
    // never gets a code of its own.
    for (std::u16string& line : lines) line = textwrite::ToIndexed(line, *symbols);
  }
  if (!textwrite::StringTable(lines, width, &bytes, &error)) return Fail(error);
  return WriteAll(args[in + 1], bytes) ? 0 : Fail("cannot write " + args[in + 1]);
}

int Indexed(const std::vector<std::string>& args) {
  std::string bytes;
  std::vector<char16_t> symbols;
  // Guards only args[1]; Strings checks the full count afterwards.
  if (args.size() < 2) return Fail(kUsage);
  if (!ReadAll(args[1], &bytes) || !textwrite::ReadSymbolTableFile(bytes, &symbols)) {
    return Fail("cannot read the symbol table " + args[1]);
  }
  return Strings(args, &symbols);
}

// The output comes first because the list of inputs is open-ended. Texts from all inputs are
// gathered before the table is made, since codes depend on the whole set: with U+00E9 alone it
// gets 127, but adding U+00E0 moves it to 128. Indexed files therefore have to be rebuilt whenever
// the table changes.
int Symbols(const std::vector<std::string>& args) {
  if (args.size() < 3) return Fail(kUsage);
  std::vector<std::u16string> texts;
  for (size_t i = 2; i < args.size(); ++i) {
    std::vector<std::u16string> lines;
    std::string error;
    if (!ReadLines(args[i], &lines, &error)) return Fail(error);
    texts.insert(texts.end(), lines.begin(), lines.end());
  }
  const std::string bytes = textwrite::SymbolTableFile(textwrite::MakeSymbolTable(texts));
  return WriteAll(args[1], bytes) ? 0 : Fail("cannot write " + args[1]);
}

// Names go through the same parsing as texts, so a backslash in a name must be doubled in the
// input.
int Sounds(const std::vector<std::string>& args) {
  if (args.size() != 3) return Fail(kUsage);
  std::vector<std::u16string> names;
  std::string error, bytes;
  if (!ReadLines(args[1], &names, &error)) return Fail(error);
  if (!textwrite::SoundList(names, &bytes, &error)) return Fail(error);
  return WriteAll(args[2], bytes) ? 0 : Fail("cannot write " + args[2]);
}

int RawHeader(const std::vector<std::string>& args) {
  if (args.size() < 3 || args.size() > 4) return Fail(kUsage);
  std::string bytes, error, data;
  if (!textwrite::RawFileHeader(args[1], textwrite::kRawFileVersion, &bytes, &error)) return Fail(error);
  // Without DATA the string stays empty and the header is written alone. DATA is read in full
  // before the output is truncated.
  if (args.size() == 4 && !ReadAll(args[3], &data)) return Fail("cannot read " + args[3]);
  return WriteAll(args[2], bytes + data) ? 0 : Fail("cannot write " + args[2]);
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name, so args[0] is the command and its operands start at args[1].
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Fail(kUsage);
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (args[0] == "strings") return Strings(args, nullptr);
  if (args[0] == "indexed") return Indexed(args);
  if (args[0] == "symbols") return Symbols(args);
  if (args[0] == "sounds") return Sounds(args);
  if (args[0] == "rawheader") return RawHeader(args);
  return Fail("unknown command " + args[0] + "\n" + kUsage);
}
