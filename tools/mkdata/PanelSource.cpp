/*
 * Reads a panel's statements into a PanelPart: the header settles the type, and the statements
 * after it are read by that type's rules. ReadPanelHeader has to run before ReadPanelStatement,
 * because the type decides which keywords and key fields are taken. Names of elements, texts and
 * sounds are stored as written; resolving them is left to the emitter.
 */
#include "mkdata/PanelSource.h"

namespace mkdata {
namespace {

constexpr double kWidest = 1024.0;

// Shared by completion and combination. The caller calls Finish, since a combination has more
// fields to read. Storing the origin also marks the outcome as given, because a line of 0 stands
// for no statement.
void ReadOutcome(FieldReader* fields, const Statement& statement, PanelListsSource* outcome) {
  outcome->origin = statement.origin;
  outcome->text = fields->Text("text", "");
  outcome->sound = fields->Text("sound", "");
  ReadActionLists(fields, statement.origin, kPanelListSpecs, std::size(kPanelListSpecs), outcome->lists);
}

void ReadKey(const Statement& statement, PanelPart* panel, Diagnostics* diagnostics) {
  FieldReader fields(statement, diagnostics);
  PanelKeySource key;
  key.origin = statement.origin;
  // The element is a bare word, not a named field; the 1 given to Finish below accounts for it.
  key.element = statement.words.empty() ? "" : statement.words[0];
  key.shownBy = fields.Text("shown_by", "");
  if (panel->type == PanelType::kSimple) {
    key.text = fields.Text("text", "");
  } else {
    const std::string accepts = fields.Text("accepts", "");
    key.accepts = accepts.empty() ? std::vector<std::string>() : SplitList(accepts);
    key.uses = static_cast<uint16_t>(fields.Integer("uses", 0, 0, 65535));
    key.useText = fields.Text("use", "");
    key.useSound = fields.Text("use_sound", "");
    key.wrongText = fields.Text("wrong", "");
    key.wrongSound = fields.Text("wrong_sound", "");
    key.lastUseText = fields.Text("last_use", "");
  }
  fields.Finish(1);
  if (key.element.empty()) diagnostics->Error(statement.origin, "a key names its element: key &ELEMENT");
  panel->keys.push_back(std::move(key));
}

}  // namespace

// An unknown type leaves panel->type as it was, so the caller must heed the false result before it
// reads further statements.
bool ReadPanelHeader(FieldReader* fields, const Statement& statement, PanelPart* panel, Diagnostics* diagnostics) {
  const std::string type = fields->Text("type", "");
  panel->locked = static_cast<uint8_t>(fields->Integer("locked", 0, 0, 1));
  panel->state = fields->Integer("state", 1, 0, 3);
  panel->width = static_cast<float>(fields->Number("width", 0, 0, kWidest));
  panel->sound = fields->Text("sound", "");
  if (type == "simple") {
    panel->type = PanelType::kSimple;
  } else if (type == "inventory") {
    panel->type = PanelType::kInventory;
  } else {
    diagnostics->Error(statement.origin, "a panel's type is simple or inventory");
    return false;
  }
  return true;
}

// A keyword of the other type counts as unknown: completion in an inventory panel gives false, as
// combination does in a simple one. True only means that the keyword was taken; its fields may
// still have raised errors.
bool ReadPanelStatement(const Statement& statement, PanelPart* panel, Diagnostics* diagnostics) {
  const std::string& keyword = statement.keyword;
  const bool simple = panel->type == PanelType::kSimple;
  if (keyword == "key") {
    ReadKey(statement, panel, diagnostics);
  } else if (keyword == "completion" && simple) {
    // The second statement is reported and then read over the first.
    if (panel->completion.origin.line != 0) diagnostics->Error(statement.origin, "a second completion statement");
    FieldReader fields(statement, diagnostics);
    ReadOutcome(&fields, statement, &panel->completion);
    fields.Finish();
  } else if (keyword == "combination" && !simple) {
    FieldReader fields(statement, diagnostics);
    CombinationSource combination;
    ReadOutcome(&fields, statement, &combination.outcome);
    const std::string keys = fields.Text("keys", "");
    combination.keys = keys.empty() ? std::vector<std::string>() : SplitList(keys);
    combination.pending = static_cast<uint16_t>(fields.Integer("pending", 1, 0, 1));
    fields.Finish();
    panel->combinations.push_back(std::move(combination));
  } else {
    return false;
  }
  return true;
}

}  // namespace mkdata
