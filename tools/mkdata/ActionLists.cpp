/*
 * Reads lists of target names from a statement's fields and later writes each as a count byte
 * followed by its resolved references, with a ListSpec giving the field name and the kind of
 * target.
 */
#include "mkdata/ActionLists.h"

#include "common/LittleEndianWriter.h"
#include "mkdata/References.h"

namespace mkdata {

void ReadActionLists(FieldReader* fields, const Origin& origin, const ListSpec* specs, size_t count,
                     ActionListSource* lists) {
  for (size_t i = 0; i < count; ++i) {
    const std::string text = fields->Text(specs[i].key, "");
    lists[i].origin = origin;
    lists[i].targets = text.empty() ? std::vector<std::string>() : SplitList(text);
  }
}

void PutActionList(const ListSpec& spec, const ActionListSource& list, const References& references,
                   toolcommon::LittleEndianWriter* out) {
  // The list's count is one byte.
  constexpr size_t kMostTargets = 255;
  if (list.targets.size() > kMostTargets) {
    references.Fault(list.origin, std::string(spec.key) + " lists more than 255 targets");
  }
  // The cap keeps the count byte and the targets after it in step. With 300 targets the fault is
  // reported and 255 are written; uncapped, the byte would hold 44 and a reader would lose its
  // place.
  const size_t count = std::min(list.targets.size(), kMostTargets);
  out->Put8(static_cast<uint8_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const std::string& target = list.targets[i];
    switch (spec.target) {
      // Panels take one byte, the other two kinds two, so the spec must be the one the list was
      // read with.
      case ListTarget::kElement: out->Put16(references.ElementRef(target, list.origin)); break;
      case ListTarget::kPanel: out->Put8(references.Panel(target, list.origin)); break;
      case ListTarget::kLevelStage: out->Put16(references.LevelStage(target, list.origin)); break;
    }
  }
}

}  // namespace mkdata
