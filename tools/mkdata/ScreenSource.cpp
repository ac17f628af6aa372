/*
 * Turns the statements of one screen file into a ScreenSource in a single pass from top to bottom.
 * The first statement accepted as a header fixes the screen's kind, and the kind then decides
 * which later statements may appear. Elements enter a name table as they are read and "&NAME" is
 * looked up there, so an element has to stand above the statements that refer to it. Errors are
 * collected in the Diagnostics while reading goes on, and ParseScreenFile judges success by
 * whether their number grew.
 */
#include "mkdata/ScreenSource.h"

#include "mkdata/LevelTypes.h"

#include <cstdlib>
#include <iterator>
#include <map>

namespace mkdata {
namespace {

constexpr int kLargestReference = 4096;
constexpr float kFarthest = 100000.0f;

struct KindName {
  const char* name;
  ScreenKind kind;
};
// The kinds written as the word after "screen". Levels and panels are absent because they begin
// with a keyword of their own, and the word after it is their name.
constexpr KindName kKinds[] = {{"menu", ScreenKind::kMenu}, {"labels", ScreenKind::kLabels}, {"timer", ScreenKind::kTimer}};

// The number stored in AnimationSource::kind, and how many values belong to one duration. A
// position with 2 durations takes 6 values, an alpha with 2 durations takes 2.
struct AnimationKind {
  const char* name;
  int32_t kind;
  size_t valuesPerKey;
};
// The element kinds of the levels by their two-letter codes; element i of the table has key i.
constexpr const char* kKindCodes[] = {"XO", "HO", "CO", "BO", "BT", "FX", "AO", "QZ", "GO", "IT", "SO", "BG", "FG", "IO"};

constexpr AnimationKind kAnimationKinds[] = {{"scale", 0, 1}, {"position", 1, 3}, {"rotation", 2, 3}, {"alpha", 3, 1}};

float Single(double value) { return static_cast<float>(value); }

// One parser serves one file: Read takes the statements in file order, then Finish runs once. Both
// pointers are borrowed and have to outlive the parser.
class ScreenParser {
 public:
  ScreenParser(ScreenSource* screen, Diagnostics* diagnostics) : m_screen(screen), m_diagnostics(diagnostics) {}

  void Read(const Statement& statement);
  void Finish(const SourceFile& file);

 private:
  // The element "&NAME" names; false, with an error, when none does.
  bool Element(const std::string& reference, const Origin& origin, uint32_t* index);
  bool Only(const Statement& statement, ScreenKind kind);
  void ReadHeader(const Statement& statement);
  void ReadElementKey(FieldReader* fields, const Statement& statement, ScreenElementSource* element);
  void ReadElement(const Statement& statement);
  void ReadAnimation(const Statement& statement);
  void ReadMoving(const Statement& statement);
  void ReadLabel(const Statement& statement);
  void ReadEntry(const Statement& statement);
  void ReadStage(const Statement& statement);
  // The element a statement's first word names.
  bool FirstElement(const Statement& statement, uint32_t* index);

  ScreenSource* m_screen;
  Diagnostics* m_diagnostics;
  // Element names without the "&", mapped to positions in m_screen->elements.
  std::map<std::string, uint32_t> m_names;
  // While this is false, Read hands the statement to ReadHeader, whatever its keyword.
  bool m_headed = false;
  // True between "stage N {" and its "}". ReadStage adds a stage before setting it, so
  // stages.back() is valid while it is true.
  bool m_inStage = false;
};

void ScreenParser::ReadElementKey(FieldReader* fields, const Statement& statement, ScreenElementSource* element) {
  // Without a key field the text "0" takes the number path below and gives key 0. Codes are tried
  // first: "CO" is element 2 of the table and gives the same key as "2".
  const std::string key = fields->Text("key", "0");
  for (uint32_t code = 0; code < std::size(kKindCodes); ++code) {
    if (key == kKindCodes[code]) {
      element->key = code;
      return;
    }
  }
  char* end = nullptr;
  const unsigned long number = std::strtoul(key.c_str(), &end, 10);
  // strtoul stops at the first character that is no digit, so *end catches "12x". Empty text also
  // leaves end at the terminator and needs its own test. After an error the key keeps its default
  // 0.
  if (key.empty() || *end != 0 || number > 255) {
    m_diagnostics->Error(statement.origin, "an element's key is a kind's two letters or a whole number to 255");
    return;
  }
  element->key = static_cast<uint32_t>(number);
}

bool ScreenParser::Element(const std::string& reference, const Origin& origin, uint32_t* index) {
  // A reference without its "&" goes straight to end() and fails with the same error as an unknown
  // name.
  auto found = reference.starts_with("&") ? m_names.find(reference.substr(1)) : m_names.end();
  if (found == m_names.end()) {
    m_diagnostics->Error(origin, reference + " names no element of the screen");
    return false;
  }
  *index = found->second;
  return true;
}

bool ScreenParser::FirstElement(const Statement& statement, uint32_t* index) {
  if (statement.words.empty()) {
    m_diagnostics->Error(statement.origin, statement.keyword + " needs the &element it is about");
    return false;
  }
  return Element(statement.words[0], statement.origin, index);
}

// Reports the mismatch itself, so the caller just skips the statement. Where two kinds are
// allowed, test the other one first, because a failed call here already counts as an error.
bool ScreenParser::Only(const Statement& statement, ScreenKind kind) {
  if (m_screen->kind == kind) return true;
  m_diagnostics->Error(statement.origin, statement.keyword + " does not belong to this kind of screen");
  return false;
}

void ScreenParser::ReadElement(const Statement& statement) {
  ScreenElementSource element;
  element.origin = statement.origin;
  FieldReader fields(statement, m_diagnostics);
  element.name = statement.words.empty() ? "" : statement.words[0];
  const std::vector<double> pos = fields.Numbers("pos", {0, 0}, 2);
  element.x = Single(pos[0]);
  element.y = Single(pos[1]);
  fields.Pair("size", 0, 0, &element.width, &element.height);
  element.texture = fields.Text("tex", "");
  ReadElementKey(&fields, statement, &element);
  element.item = fields.Text("item", "");
  element.panel = fields.Text("panel", "");
  const std::vector<double> parallax = fields.Numbers("parallax", {0, 0}, 2);
  element.parallax[0] = Single(parallax[0]);
  element.parallax[1] = Single(parallax[1]);
  element.cover[0] = static_cast<uint8_t>(fields.Integer("cover", 0, 0, 1));
  element.cover[1] = static_cast<uint8_t>(fields.Integer("cover2", 0, 0, 1));
  element.silhouette = static_cast<uint8_t>(fields.Integer("silhouette", 0, 0, 255));
  element.interfaceObject = fields.Integer("interface", 0, 0, 1) == 1;
  const std::string flags = fields.Text("flags", "V,A");
  // Steps over a letter and its comma at a time. "V,A" sets 0x1 at i = 0 and 0x2 at i = 2, giving
  // 3. In "VA" the V has no comma after it, which is an error. "none" skips the loop and leaves
  // the flags 0.
  for (size_t i = 0; flags != "none" && i < flags.size(); i += 2) {
    const bool separated = i + 1 >= flags.size() || flags[i + 1] == ',';
    if (flags[i] == 'V' && separated) element.flags |= 0x1;
    else if (flags[i] == 'A' && separated) element.flags |= 0x2;
    else m_diagnostics->Error(statement.origin, "element flags are V and A, separated by commas");
  }
  fields.Finish(1);
  if (element.name.empty()) m_diagnostics->Error(statement.origin, "an element needs a name");
  if (element.width <= 0 || element.height <= 0) m_diagnostics->Error(statement.origin, "an element needs a size");
  if (element.texture.empty()) m_diagnostics->Error(statement.origin, "an element needs its picture (tex=)");
  // The index is the size before the push below, so it is the element's own position. For a second
  // element of the same name emplace keeps the first entry: references go on meaning the first
  // one, while the second is still stored and later elements keep their file positions.
  if (!m_names.emplace(element.name, static_cast<uint32_t>(m_screen->elements.size())).second) {
    m_diagnostics->Error(statement.origin, "a second element named " + element.name);
  }
  m_screen->elements.push_back(std::move(element));
}

void ScreenParser::ReadAnimation(const Statement& statement) {
  AnimationSource animation;
  animation.origin = statement.origin;
  FieldReader fields(statement, m_diagnostics);
  // An unknown element does not end the reading here: the fields after it are still checked, so
  // their errors show up in the same run.
  const bool named = FirstElement(statement, &animation.element);
  const std::string kind = fields.Text("kind", "");
  animation.step = static_cast<float>(fields.Number("step", 1, 0.001, 1000));
  for (double d : fields.Numbers("durations", {})) animation.durations.push_back(static_cast<float>(d));
  for (double v : fields.Numbers("values", {})) animation.values.push_back(static_cast<float>(v));
  fields.Finish(1);
  const AnimationKind* found = nullptr;
  for (const AnimationKind& candidate : kAnimationKinds) found = kind == candidate.name ? &candidate : found;
  if (found == nullptr) {
    m_diagnostics->Error(statement.origin, "animation kinds are scale, position, rotation and alpha");
    return;
  }
  animation.kind = found->kind;
  // The empty test is needed because no durations and no values would pass the comparison as 0 ==
  // 0. For a rotation with 3 durations the count must be 9.
  if (animation.durations.empty() || animation.values.size() != animation.durations.size() * found->valuesPerKey) {
    m_diagnostics->Error(statement.origin, "an animation needs " + std::to_string(found->valuesPerKey) +
                                               " values for each of its durations");
    return;
  }
  // Without a resolved name the index would still be 0, which is a real element, so the animation
  // is dropped.
  if (named) m_screen->animations.push_back(std::move(animation));
}

void ScreenParser::ReadMoving(const Statement& statement) {
  MovingEntrySource entry;
  FieldReader fields(statement, m_diagnostics);
  const bool named = FirstElement(statement, &entry.element);
  entry.zoom = static_cast<float>(fields.Number("zoom", 0, 0, 100));
  const std::vector<double> slide = fields.Numbers("slide", {0, 0}, 2);
  entry.slide[0] = Single(slide[0]);
  entry.slide[1] = Single(slide[1]);
  entry.hidden = fields.Integer("hidden", 0, 0, 1) == 1;
  entry.fitted = fields.Integer("fitted", 0, 0, 1) == 1;
  fields.Finish(1);
  if (named) m_screen->moving.push_back(entry);
}

void ScreenParser::ReadLabel(const Statement& statement) {
  LabelSource label;
  FieldReader fields(statement, m_diagnostics);
  const bool named = FirstElement(statement, &label.element);
  label.bottom = fields.Integer("bottom", 0, 0, 1) == 1;
  // The upper limit is the largest number the 16-bit field holds, so the cast loses nothing within
  // the range.
  label.slide = static_cast<uint16_t>(fields.Integer("slide", 0, 0, 65535));
  const std::vector<double> anchor = fields.Numbers("anchor", {0, 0}, 2);
  // The statement gives two coordinates; the third one of the anchor keeps its 0.
  label.anchor[0] = Single(anchor[0]);
  label.anchor[1] = Single(anchor[1]);
  // Five side matrices: a side past them would be drawn through none.
  label.side = static_cast<uint32_t>(fields.Integer("side", 0, 0, 4));
  fields.Finish(1);
  if (named) m_screen->labels.push_back(label);
}

void ScreenParser::ReadEntry(const Statement& statement) {
  StageEntrySource entry;
  entry.origin = statement.origin;
  FieldReader fields(statement, m_diagnostics);
  bool named = FirstElement(statement, &entry.element);
  const std::string values = fields.Text("values", "");
  entry.flag = static_cast<uint8_t>(fields.Integer("flag", 0, 0, 255));
  fields.Finish(1);
  for (const std::string& reference : values.empty() ? std::vector<std::string>() : SplitList(values)) {
    uint32_t value = 0;
    // Element has to come first in this expression. The other way round, one bad name would stop
    // the lookups after it and their errors would go unreported. A bad name pushes a 0 below, but
    // the entry is then dropped as a whole.
    named = Element(reference, statement.origin, &value) && named;
    entry.values.push_back(value);
  }
  // Tested after the fields are read, so a misplaced entry still gets its other errors. Only
  // inside a block is stages.back() the stage the entry belongs to.
  if (!m_inStage) {
    m_diagnostics->Error(statement.origin, "an entry belongs in a stage block");
  } else if (named) {
    m_screen->stages.back().push_back(std::move(entry));
  }
}

void ScreenParser::ReadStage(const Statement& statement) {
  // The number must equal the count of stages so far: the first block is "stage 0 {", the next
  // "stage 1 {".
  const std::string expected = std::to_string(m_screen->stages.size());
  if (m_inStage) m_diagnostics->Error(statement.origin, "a stage inside a stage");
  if (statement.words.size() != 2 || statement.words[0] != expected || statement.words[1] != "{" ||
      !statement.fields.empty()) {
    m_diagnostics->Error(statement.origin, "expected \"stage " + expected + " {\": stages come in order");
  }
  // A faulty stage line still opens a stage, so the entries and the "}" after it do not bring
  // errors of their own. In a level both stage lists grow together, and the same index means the
  // same stage in each.
  m_screen->stages.emplace_back();
  if (m_screen->kind == ScreenKind::kLevel) {
    m_screen->level.stages.emplace_back();
    m_screen->level.stages.back().origin = statement.origin;
  }
  m_inStage = true;
}

void ScreenParser::ReadHeader(const Statement& statement) {
  const std::string& keyword = statement.keyword;
  FieldReader fields(statement, m_diagnostics);
  const ScreenKind* kind = nullptr;
  size_t words = 1;
  if (keyword == "screen") {
    for (const KindName& candidate : kKinds) {
      if (!statement.words.empty() && statement.words[0] == candidate.name) kind = &candidate.kind;
    }
  } else if (keyword == "level" || keyword == "panel") {
    // Static, because kind points at one of them and is read after this block has ended.
    static constexpr ScreenKind kLevel = ScreenKind::kLevel, kPanel = ScreenKind::kPanel;
    kind = keyword == "level" ? &kLevel : &kPanel;
    m_screen->name = statement.words.empty() ? "" : statement.words[0];
    if (m_screen->name.empty()) m_diagnostics->Error(statement.origin, "a " + keyword + " needs its name");
  }
  if (kind == nullptr) {
    m_diagnostics->Error(statement.origin, "a screen file begins with \"screen menu|labels|timer\", \"level NAME\" or \"panel NAME\"");
    // m_headed stays false, so the next statement is tried as the header too.
    return;
  }
  // Set before the fields are checked: a header with a bad index or type is still the header, and
  // the statements after it are read by its kind.
  m_headed = true;
  m_screen->origin = statement.origin;
  m_screen->kind = *kind;
  m_screen->index = fields.Integer("index", 0, 0, 127);
  fields.Pair("reference", 1024, 768, &m_screen->reference[0], &m_screen->reference[1]);
  if (*kind == ScreenKind::kLevel) {
    m_screen->level.type = fields.Text("type", "");
    m_screen->level.currentStage = fields.Integer("current_stage", 0, 0, 255);
    if (FindLevelType(m_screen->level.type) == nullptr) {
      m_diagnostics->Error(statement.origin, "type=" + m_screen->level.type + " is no level type");
    }
  } else if (*kind == ScreenKind::kPanel) {
    // Reads through the same FieldReader, so it has to run before fields.Finish below.
    ReadPanelHeader(&fields, statement, &m_screen->panel, m_diagnostics);
    // A panel has its one stage, with no element entries.
    m_screen->stages.emplace_back();
  }
  fields.Finish(words);
  if (m_screen->reference[0] <= 0 || m_screen->reference[1] <= 0 || m_screen->reference[0] > kLargestReference ||
      m_screen->reference[1] > kLargestReference) {
    m_diagnostics->Error(statement.origin, "the reference size must be 1 to 4096 each way");
  }
}

void ScreenParser::Read(const Statement& statement) {
  const std::string& keyword = statement.keyword;
  if (!m_headed) {
    ReadHeader(statement);
    return;
  }
  if (keyword == "element") {
    ReadElement(statement);
  } else if (keyword == "animate") {
    ReadAnimation(statement);
  } else if (keyword == "moving") {
    // Only runs first, so a statement of the wrong kind gives one error and its fields are not
    // looked at.
    if (Only(statement, ScreenKind::kMenu)) ReadMoving(statement);
  } else if (keyword == "still") {
    uint32_t element = 0;
    FieldReader fields(statement, m_diagnostics);
    fields.Finish(1);
    if (Only(statement, ScreenKind::kMenu) && FirstElement(statement, &element)) m_screen->still.push_back(element);
  } else if (keyword == "label") {
    if (Only(statement, ScreenKind::kLabels)) ReadLabel(statement);
  } else if (keyword == "stage") {
    // The level test stands first because Only reports an error as it fails, and stages belong to
    // both kinds.
    if (m_screen->kind == ScreenKind::kLevel || Only(statement, ScreenKind::kLabels)) ReadStage(statement);
  } else if (keyword == "entry") {
    // Needs no test of the kind: ReadEntry refuses entries outside a block, and only levels and
    // labels can open one. The single stage of a panel never sets m_inStage.
    ReadEntry(statement);
  } else if (keyword == "}") {
    if (!m_inStage) m_diagnostics->Error(statement.origin, "a } closes no stage");
    m_inStage = false;
  } else if (keyword == "text") {
    if (!Only(statement, ScreenKind::kTimer)) return;
    FieldReader fields(statement, m_diagnostics);
    const std::vector<double> pos = fields.Numbers("pos", {0, 0}, 2);
    m_screen->textPosition[0] = Single(pos[0]);
    m_screen->textPosition[1] = Single(pos[1]);
    m_screen->textHeight = static_cast<float>(fields.Number("height", 0, 0, kFarthest));
    fields.Finish();
  } else if (m_screen->kind == ScreenKind::kLevel) {
    LevelPart& level = m_screen->level;
    // Null outside a block, which files the statement under the level as a whole. The pointer is
    // taken anew for each statement, since a later stage may move the vector's storage.
    LevelStageSource* stage = m_inStage ? &level.stages.back() : nullptr;
    // What the base part does not read is the type's.
    if (!ReadLevelStatement(statement, stage, &level, m_diagnostics)) {
      (stage != nullptr ? stage->typeStatements : level.typeStatements).push_back(statement);
    }
  } else if (m_screen->kind != ScreenKind::kPanel || !ReadPanelStatement(statement, &m_screen->panel, m_diagnostics)) {
    // Menu, labels and timer screens come here directly, a panel only after ReadPanelStatement has
    // refused the statement. In a level an unknown keyword is kept with the type's statements
    // instead.
    m_diagnostics->Error(statement.origin, "unknown statement " + keyword);
  }
}

void ScreenParser::Finish(const SourceFile& file) {
  // No statement can be blamed for something absent, so both errors go to file.At(0).
  if (!m_headed) m_diagnostics->Error(file.At(0), "no screen statement");
  if (m_inStage) m_diagnostics->Error(file.At(0), "a stage block is not closed");
}

}  // namespace

// Takes the name without "&". Among elements of the same name the first wins, as in the parser's
// own table.
int32_t ScreenSource::ElementIndex(const std::string& element) const {
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].name == element) return static_cast<int32_t>(i);
  }
  return -1;
}

bool ParseScreenFile(const SourceFile& file, ScreenSource* screen, Diagnostics* diagnostics) {
  // Counted before ParseStatements, so its errors make this file fail too, while errors already
  // present from earlier work do not. On failure the screen holds whatever was read. It should
  // come in empty, because stage numbers are checked against stages.size().
  const size_t errors = diagnostics->Errors().size();
  ScreenParser parser(screen, diagnostics);
  for (const Statement& statement : ParseStatements(file, diagnostics)) parser.Read(statement);
  parser.Finish(file);
  return diagnostics->Errors().size() == errors;
}

}  // namespace mkdata
