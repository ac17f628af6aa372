#pragma once
// The action lists of the level and panel sources: a field per list, "key=TARGET,TARGET,...",
// each list's targets of one kind: "level:NAME.ELEMENT" or "panel:NAME.ELEMENT" (an element
// reference), "panel:NAME" (a panel), "level:NAME.STAGE" (a level's stage, STAGE a number).
// In the description a list is its count byte and its targets.
#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/Statements.h"

namespace toolcommon {
class LittleEndianWriter;
}

namespace mkdata {

class References;

enum class ListTarget { kElement, kPanel, kLevelStage };

struct ListSpec {
  const char* key;
  ListTarget target;
};

struct ActionListSource {
  Origin origin;
  std::vector<std::string> targets;
};

// The lists a stage runs on entry, on exit, and a panel's five completion lists, in file order.
inline constexpr ListSpec kEntryListSpecs[] = {{"show", ListTarget::kElement},
                                               {"hide", ListTarget::kElement},
                                               {"lock", ListTarget::kElement},
                                               {"unlock", ListTarget::kElement},
                                               {"lock_tooltips", ListTarget::kPanel},
                                               {"unlock_tooltips", ListTarget::kPanel}};
inline constexpr ListSpec kExitListSpecs[] = {{"lock_tooltips", ListTarget::kPanel},
                                              {"unlock_tooltips", ListTarget::kPanel},
                                              {"unlock_params", ListTarget::kLevelStage},
                                              {"show", ListTarget::kElement},
                                              {"hide", ListTarget::kElement},
                                              {"lock", ListTarget::kElement},
                                              {"unlock", ListTarget::kElement}};
inline constexpr ListSpec kPanelListSpecs[] = {{"unlock_params", ListTarget::kLevelStage},
                                               {"show", ListTarget::kElement},
                                               {"hide", ListTarget::kElement},
                                               {"lock", ListTarget::kElement},
                                               {"unlock", ListTarget::kElement}};

// The lists specs name, read from the statement's fields (an absent field is an empty list).
void ReadActionLists(FieldReader* fields, const Origin& origin, const ListSpec* specs, size_t count,
                     ActionListSource* lists);

// The list as the game reads it; every target resolved, at most 255 of them.
void PutActionList(const ListSpec& spec, const ActionListSource& list, const References& references,
                   toolcommon::LittleEndianWriter* out);

}  // namespace mkdata
