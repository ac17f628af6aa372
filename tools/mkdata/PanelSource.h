#pragma once
// A tooltip panel's own statements in its screens/*.scn source, after
// "panel NAME index=n type=simple|inventory [locked=0|1] [state=0..3] width=w [sound=$name]"
// (a panel has one stage, without element entries):
//   key &ELEMENT [shown_by=level:NAME.ELEMENT] [text=@id]                           (simple)
//   key &ELEMENT [shown_by=...] accepts=level:NAME.ELEMENT,... uses=n [use=@id] [use_sound=$name]
//       [wrong=@id] [wrong_sound=$name] [last_use=@id]                               (inventory)
//   completion [text=@id] [sound=$name] unlock_params= show= hide= lock= unlock=     (simple, once)
//   combination keys=&ELEMENT,... [text=@id] [sound=$name] [pending=0|1] unlock_params= show= ...
// A key without shown_by has no key pair (0xFFFF, 0xFFFF); combinations name key records by
// their element.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "mkdata/ActionLists.h"
#include "mkdata/Statements.h"

namespace mkdata {

enum class PanelType { kSimple, kInventory };

struct PanelKeySource {
  Origin origin;
  std::string element;  // "&NAME"
  std::string shownBy;  // "level:NAME.ELEMENT"; empty: no key pair
  std::string text;
  std::vector<std::string> accepts;
  uint16_t uses = 0;
  std::string useText, useSound, wrongText, wrongSound, lastUseText;
};

struct PanelListsSource {
  Origin origin;  // line 0: no statement gave them
  std::string text;
  std::string sound;
  ActionListSource lists[std::size(kPanelListSpecs)];
};

struct CombinationSource {
  PanelListsSource outcome;
  std::vector<std::string> keys;  // "&ELEMENT" of a key record
  uint16_t pending = 1;
};

struct PanelPart {
  PanelType type = PanelType::kSimple;
  uint8_t locked = 0;
  int32_t state = 1;
  float width = 0;
  std::string sound;
  std::vector<PanelKeySource> keys;
  PanelListsSource completion;
  std::vector<CombinationSource> combinations;
};

// The panel's header fields; false, with an error, for an unknown type.
bool ReadPanelHeader(FieldReader* fields, const Statement& statement, PanelPart* panel, Diagnostics* diagnostics);
// A panel statement read into panel; false for a statement panels do not know.
bool ReadPanelStatement(const Statement& statement, PanelPart* panel, Diagnostics* diagnostics);

}  // namespace mkdata
