/*
 * Writes the hidden-object part of a level's description and the matching block of the starting
 * profile. Both begin by parsing the level's statements into a SceneSource, one StageSource for
 * each stage of the level. The description then checks and writes the stages in order, checks the
 * items and panels, and ends with the element sizes and masks; the profile writes the same stages'
 * starting state. Faults go to the diagnostics behind References and do not stop the writing, so
 * the bytes count only when no error was reported. Most arrays are written without a length and
 * rely on the level's element count.
 */
#include "mkdata/HiddenObjectPart.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/Canvas.h"
#include "common/LittleEndianWriter.h"
#include "common/TextPainter.h"
#include "mkdata/ActionLists.h"
#include "mkdata/ArtRecipes.h"
#include "mkdata/References.h"
#include "mkdata/ScreenSource.h"

namespace mkdata {
namespace {

// These three are state numbers outside the search modes: 6 and 7 are the places of "AO" and "QZ"
// in kStateCodes, while 14 has no place there and is matched by the word "restart".
constexpr int32_t kFinished = 6;
constexpr int32_t kQuiz = 7;
constexpr int32_t kRestart = 14;
// States 0 to 3 double as indices into StageSource::modes, so this count and the first four codes
// have to stay in step.
constexpr size_t kModes = 4;
constexpr size_t kAnswers = 4;
constexpr uint32_t kFlagActive = 2;
constexpr uint32_t kFlagNegative = 0x20;
constexpr int32_t kQuizFullWidth = 1;
// The position is the state number, so the order is part of the data: "HO" is 1 and "BO" is 3. The
// empty strings hold places 4 and 5, which no source can name.
const char* const kStateCodes[] = {"XO", "HO", "CO", "BO", "", "", "AO", "QZ"};
constexpr ListSpec kNegativeSpec{"objects", ListTarget::kElement};
constexpr ListSpec kInterfaceSpec{"objects", ListTarget::kElement};
constexpr ListSpec kLockSpec{"lock_tooltips", ListTarget::kPanel};
constexpr ListSpec kUnlockSpec{"unlock_tooltips", ListTarget::kPanel};
// An answer's six lists: the sample's answers have none, each is its count byte 0.
constexpr size_t kAnswerLists = 6;

// What follows when a mode or the negative object ends. A stage of -1 and an empty level both mean
// no link, and both are written as -1.
struct EndLinksSource {
  int32_t stage = -1;
  std::string level;  // empty: none
  int32_t next = kFinished;
};

// A mode without a statement keeps these defaults: it lists no elements of its own and leads to
// kFinished, so a stage need describe only the modes it uses.
struct ModeSource {
  Origin origin;
  uint8_t burst = 0, found = 0;
  std::string entry, exit, objective;
  uint8_t random = 0;
  int32_t seconds = -1;
  uint8_t flashlight = 0, ghosts = 0;
  EndLinksSource links;
  ActionListSource lock, unlock;
  std::vector<uint32_t> elements;
  std::string foundSound, doneSound;
};

// Where an answer leads, once for a right choice and once for a wrong one; -1 and an empty level
// mean no link.
struct BranchSource {
  std::string text, level, sound;
  int32_t stage = -1;
};

struct AnswerSource {
  Origin origin;
  std::string text;
  uint8_t correct = 0;
  BranchSource right, wrong;
};

// The defaults hold for a stage that lacks the statement in question. They match the defaults of
// the field reads, so first is 1, the "HO" state, either way.
struct StageSource {
  Origin origin;
  uint32_t shown = 5, pick = 0;
  int32_t first = 1;
  std::string question;
  int32_t layout = 0;
  std::string ghostSound;
  uint8_t ghostEffect = 0, ghostBurst = 0;
  ActionListSource negative, interfaces;
  std::string negativeText;
  // Unlike a mode's links, these restart the stage by default, as ReadLinks does for the negative
  // statement when next is not given.
  EndLinksSource negativeLinks{-1, "", kRestart};
  ModeSource modes[kModes];
  std::set<uint32_t> noBurst, marker;
  std::map<uint32_t, std::vector<uint32_t>> dependents;  // parent: the elements it toggles
  std::vector<AnswerSource> answers;
};

struct SceneSource {
  uint8_t parallax = 0, swayDone = 0;
  // A sorted map, so the highest index is the last key. Indices may have gaps, which PutTail fills
  // with empty masks.
  std::map<int, uint32_t> masks;  // index: the element whose picture makes it
  std::vector<StageSource> stages;
};

// A state code: 0-3, 6 and 7, and restart (14) where allowed; -1 with an error for another.
int32_t StateCode(const std::string& code, bool restart, const Origin& origin, const References& references) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kStateCodes)); ++i) {
    // The second test keeps an empty code from matching the blank places: without it "" would come
    // back as state 4.
    if (code == kStateCodes[i] && *kStateCodes[i] != '\0') return i;
  }
  if (restart && code == "restart") return kRestart;
  references.Fault(origin, "no scene state " + code);
  return -1;
}

std::vector<uint32_t> OwnElements(const std::string& list, const Origin& origin, const References& references) {
  std::vector<uint32_t> elements;
  // An empty list gives no elements at all, rather than a lookup of an empty name.
  if (list.empty()) return elements;
  for (const std::string& word : SplitList(list)) elements.push_back(references.OwnElement(word, origin));
  return elements;
}

void ReadLinks(FieldReader* fields, const Origin& origin, bool restartDefault, const References& references,
               EndLinksSource* links) {
  links->stage = fields->Integer("stage", -1, -1, 255);
  links->level = fields->Text("level", "");
  const std::string next = fields->Text("next", restartDefault ? "restart" : "AO");
  // Restart is accepted here whatever the default is. An unknown code gives -1, which ends the
  // walk in CheckStage without a second fault for the same mistake.
  links->next = StateCode(next, true, origin, references);
}

void ReadMode(const Statement& statement, StageSource* stage, const References& references) {
  FieldReader fields(statement, references.Report());
  const int32_t m = statement.words.empty() ? -1 : StateCode(statement.words[0], false, statement.origin, references);
  // AO and QZ are known codes but resolve to 6 and 7, which have no slot among the four modes, so
  // they are turned away here along with -1.
  if (m < 0 || m >= static_cast<int32_t>(kModes)) {
    references.Fault(statement.origin, "mode names a search mode XO, HO, CO or BO");
    return;
  }
  ModeSource& mode = stage->modes[m];
  mode.origin = statement.origin;
  mode.burst = static_cast<uint8_t>(fields.Integer("burst", 0, 0, 255));
  mode.found = static_cast<uint8_t>(fields.Integer("found", 0, 0, 255));
  mode.entry = fields.Text("entry", "");
  mode.exit = fields.Text("exit", "");
  mode.objective = fields.Text("objective", "");
  mode.random = static_cast<uint8_t>(fields.Integer("random", 0, 0, 1));
  mode.seconds = fields.Integer("seconds", -1, -1, 100000);
  mode.flashlight = static_cast<uint8_t>(fields.Integer("flashlight", 0, 0, 1));
  mode.ghosts = static_cast<uint8_t>(fields.Integer("ghosts", 0, 0, 1));
  ReadLinks(&fields, statement.origin, false, references, &mode.links);
  ReadActionLists(&fields, statement.origin, &kLockSpec, 1, &mode.lock);
  ReadActionLists(&fields, statement.origin, &kUnlockSpec, 1, &mode.unlock);
  mode.elements = OwnElements(fields.Text("elements", ""), statement.origin, references);
  mode.foundSound = fields.Text("found_sound", "");
  mode.doneSound = fields.Text("done_sound", "");
  fields.Finish(1);
}

void ReadAnswer(const Statement& statement, StageSource* stage, const References& references) {
  FieldReader fields(statement, references.Report());
  AnswerSource answer;
  answer.origin = statement.origin;
  answer.text = fields.Text("text", "");
  answer.correct = static_cast<uint8_t>(fields.Integer("correct", 0, 0, 1));
  // The same four fields are read for both branches under different prefixes, giving right_text,
  // right_stage and so on, then wrong_text and the rest.
  for (auto [prefix, branch] : {std::pair{"right_", &answer.right}, std::pair{"wrong_", &answer.wrong}}) {
    const std::string p = prefix;
    branch->text = fields.Text(p + "text", "");
    branch->stage = fields.Integer(p + "stage", -1, -1, 255);
    branch->level = fields.Text(p + "level", "");
    branch->sound = fields.Text(p + "sound", "");
  }
  fields.Finish();
  // The check comes after the fields are read, so a fifth answer's own field errors are still
  // reported. It must not be stored, because the file has exactly four answer slots.
  if (stage->answers.size() == kAnswers) {
    references.Fault(statement.origin, "a stage has at most four answers");
    return;
  }
  stage->answers.push_back(answer);
}

// Keywords that take their fields from the shared reader fall through to the Finish at the end.
// Mode and answer statements build and finish a reader of their own, and depends finishes early
// because it also takes a word, so these three return.
void ReadStageStatement(const Statement& statement, StageSource* stage, const References& references) {
  FieldReader fields(statement, references.Report());
  const std::string& keyword = statement.keyword;
  if (keyword == "scene") {
    stage->first = StateCode(fields.Text("first", "HO"), false, statement.origin, references);
    stage->shown = static_cast<uint32_t>(fields.Integer("shown", 5, 1, 1000));
    stage->pick = static_cast<uint32_t>(fields.Integer("pick", 0, 0, 1000));
    stage->question = fields.Text("question", "");
    stage->layout = fields.Integer("layout", 0, 0, 1);
    stage->ghostSound = fields.Text("ghost_sound", "");
    stage->ghostEffect = static_cast<uint8_t>(fields.Integer("ghost_effect", 0, 0, 255));
    stage->ghostBurst = static_cast<uint8_t>(fields.Integer("ghost_burst", 0, 0, 255));
  } else if (keyword == "mode") {
    ReadMode(statement, stage, references);
    return;
  } else if (keyword == "negative") {
    ReadActionLists(&fields, statement.origin, &kNegativeSpec, 1, &stage->negative);
    stage->negativeText = fields.Text("text", "");
    ReadLinks(&fields, statement.origin, true, references, &stage->negativeLinks);
  } else if (keyword == "interface") {
    ReadActionLists(&fields, statement.origin, &kInterfaceSpec, 1, &stage->interfaces);
  } else if (keyword == "objects") {
    for (uint32_t e : OwnElements(fields.Text("no_burst", ""), statement.origin, references)) stage->noBurst.insert(e);
    for (uint32_t e : OwnElements(fields.Text("marker", ""), statement.origin, references)) stage->marker.insert(e);
  } else if (keyword == "depends") {
    const std::string element = statement.words.empty() ? "" : statement.words[0];
    const uint32_t child = references.OwnElement(element, statement.origin);
    // The statement names the child and its parent, but the map is keyed by the parent: "depends
    // key on=box" adds key to box's list, which is the direction PutStage writes.
    stage->dependents[references.OwnElement(fields.Text("on", ""), statement.origin)].push_back(child);
    fields.Finish(1);
    return;
  } else if (keyword == "answer") {
    ReadAnswer(statement, stage, references);
    return;
  } else {
    references.Fault(statement.origin, "unknown statement " + keyword + " of a hidden-object stage");
    return;
  }
  fields.Finish();
}

// The level's own statements are read first, then each stage's. The keyword "scene" occurs in both
// places with different fields: parallax and sway_done here, the first mode and the counts in a
// stage.
SceneSource ReadScene(const ScreenSource& level, const References& references) {
  SceneSource scene;
  for (const Statement& statement : level.level.typeStatements) {
    FieldReader fields(statement, references.Report());
    if (statement.keyword == "scene") {
      scene.parallax = static_cast<uint8_t>(fields.Integer("parallax", 0, 0, 1));
      scene.swayDone = static_cast<uint8_t>(fields.Integer("sway_done", 0, 0, 1));
    } else if (statement.keyword == "mask") {
      // The top index is 254 so that the mask count, the highest index plus one, is at most 255
      // and fits the single byte PutTail gives it.
      const int index = fields.Integer("index", 0, 0, 254);
      scene.masks[index] = references.OwnElement(fields.Text("from", ""), statement.origin);
    } else {
      references.Fault(statement.origin, "unknown statement " + statement.keyword + " of a hidden-object level");
      continue;
    }
    fields.Finish();
  }
  for (const LevelStageSource& stageSource : level.level.stages) {
    StageSource stage;
    stage.origin = stageSource.origin;
    for (const Statement& statement : stageSource.typeStatements) ReadStageStatement(statement, &stage, references);
    scene.stages.push_back(std::move(stage));
  }
  return scene;
}

// Whether a search mode of the stage lists something at entry: its element list, or the active,
// not negative elements of its kind that no other element finds.
bool HasCandidate(const ScreenSource& level, size_t stageIndex, const ModeSource& mode, int32_t state) {
  // The index comes from level.level.stages, so level.stages has to run parallel to it, with one
  // entry list for each stage.
  const std::vector<StageEntrySource>& entries = level.stages[stageIndex];
  // An element counts as found through another one when some entry of this stage names it with a
  // flag other than 0.
  auto linked = [&](uint32_t e) {
    return std::any_of(entries.begin(), entries.end(), [&](const StageEntrySource& s) { return s.element == e && s.flag != 0; });
  };
  auto available = [&](uint32_t e) {
    const ScreenElementSource& element = level.elements[e];
    // Flags of 0x02 pass, 0x22 fails for being negative, and 0x20 fails on both counts.
    return (element.flags & kFlagActive) != 0 && (element.flags & kFlagNegative) == 0;
  };
  // A mode's own list replaces the search by kind. One available element in it is enough, and
  // whether it is linked is not asked.
  if (!mode.elements.empty()) return std::any_of(mode.elements.begin(), mode.elements.end(), available);
  for (uint32_t e = 0; e < level.elements.size(); ++e) {
    if (level.elements[e].key == static_cast<uint32_t>(state) && available(e) && !linked(e)) return true;
  }
  return false;
}

// A quiz can be left through an answer that has text, is marked correct and links to a level or a
// stage; the link of a wrong answer does not count.
bool HasLinkedAnswer(const StageSource& stage) {
  return std::any_of(stage.answers.begin(), stage.answers.end(), [](const AnswerSource& a) {
    return !a.text.empty() && a.correct != 0 && (!a.right.level.empty() || a.right.stage != -1);
  });
}

// The rules the game would trip on: the walk from the first mode reaches a state that enters,
// a quiz has its question and a right answer that leads on, stage links stay in the level.
void CheckStage(const ScreenSource& level, size_t index, const StageSource& stage, const References& references) {
  const size_t stageCount = level.level.stages.size();
  auto checkStageLink = [&](int32_t link, const Origin& origin) {
    // A link of -1 passes as no link. With three stages, 0 to 2 are good and 3 is a fault.
    if (link >= static_cast<int32_t>(stageCount)) references.Fault(origin, "stage link " + std::to_string(link) + " is past the level's stages");
  };
  checkStageLink(stage.negativeLinks.stage, stage.origin);
  for (const ModeSource& mode : stage.modes) checkStageLink(mode.links.stage, mode.origin);
  for (const AnswerSource& answer : stage.answers) {
    checkStageLink(answer.right.stage, answer.origin);
    checkStageLink(answer.wrong.stage, answer.origin);
  }
  if (level.level.stages[index].stageScalar <= 0.0f) references.Fault(stage.origin, "a scene stage's scalar is above 0");
  if (!stage.question.empty() && !HasLinkedAnswer(stage)) {
    references.Fault(stage.origin, "a quiz has a right answer with a link");
  }
  // The walk follows each mode's next state until one has something to find, a quiz has a
  // question, or the stage is finished. If HO and CO are both empty and lead to each other, the
  // states run 1, 2, 1, and the repeated 1 is the fault.
  std::set<int32_t> seen;
  for (int32_t state = stage.first; state >= 0;) {
    // Restart stands for the first state, which has been seen by then, so reaching it from an
    // empty mode is reported as a circle.
    if (state == kRestart) state = stage.first;
    if (!seen.insert(state).second) {
      references.Fault(stage.origin, "the modes from the first one never reach one with something to find");
      return;
    }
    if (state == kFinished) return;
    if (state == kQuiz) {
      if (!stage.question.empty()) return;
      // A quiz without a question counts as finished, and the next turn of the loop ends the walk
      // there.
      state = kFinished;
      continue;
    }
    // Only 0 to 3 can arrive here: StateCode yields no other values than these, 6, 7, 14 and -1,
    // and those have been dealt with above.
    const ModeSource& mode = stage.modes[state];
    if (HasCandidate(level, index, mode, state)) return;
    state = mode.links.next;
  }
}

// A text record takes 10 bytes: the index and then its starting state. The description and the
// profile share this layout.
void PutText(int32_t text, toolcommon::LittleEndianWriter* out) {
  out->PutInt32(text);
  out->Put8(0);      // repeat
  out->PutInt32(0);  // spare
  out->Put8(0);      // not shown yet
}

// Twelve bytes: stage, level, next state. The level name becomes its index here, with -1 for none.
void PutLinks(const EndLinksSource& links, const Origin& origin, const References& references,
              toolcommon::LittleEndianWriter* out) {
  out->PutInt32(links.stage);
  out->PutInt32(links.level.empty() ? -1 : static_cast<int32_t>(references.Level(links.level, origin)));
  out->PutInt32(links.next);
}

// A branch takes 10 bytes, or 16 with the six empty lists in front. Nothing in the branch says
// which, so it follows from the answer's correct byte written earlier.
void PutBranch(const BranchSource& branch, bool lists, const Origin& origin, const References& references,
               toolcommon::LittleEndianWriter* out) {
  for (size_t i = 0; lists && i < kAnswerLists; ++i) out->Put8(0);
  out->PutInt32(branch.stage);
  out->PutInt32(branch.level.empty() ? -1 : static_cast<int32_t>(references.Level(branch.level, origin)));
  out->Put16(references.Sound(branch.sound, origin));
}

// The fields carry no tags, so their order and widths are the format: a field moved or resized
// here shifts everything after it.
void PutStage(const ScreenSource& level, const StageSource& stage, const References& references,
              toolcommon::LittleEndianWriter* out) {
  const size_t elements = level.elements.size();
  out->Put32(stage.shown);
  out->Put32(stage.pick);
  out->PutInt32(stage.first);
  PutActionList(kNegativeSpec, stage.negative, references, out);
  PutLinks(stage.negativeLinks, stage.origin, references, out);
  PutText(references.Text(stage.negativeText, stage.origin), out);
  PutActionList(kInterfaceSpec, stage.interfaces, references, out);
  for (const ModeSource& mode : stage.modes) {
    out->Put8(mode.burst);
    out->Put8(mode.found);
    PutText(references.Text(mode.entry, mode.origin), out);
    PutText(references.Text(mode.exit, mode.origin), out);
    out->Put8(mode.random);
    out->PutInt32(mode.seconds);
    out->Put8(mode.flashlight);
    out->Put8(0);  // reserved
    out->Put8(mode.ghosts);
    PutLinks(mode.links, mode.origin, references, out);
    PutActionList(kLockSpec, mode.lock, references, out);
    PutActionList(kUnlockSpec, mode.unlock, references, out);
    // The list carries its own 16-bit length, unlike the arrays with one value for each element
    // further down.
    out->Put16(static_cast<uint16_t>(mode.elements.size()));
    for (uint32_t e : mode.elements) out->Put32(e);
  }
  // One byte for each element of the level with no count in front, first for no_burst and then for
  // marker, so elements named in neither set still take their zeros.
  for (uint32_t e = 0; e < elements; ++e) out->Put8(stage.noBurst.count(e) != 0 ? 1 : 0);
  for (uint32_t e = 0; e < elements; ++e) out->Put8(stage.marker.count(e) != 0 ? 1 : 0);
  // Every element gets a record, even without dependents: 4 bytes then, and 12 bytes with two
  // dependents, whose indices follow the count.
  for (uint32_t e = 0; e < elements; ++e) {
    auto dependents = stage.dependents.find(e);
    out->Put16(0);
    out->Put16(dependents == stage.dependents.end() ? 0 : static_cast<uint16_t>(dependents->second.size()));
    if (dependents != stage.dependents.end()) {
      for (uint32_t d : dependents->second) out->Put32(d);
    }
  }
  out->Put16(references.Sound(stage.ghostSound, stage.origin));
  out->Put8(stage.ghostEffect);
  out->Put8(stage.ghostBurst);
  out->PutInt32(stage.question.empty() ? -1 : references.GameText(stage.question, stage.origin));
  out->PutInt32(stage.layout == 1 ? kQuizFullWidth : 0);
  // All four slots are written, and a missing answer takes its values from an empty AnswerSource.
  // Such a slot is 39 bytes, while a correct answer takes 45 because its right branch has the six
  // list counts as well.
  for (size_t a = 0; a < kAnswers; ++a) {
    const AnswerSource none;
    const AnswerSource& answer = a < stage.answers.size() ? stage.answers[a] : none;
    out->PutInt32(answer.text.empty() ? -1 : references.GameText(answer.text, answer.origin));
    out->Put8(answer.correct);
    out->PutInt32(references.Text(answer.right.text, answer.origin));
    PutBranch(answer.right, answer.correct != 0, answer.origin, references, out);
    out->PutInt32(references.Text(answer.wrong.text, answer.origin));
    PutBranch(answer.wrong, true, answer.origin, references, out);
  }
  // The sounds are grouped by purpose, not by mode: the four found sounds come first, then the
  // four done sounds.
  for (const ModeSource& mode : stage.modes) out->Put16(references.Sound(mode.foundSound, mode.origin));
  for (const ModeSource& mode : stage.modes) out->Put16(references.Sound(mode.doneSound, mode.origin));
}

// The picture's opaque texels (alpha >= 128), one bit each, bottom row first.
std::vector<uint32_t> MaskOf(const ScreenElementSource& element, const References& references) {
  // Without a recipe there is no size to go by, so the fault is reported and the mask is written
  // with zero words.
  const PictureRecipe* recipe = references.Names().Picture(element.texture);
  if (recipe == nullptr) {
    references.Fault(element.origin, "a mask is made from a picture of the art recipes: " + element.texture);
    return {};
  }
  toolcommon::TextPainter painter;  // mask pictures carry no text
  toolcommon::Canvas canvas(recipe->width, recipe->height);
  DrawPicture(*recipe, LanguageStrings{}, &painter, &canvas, references.Report(), references.Report());
  const size_t w = static_cast<size_t>(recipe->width), h = static_cast<size_t>(recipe->height);
  // Rounded up to whole words: a picture of 10 by 5 has 50 bits and takes two words, the last 14
  // bits staying 0. Rows are not padded, so one may begin in the middle of a word.
  std::vector<uint32_t> words((w * h + 31) / 32, 0);
  for (size_t row = 0; row < h; ++row) {
    for (size_t column = 0; column < w; ++column) {
      // The canvas has its top row first, so the row is flipped, and alpha is the last of a
      // texel's four bytes. In a picture of 10 by 5, row 1 and column 3 read canvas row 3, texel
      // 33, byte 135, and set bit 13.
      const uint8_t alpha = canvas.Pixels()[((h - 1 - row) * w + column) * 4 + 3];
      const size_t bit = row * w + column;
      if (alpha >= 128) words[bit / 32] |= 1u << (bit % 32);
    }
  }
  return words;
}

void PutTail(const ScreenSource& level, const SceneSource& scene, const References& references,
             toolcommon::LittleEndianWriter* out) {
  for (const ScreenElementSource& element : level.elements) {
    out->PutFloat(static_cast<float>(element.width));
    out->PutFloat(static_cast<float>(element.height));
  }
  out->Put8(scene.parallax);
  out->Put8(scene.swayDone);
  // The count covers gaps: masks 0 and 3 give a count of 4, and masks 1 and 2 are written as a
  // word count of 0. This keeps each mask at its own index.
  const int count = scene.masks.empty() ? 0 : scene.masks.rbegin()->first + 1;
  out->Put8(static_cast<uint8_t>(count));
  for (int m = 0; m < count; ++m) {
    auto source = scene.masks.find(m);
    const std::vector<uint32_t> words =
        source == scene.masks.end() ? std::vector<uint32_t>{} : MaskOf(level.elements[source->second], references);
    out->Put32(static_cast<uint32_t>(words.size()));
    for (uint32_t word : words) out->Put32(word);
  }
  // Each element's silhouette names a mask, and a mask fits every picture that uses it.
  for (const ScreenElementSource& element : level.elements) {
    // A level without masks is exempt, whatever its elements' silhouettes say. With four masks,
    // silhouette 4 is the first one out of range.
    if (count != 0 && element.silhouette >= count) {
      references.Fault(element.origin, "silhouette " + std::to_string(element.silhouette) + " is past the level's masks");
    }
    auto source = scene.masks.find(element.silhouette);
    // Silhouette 0 is not held to a picture size, and a gap has no maker to compare with.
    if (element.silhouette == 0 || source == scene.masks.end()) continue;
    const ScreenElementSource& maker = level.elements[source->second];
    const PictureRecipe* mine = references.Names().Picture(element.texture);
    const PictureRecipe* its = references.Names().Picture(maker.texture);
    // The bits are laid out by the width of the maker's picture, so another size would read them
    // at the wrong places. Pictures without a recipe have no known size and are passed over.
    if (mine != nullptr && its != nullptr && (mine->width != its->width || mine->height != its->height)) {
      references.Fault(element.origin, "mask " + std::to_string(element.silhouette) + " is made for another picture size");
    }
  }
}

// An element given to a panel when found goes to an inventory that accepts it.
void CheckPanels(const ScreenSource& level, const References& references) {
  const int32_t levelIndex = references.Names().LevelIndex(level.name);
  for (const ScreenElementSource& element : level.elements) {
    if (element.panel.empty()) continue;
    // Takes the part after the colon. Without a colon, find gives npos, and adding 1 wraps to 0,
    // so the whole text is used as the name.
    const int32_t panel = references.Names().PanelIndex(element.panel.substr(element.panel.find(':') + 1));
    const ScreenSource* source = panel >= 0 ? references.Names().Panels()[static_cast<size_t>(panel)] : nullptr;
    // The inventory's accepts list is compared with this word as plain text, so both have to use
    // the full "level:NAME.ELEMENT" form.
    const std::string word = "level:" + level.name + "." + element.name;
    const bool accepts = source != nullptr && source->panel.type == PanelType::kInventory &&
                         std::any_of(source->panel.keys.begin(), source->panel.keys.end(), [&](const PanelKeySource& key) {
                           return std::find(key.accepts.begin(), key.accepts.end(), word) != key.accepts.end();
                         });
    // A level that has no index is left out of this check.
    if (levelIndex >= 0 && !accepts) {
      references.Fault(element.origin, element.panel + " is no inventory panel that accepts " + word);
    }
  }
}

}  // namespace

// Each stage is checked just before it is written. The level's tail has to follow the last stage,
// since it holds what is shared by all stages.
void PutHiddenObjectPart(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out) {
  const SceneSource scene = ReadScene(level, references);
  for (size_t i = 0; i < scene.stages.size(); ++i) {
    CheckStage(level, i, scene.stages[i], references);
    PutStage(level, scene.stages[i], references, out);
  }
  for (const ScreenElementSource& element : level.elements) {
    // The index is not kept, as the item's text is no part of these bytes; the call is made for
    // the lookup alone.
    if (!element.item.empty()) references.GameText(element.item, element.origin);
  }
  CheckPanels(level, references);
  PutTail(level, scene, references, out);
}

void PutHiddenObjectProfile(const ScreenSource& level, const References& references,
                            toolcommon::LittleEndianWriter* out) {
  // Statement faults are the description's to tell: the profile reads the scene quietly.
  Diagnostics quiet;
  // Same names and level, but its findings go to the local Diagnostics and are dropped on return,
  // so the shared diagnostics do not list them twice.
  const References silent(references.Names(), level, &quiet);
  const SceneSource scene = ReadScene(level, silent);
  out->PutInt32(-1);  // no negative blink
  out->Put8(0);       // no restart waiting
  out->Put8(1);       // the negative object was visible
  out->Put32(static_cast<uint32_t>(scene.stages.size()));
  for (const StageSource& stage : scene.stages) {
    PutText(silent.Text(stage.negativeText, stage.origin), out);
    out->Put8(0);  // negative burst
    for (const ModeSource& mode : stage.modes) {
      out->PutInt32(silent.Text(mode.objective, mode.origin));
      out->Put8(0);  // the objective is not cleared
      out->PutInt32(-1);
      out->Put8(0);
      // Entry and exit come in the order PutStage writes them, each with the same starting state.
      PutText(silent.Text(mode.entry, mode.origin), out);
      PutText(silent.Text(mode.exit, mode.origin), out);
    }
    for (size_t e = 0; e < level.elements.size(); ++e) out->Put8(0);  // no marker removed yet
    // For each element, the number of parents it still waits for, in a 16-bit counter. It is the
    // other side of the dependents lists in the description: if key depends on box and on lamp,
    // both lists name key and its counter starts at 2.
    std::vector<uint16_t> counters(level.elements.size(), 0);
    for (const auto& [parent, children] : stage.dependents) {
      for (uint32_t child : children) ++counters[child];
    }
    for (uint16_t counter : counters) out->Put16(counter);
  }
}

}  // namespace mkdata
