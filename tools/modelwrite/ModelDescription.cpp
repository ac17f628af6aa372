/*
 * Turns line-based text into a ModelContent or an AnimationListContent. ParseModel and
 * ParseAnimationList clear their output and hand the text to Parse, which cuts it into words and
 * passes each non-blank line to one Reader. The Reader keeps no position of its own: a line adds
 * to the last group, element or modifier already stored in the output, so a parent has to come
 * before its parts. The first bad line ends the reading, and its number and reason become the
 * error.
 */
#include "modelwrite/ModelDescription.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "Tarnel3D/RawModelData.h"

namespace modelwrite {
namespace {

// Words a "flags" line accepts. "all" is a union written out by hand, so a flag added to the table
// has to be added there too.
const std::map<std::string, uint32_t>& FlagNames() {
  static const std::map<std::string, uint32_t> names = {
      {"positions", kModelPositions},   {"normals", kModelNormals},         {"diffuse", kModelDiffuse},
      {"specular", kModelSpecular},     {"texcoords", kModelTexCoords},     {"vertices", kModelVertexFields},
      {"materials", kModelMaterials},   {"extras", kModelExtras},           {"names", kModelGroupNames},
      {"modifiers", kModelModifiers},   {"textures", kModelTextureNames},   {"texflags", kModelTextureFlags},
      {"texkeys", kModelTextureKeys},
      {"all", kModelVertexFields | kModelMaterials | kModelExtras | kModelGroupNames | kModelModifiers |
                  kModelTextureNames | kModelTextureFlags | kModelTextureKeys}};
  return names;
}

// Takes the word only if strtof uses all of it, so "1.5x" fails, as does a value that sets errno
// for being out of range.
bool ParseFloat(const std::string& word, float* value) {
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it, so an old error would reject a good
  // number.
  errno = 0;
  *value = strtof(word.c_str(), &end);
  return !word.empty() && *end == '\0' && errno == 0;
}

// Reads 32 bits written signed or unsigned: -1 and 0xFFFFFFFF both give 0xFFFFFFFF. Base 0 takes
// 0x as hex and a leading 0 as octal, so 010 is 8.
bool ParseWord(const std::string& word, uint32_t* value) {
  char* end = nullptr;
  errno = 0;
  // 64 bits wide, so that the range check below sees the value before it is narrowed.
  const long long parsed = strtoll(word.c_str(), &end, 0);
  if (word.empty() || *end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(parsed);
  return true;
}

// Shares ParseWord's range, so a value above INT32_MAX wraps: 0xFFFFFFFF gives -1.
bool ParseInt(const std::string& word, int32_t* value) {
  uint32_t parsed;
  if (!ParseWord(word, &parsed)) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

// The description being read, line by line.
class Reader {
 public:
  // One of the two pointers is null, and that tells the other methods which kind of description is
  // being read.
  Reader(ModelContent* model, AnimationListContent* list) : m_model(model), m_list(list) {}

  bool Line(const std::vector<std::string>& words, std::string* reason);

 private:
  bool Floats(const std::vector<std::string>& words, size_t from, std::vector<float>* out, std::string* reason);
  GroupContent* Group(std::string* reason);
  std::vector<ModifierContent>* Modifiers(std::string* reason);
  bool Vertex(const std::vector<std::string>& words, std::string* reason);
  bool Key(const std::vector<std::string>& words, std::string* reason);

  ModelContent* m_model;
  AnimationListContent* m_list;
};

// Appends the words from index `from` on. On failure, out keeps the numbers that came before the
// bad word.
bool Reader::Floats(const std::vector<std::string>& words, size_t from, std::vector<float>* out, std::string* reason) {
  for (size_t i = from; i < words.size(); ++i) {
    float value;
    if (!ParseFloat(words[i], &value)) {
      *reason = "not a number: " + words[i];
      return false;
    }
    out->push_back(value);
  }
  return true;
}

// The group under construction is the last one. The pointer holds only until another group is
// pushed.
GroupContent* Reader::Group(std::string* reason) {
  if (m_model == nullptr || m_model->groups.empty()) {
    *reason = "no group to add to";
    return nullptr;
  }
  return &m_model->groups.back();
}

// Picks where "modifier" and "key" lines go: the last element of an animation list, or the last
// group's modifiers in a model.
std::vector<ModifierContent>* Reader::Modifiers(std::string* reason) {
  if (m_list != nullptr) {
    if (m_list->elements.empty()) {
      *reason = "no element to add to";
      return nullptr;
    }
    return &m_list->elements.back();
  }
  GroupContent* group = Group(reason);
  return group != nullptr ? &group->modifiers : nullptr;
}

bool Reader::Vertex(const std::vector<std::string>& words, std::string* reason) {
  GroupContent* group = Group(reason);
  if (group == nullptr) return false;
  const size_t n = words.size() - 1;
  // Optional fields come in whole steps, so only the counts that end a step pass: 5 would be a U
  // without its V, 7 or 8 an incomplete normal.
  if (n != 3 && n != 4 && n != 6 && n != 9 && n != 10) {
    *reason = "vertex X Y Z [DIFFUSE [U V [NX NY NZ [SPECULAR]]]]";
    return false;
  }
  VertexContent v;
  bool ok = ParseFloat(words[1], &v.x) && ParseFloat(words[2], &v.y) && ParseFloat(words[3], &v.z);
  // Fields past the given count keep the values a new VertexContent starts with.
  if (ok && n >= 4) ok = ParseWord(words[4], &v.diffuse);
  if (ok && n >= 6) ok = ParseFloat(words[5], &v.u) && ParseFloat(words[6], &v.v);
  if (ok && n >= 9) ok = ParseFloat(words[7], &v.nx) && ParseFloat(words[8], &v.ny) && ParseFloat(words[9], &v.nz);
  if (ok && n >= 10) ok = ParseWord(words[10], &v.specular);
  if (!ok) {
    *reason = "a vertex field is not a number";
    return false;
  }
  group->vertices.push_back(v);
  return true;
}

bool Reader::Key(const std::vector<std::string>& words, std::string* reason) {
  std::vector<ModifierContent>* modifiers = Modifiers(reason);
  if (modifiers == nullptr) return false;
  if (modifiers->empty()) {
    *reason = "no modifier to add a key to";
    return false;
  }
  ModifierContent& modifier = modifiers->back();
  KeyContent key;
  if (words.size() < 2 || !ParseFloat(words[1], &key.duration)) {
    *reason = "key DURATION VALUE ...";
    return false;
  }
  // Kind 4 stores its value as one integer word in color; the other kinds take any number of
  // floats, even none, in values.
  if (modifier.kind == 4) {
    if (words.size() != 3 || !ParseWord(words[2], &key.color)) {
      *reason = "a colour key takes one ARGB word";
      return false;
    }
  } else if (!Floats(words, 2, &key.values, reason)) {
    return false;
  }
  modifier.keys.push_back(key);
  return true;
}

// Expects at least one word. A known directive with the wrong number of words matches no branch
// and ends at the last message, or at "no group to add to" if no group exists yet.
bool Reader::Line(const std::vector<std::string>& words, std::string* reason) {
  const std::string& directive = words[0];
  if (directive == "element" && m_list != nullptr && words.size() == 1) {
    m_list->elements.emplace_back();
    return true;
  }
  // Handled, like "key", before the test for a model, because both kinds of description have
  // modifiers.
  if (directive == "modifier" && (words.size() == 3 || words.size() == 4)) {
    std::vector<ModifierContent>* modifiers = Modifiers(reason);
    ModifierContent modifier;
    if (modifiers == nullptr) return false;
    if (!ParseInt(words[1], &modifier.kind) || !ParseFloat(words[2], &modifier.stepLength) ||
        (words.size() == 4 && !ParseInt(words[3], &modifier.group))) {
      *reason = "modifier KIND STEP [GROUP]";
      return false;
    }
    modifiers->push_back(modifier);
    return true;
  }
  if (directive == "key") return Key(words, reason);
  if (m_model == nullptr) {
    *reason = "not part of an animation list: " + directive;
    return false;
  }
  if (directive == "flags") {
    for (size_t i = 1; i < words.size(); ++i) {
      const auto found = FlagNames().find(words[i]);
      if (found == FlagNames().end()) {
        *reason = "unknown flag " + words[i];
        return false;
      }
      // Flags accumulate, so several "flags" lines add up.
      m_model->flags |= found->second;
    }
    return true;
  }
  if (directive == "indices" && words.size() == 2 && (words[1] == "16" || words[1] == "32")) {
    m_model->indices16 = words[1] == "16";
    return true;
  }
  if (directive == "group" && (words.size() == 3 || words.size() == 4)) {
    GroupContent group;
    if (!ParseInt(words[1], &group.kind) || !ParseInt(words[2], &group.cull)) {
      *reason = "group KIND CULL [NAME]";
      return false;
    }
    if (words.size() == 4) group.name = words[3];
    m_model->groups.push_back(group);
    return true;
  }
  if (directive == "vertex") return Vertex(words, reason);
  // From here on each directive changes the current group.
  GroupContent* group = Group(reason);
  if (group == nullptr) return false;
  if (directive == "texture" && words.size() == 4) {
    group->texture = words[1];
    if (ParseWord(words[2], &group->textureFlags) && ParseWord(words[3], &group->textureKey)) return true;
    *reason = "texture NAME FLAGS KEY";
    return false;
  }
  if (directive == "material" && words.size() == 18) {
    // Read into a temporary because Floats appends: a second "material" line replaces the 17
    // values instead of making them 34.
    std::vector<float> words17;
    if (!Floats(words, 1, &words17, reason)) return false;
    group->material = words17;
    return true;
  }
  if (directive == "extras" && words.size() == 4) {
    for (int i = 0; i < 3; ++i) {
      if (!ParseWord(words[1 + i], &group->extras[i])) {
        *reason = "extras A B C";
        return false;
      }
    }
    return true;
  }
  if (directive == "index") {
    for (size_t i = 1; i < words.size(); ++i) {
      uint32_t index;
      if (!ParseWord(words[i], &index)) {
        *reason = "not an index: " + words[i];
        return false;
      }
      // Indices append too, so a long list can be spread over several "index" lines.
      group->indices.push_back(index);
    }
    return true;
  }
  *reason = "unknown or malformed line: " + directive;
  return false;
}

bool Parse(const std::string& text, Reader* reader, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted as well, so the number matches the line in the text.
  for (int number = 1; std::getline(lines, line); ++number) {
    // A '#' starts a comment even inside a word, so no name can contain one.
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.resize(comment);
    std::istringstream split(line);
    std::vector<std::string> words;
    // Splitting on white space drops the '\r' of a CRLF line end, and means a name cannot contain
    // spaces.
    for (std::string word; split >> word;) words.push_back(word);
    if (words.empty()) continue;
    std::string reason;
    if (!reader->Line(words, &reason)) {
      if (error != nullptr) *error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
  }
  return true;
}

}  // namespace

// On failure, content may hold what was read before the bad line; error may be null.
bool ParseModel(const std::string& text, ModelContent* content, std::string* error) {
  *content = ModelContent{};
  Reader reader(content, nullptr);
  return Parse(text, &reader, error);
}

bool ParseAnimationList(const std::string& text, AnimationListContent* content, std::string* error) {
  *content = AnimationListContent{};
  Reader reader(nullptr, content);
  return Parse(text, &reader, error);
}

}  // namespace modelwrite
