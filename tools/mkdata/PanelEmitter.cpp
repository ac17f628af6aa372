// A tooltip panel's part of its description after the layered part, the simple or inventory
// panel's additions after it, and its block of the starting profile.
#include "common/LittleEndianWriter.h"
#include "mkdata/Emitters.h"
#include "mkdata/References.h"

namespace mkdata {
namespace {

// Fills both halves of the key pair for a key that no level element shows.
constexpr uint16_t kNoKey = 0xFFFF;
// The element kinds the panels take: found collection objects, objects picked up to be used.
constexpr uint32_t kCollectionKind = 2;
constexpr uint32_t kHiddenObjectKind = 1;

// The key pair that shows the record's element: the level and the level element.
void PutKeyPair(const PanelKeySource& key, const ScreenSource& panel, const References& references,
                toolcommon::LittleEndianWriter* out) {
  int32_t level = kNoKey, element = kNoKey;
  if (!key.shownBy.empty()) {
    const ScreenElementSource* shown = references.LevelElement(key.shownBy, key.origin, &level, &element);
    // Only a simple panel demands a collection element; an inventory panel's key may be shown by
    // an element of another kind. A null result leaves no kind to test.
    if (shown != nullptr && panel.panel.type == PanelType::kSimple && shown->key != kCollectionKind) {
      references.Fault(key.origin, key.shownBy + " is no collection (CO) element: no find shows it in the panel");
    }
  }
  out->Put16(static_cast<uint16_t>(level));
  out->Put16(static_cast<uint16_t>(element));
}

// An accepted item: a hidden object of a level that this panel takes when it is picked up.
uint32_t AcceptedKey(const std::string& word, const PanelKeySource& key, const ScreenSource& panel,
                     const References& references) {
  // Resolves the word to its level and element numbers and checks that the link holds from both
  // sides: the panel lists the item, and the item's own element must name this panel.
  int32_t level = 0, element = 0;
  const ScreenElementSource* item = references.LevelElement(word, key.origin, &level, &element);
  if (item == nullptr) return 0;
  if (item->key != kHiddenObjectKind || item->panel != "panel:" + panel.name) {
    references.Fault(key.origin, word + " is no hidden object (HO) that panel:" + panel.name +
                                     " takes: its element needs kind HO and panel=panel:" + panel.name);
  }
  // The level goes into the upper 16 bits and the element into the lower 16: level 2, element 5
  // gives 0x00020005.
  return static_cast<uint32_t>(level) << 16 | static_cast<uint32_t>(element);
}

// The lists go out in the order of kPanelListSpecs. ReadOutcome fills them by the same table, so
// index i means the same list on both sides.
void PutOutcomeLists(const PanelListsSource& outcome, const References& references,
                     toolcommon::LittleEndianWriter* out) {
  for (size_t i = 0; i < std::size(kPanelListSpecs); ++i) {
    PutActionList(kPanelListSpecs[i], outcome.lists[i], references, out);
  }
}

// One text for each key, in key order and without a count, because PutPanelPart has already
// written the number of keys. The completion's text, lists and sound follow.
void PutSimplePart(const ScreenSource& panel, const References& references, toolcommon::LittleEndianWriter* out) {
  for (const PanelKeySource& key : panel.panel.keys) out->PutInt32(references.Text(key.text, key.origin));
  const PanelListsSource& completion = panel.panel.completion;
  const Origin& origin = completion.origin.line != 0 ? completion.origin : panel.origin;
  out->PutInt32(references.Text(completion.text, origin));
  PutOutcomeLists(completion, references, out);
  out->Put16(references.Sound(completion.sound, origin));
}

// One record for each key, in the order of the key pairs before it, then the counted combinations.
// Each combination carries its own outcome, laid out like a simple panel's completion.
void PutInventoryPart(const ScreenSource& panel, const References& references, toolcommon::LittleEndianWriter* out) {
  const PanelPart& part = panel.panel;
  for (const PanelKeySource& key : part.keys) {
    // The accepted items vary in number from key to key, so their count goes first.
    out->Put16(static_cast<uint16_t>(key.accepts.size()));
    for (const std::string& accepted : key.accepts) out->Put32(AcceptedKey(accepted, key, panel, references));
    out->Put16(key.uses);
    out->PutInt32(references.Text(key.useText, key.origin));
    out->Put16(references.Sound(key.useSound, key.origin));
    out->PutInt32(references.Text(key.wrongText, key.origin));
    out->Put16(references.Sound(key.wrongSound, key.origin));
    out->PutInt32(references.Text(key.lastUseText, key.origin));
  }
  out->Put32(static_cast<uint32_t>(part.combinations.size()));
  for (const CombinationSource& combination : part.combinations) {
    const Origin& origin = combination.outcome.origin;
    out->Put16(static_cast<uint16_t>(combination.keys.size()));
    for (const std::string& word : combination.keys) {
      // A combination names its key records by their elements.
      const uint32_t element = references.OwnElement(word, origin);
      // The description stores the key record's position, not its element. Both words are resolved
      // before they are compared, and the search stops at the first match: with key records &A,
      // &B, &C the word &C is written as 2.
      size_t record = 0;
      while (record < part.keys.size() && references.OwnElement(part.keys[record].element, origin) != element) ++record;
      // A word without a record is a fault; the number written after it then equals the number of
      // keys.
      if (record == part.keys.size()) references.Fault(origin, word + " has no key record of the panel");
      out->Put16(static_cast<uint16_t>(record));
    }
    out->PutInt32(references.Text(combination.outcome.text, origin));
    PutOutcomeLists(combination.outcome, references, out);
    out->Put16(references.Sound(combination.outcome.sound, origin));
  }
}

}  // namespace

// The part common to both types comes first: the header, the key count, the sound and the key
// pairs. The count written here serves the type's part too, so both must walk the keys in the same
// order.
void PutPanelPart(const ScreenSource& panel, const References& references, toolcommon::LittleEndianWriter* out) {
  const PanelPart& part = panel.panel;
  out->Put8(part.locked);
  out->PutInt32(part.state);
  out->PutFloat(part.width);
  out->Put32(static_cast<uint32_t>(part.keys.size()));
  out->Put16(references.Sound(part.sound, panel.origin));
  for (const PanelKeySource& key : part.keys) {
    out->Put16(static_cast<uint16_t>(references.OwnElement(key.element, key.origin)));
    PutKeyPair(key, panel, references, out);
  }
  if (part.type == PanelType::kSimple) {
    PutSimplePart(panel, references, out);
  } else {
    PutInventoryPart(panel, references, out);
  }
}

// The state a new profile starts with: locked and state repeat the description's values, and the
// rest says closed, not done and nothing queued. A simple panel's block ends after its completion
// text.
void PutPanelBlock(const ScreenSource& panel, const References& references, toolcommon::LittleEndianWriter* out) {
  const PanelPart& part = panel.panel;
  PutScreenState(panel, out);
  out->Put8(0);  // not done
  out->Put8(part.locked);
  out->PutFloat(0.0f);  // closed: no slide
  out->PutInt32(part.state);
  out->Put32(0);  // no queued texts
  if (part.type == PanelType::kSimple) {
    const Origin& origin = part.completion.origin.line != 0 ? part.completion.origin : panel.origin;
    out->PutInt32(references.Text(part.completion.text, origin));
    return;
  }
  out->PutInt32(-1);  // nothing selected
  // Neither list has a count here; the counts stand in the description, so the order and number of
  // keys and combinations must match it. The uses start at their full number.
  for (const PanelKeySource& key : part.keys) out->Put16(key.uses);
  for (const CombinationSource& combination : part.combinations) out->Put16(combination.pending);
}

}  // namespace mkdata
