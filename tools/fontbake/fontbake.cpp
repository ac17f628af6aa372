// fontbake FONT SIZE SPACING OUTFOLDER MASK:TEXTS.txt...
// Bakes the charset font for the texts (one per line of UTF-8, as textwrite reads them) of each
// language, MASK its charset mask (decimal or 0x hex): OUTFOLDER/charset.font (the charset
// stream), OUTFOLDER/charset.%d.png (the pages) and OUTFOLDER/symbols (the symbol table).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fontbake/CharsetBaker.h"
#include "textwrite/TextWriter.h"

namespace {

bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The stream buffer iterators take the bytes unformatted, so spaces and line breaks reach the
  // parser unchanged. An empty file gives an empty string and still returns true.
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  // If the file could not be opened the stream is already in a failed state, so this writes
  // nothing and the return below reports that failure too.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "fontbake: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return Fail("usage: fontbake FONT SIZE SPACING OUTFOLDER MASK:TEXTS.txt...");
  const long size = std::strtol(argv[2], nullptr, 10);
  const long spacing = std::strtol(argv[3], nullptr, 10);
  // strtol gives 0 for text without a number, so a word in place of SIZE fails the lower bound
  // here.
  if (size < 1 || size > 255 || spacing < 0 || spacing > 255) return Fail("SIZE 1..255 and SPACING 0..255");
  const std::string folder = argv[4];
  std::vector<fontbake::CharsetLanguage> languages;
  for (int i = 5; i < argc; ++i) {
    const std::string argument = argv[i];
    // The first colon splits the argument, so the path may hold more of them: "2:C:/fr.txt" is
    // mask 2 and path "C:/fr.txt".
    const size_t colon = argument.find(':');
    if (colon == std::string::npos) return Fail("expected MASK:TEXTS.txt, got " + argument);
    fontbake::CharsetLanguage language;
    language.mask = static_cast<uint32_t>(std::strtoul(argument.substr(0, colon).c_str(), nullptr, 0));
    std::string text, error;
    if (!ReadFile(argument.substr(colon + 1), &text)) return Fail("cannot read " + argument.substr(colon + 1));
    if (!textwrite::ParseLines(text, &language.texts, &error)) return Fail(error);
    languages.push_back(std::move(language));
  }
  fontbake::CharsetFont font;
  std::string error;
  // The folder goes to the baker as well; the two files below are written only once baking has
  // succeeded, so a failed bake does not touch them.
  if (!fontbake::BakeCharset(argv[1], languages, static_cast<uint32_t>(size), static_cast<int32_t>(spacing), folder,
                             &font, &error)) {
    return Fail(error);
  }
  if (!WriteFile(folder + "/charset.font", font.stream) ||
      !WriteFile(folder + "/symbols", textwrite::SymbolTableFile(font.symbols))) {
    return Fail("cannot write into " + folder);
  }
  std::printf("%u pages\n", font.pages);
  return 0;
}
