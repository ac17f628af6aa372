// modelwrite: writes .3dx models and ".ani.3dx" animation lists from their text descriptions.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "modelwrite/ModelDescription.h"
#include "modelwrite/ModelWriter.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "Usage:\n"
    "  modelwrite model DESCRIPTION OUT.3dx\n"
    "  modelwrite list DESCRIPTION OUT.ani.3dx\n"
    "  modelwrite --help\n"
    "\n"
    "model  writes a version-32 model: its groups one after the other, each with its vertices,\n"
    "       indices, texture, material, extras, name and modifiers, the fields the flags name.\n"
    "list   writes an animation list: the element count, then seven entries per element.\n"
    "\n"
    "DESCRIPTION holds one directive per line (\"#\" starts a comment):\n"
    "  flags WORD...           positions normals diffuse specular texcoords vertices materials\n"
    "                          extras names modifiers textures texflags texkeys all\n"
    "  indices 16|32           16-bit indices must all fit\n"
    "  group KIND CULL [NAME]  kind 0-5 (1 triangle list), cull 0-2\n"
    "  texture NAME FLAGS KEY\n"
    "  material W1 ... W17     diffuse, ambient, specular, emissive (r g b a), power\n"
    "  extras A B C\n"
    "  vertex X Y Z [DIFFUSE [U V [NX NY NZ [SPECULAR]]]]\n"
    "  index I ...             group-relative; 0, 1, 2, ... per vertex without them\n"
    "  element                 (lists) starts the next element\n"
    "  modifier KIND STEP [GROUP]  kind 0 scale, 1 position, 2 rotation, 3 alpha, 4 colour,\n"
    "                          5 vertex positions, 6 texture coordinates\n"
    "  key DURATION VALUE ...  1 value (scale, alpha), 3 (position, rotation), one ARGB word\n"
    "                          (colour), 9 or 6 per triangle (vertex kinds)\n"
    "Scale keys are stored relative to the first key and position keys as offsets from it.\n"
    "\n"
    "Exit status: 0 on success, 1 on a failure, 2 on a usage error.\n";

// Hands back the exit status, so that main can report and return in one statement.
int Failure(const std::string& message) {
  std::cerr << "modelwrite: " << message << "\n";
  return kExitFailure;
}

// Reads in binary mode, so line ends reach the parser unchanged. An empty file is a success with
// empty text; false means that the file could not be opened or that reading broke off.
bool ReadWholeFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

// Parses the description, builds the whole output in memory and writes it last, so a bad
// description leaves an existing output file as it was.
int main(int argc, char** argv) {
  // Help that was asked for goes to standard output with status 0; the same text after a wrong
  // call goes to standard error with status 2.
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  // The count is tested first, so argv[1] is read only when it exists.
  if (argc != 4 || (std::string(argv[1]) != "model" && std::string(argv[1]) != "list")) {
    std::cerr << kUsage;
    return kExitUsage;
  }
  std::string text;
  if (!ReadWholeFile(argv[2], &text)) return Failure(std::string("cannot read ") + argv[2]);
  std::string bytes;
  std::string error;
  bool made;
  // The command was checked above, so anything but "model" is "list" here.
  if (std::string(argv[1]) == "model") {
    modelwrite::ModelContent content;
    // A failed parse skips the build, which leaves the parser's reason in error.
    made = modelwrite::ParseModel(text, &content, &error) && modelwrite::ModelBytes(content, &bytes, &error);
  } else {
    modelwrite::AnimationListContent content;
    made = modelwrite::ParseAnimationList(text, &content, &error) &&
           modelwrite::AnimationListBytes(content, &bytes, &error);
  }
  // The reasons from parsing and building do not name the description, so its path is put in
  // front. The one from WriteFile already names the output path.
  if (!made) return Failure(std::string(argv[2]) + ": " + error);
  if (!modelwrite::WriteFile(argv[3], bytes, &error)) return Failure(error);
  return 0;
}
