/*
 * Turns the words of one screen's source into numbers: each method checks the word's prefix,
 * strips it and looks the rest up by name. ScreenIndex is the common path for the level and panel
 * words; its callers add the range checks and the packing of their own format. A failure is
 * recorded through Fault or by the resolver, and a placeholder is returned so that the caller can
 * go on and find further faults. For several methods that placeholder is 0, also a valid index, so
 * only the recorded error tells the two apart.
 */
#include "mkdata/References.h"

#include <cstdlib>

namespace mkdata {
namespace {

// An element reference holds a 7-bit screen index and an 8-bit element.
constexpr int32_t kMostScreens = 128;
constexpr int32_t kMostElements = 256;
constexpr uint16_t kPanelBit = 0x8000;

const char* KindName(ScreenKind kind) { return kind == ScreenKind::kLevel ? "level" : "panel"; }

// strtol stops at the first character it cannot use, so a zero at end means that the whole text
// was read: "12" passes, "12a" and "-1" do not. Empty text needs its own test, since strtol would
// give 0 with end at the terminator.
bool IsWholeNumber(const std::string& text, long* number) {
  char* end = nullptr;
  *number = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == 0 && *number >= 0;
}

}  // namespace

int32_t References::Text(const std::string& word, const Origin& origin) const {
  if (word.empty()) return -1;
  if (!word.starts_with("@")) {
    Fault(origin, "a text is written @id: " + word);
    return -1;
  }
  return m_resolver.StringIndex(word.substr(1), origin, m_diagnostics);
}

int32_t References::GameText(const std::string& word, const Origin& origin) const {
  const int32_t index = Text(word, origin);
  // Game strings take the indices below GameStringCount(), so a commons string is told by its
  // index alone. The -1 of an empty or unknown word passes this test and adds no second error.
  if (index >= m_resolver.GameStringCount()) Fault(origin, word + " must be a string of the game table");
  return index;
}

uint16_t References::Sound(const std::string& word, const Origin& origin) const {
  if (word.empty() || word == "-") return kNoSound;
  if (!word.starts_with("$")) {
    Fault(origin, "a sound is written $name: " + word);
    return kNoSound;
  }
  const int32_t index = m_resolver.SoundIndex(word.substr(1), origin, m_diagnostics);
  return index < 0 ? kNoSound : static_cast<uint16_t>(index);
}

uint32_t References::OwnElement(const std::string& word, const Origin& origin) const {
  const int32_t index = word.starts_with("&") ? m_screen.ElementIndex(word.substr(1)) : -1;
  if (index < 0) {
    Fault(origin, word + " names no element of the screen");
    return 0;
  }
  return static_cast<uint32_t>(index);
}

int32_t References::ScreenIndex(const std::string& word, ScreenKind kind, bool withPart, const Origin& origin,
                                std::string* part) const {
  const std::string prefix = std::string(KindName(kind)) + ":";
  std::string name = word.starts_with(prefix) ? word.substr(prefix.size()) : "";
  if (withPart) {
    // The first dot separates the two: "level:CAVE.2" gives the name CAVE and the part 2. Without
    // a dot the name is cleared too, so a missing part is reported as an unknown name, with the
    // form to write.
    const size_t dot = name.find('.');
    *part = dot == std::string::npos ? "" : name.substr(dot + 1);
    name = dot == std::string::npos ? "" : name.substr(0, dot);
  }
  const int32_t index = kind == ScreenKind::kLevel ? m_resolver.LevelIndex(name) : m_resolver.PanelIndex(name);
  if (index < 0) {
    Fault(origin, word + " names no " + KindName(kind) + (withPart ? "'s part: write " + prefix + "NAME.PART" : ""));
    return -1;
  }
  // A listed screen may name only listed ones, while an unlisted screen may name any. The index is
  // returned even after this error, so the caller's own checks still run.
  const bool ownListed = m_screen.kind == ScreenKind::kLevel ? m_screen.index < m_resolver.ListedLevels()
                                                             : m_screen.index < m_resolver.ListedPanels();
  const int32_t listed = kind == ScreenKind::kLevel ? m_resolver.ListedLevels() : m_resolver.ListedPanels();
  if (ownListed && index >= listed) {
    Fault(origin, word + " names a " + KindName(kind) + " the construct file does not list");
  }
  return index;
}

uint16_t References::ElementRef(const std::string& word, const Origin& origin) const {
  // Any word without "panel:" is treated as a level's, so a word with neither prefix gets the
  // level's error message.
  const ScreenKind kind = word.starts_with("panel:") ? ScreenKind::kPanel : ScreenKind::kLevel;
  std::string part;
  const int32_t index = ScreenIndex(word, kind, true, origin, &part);
  if (index < 0) return 0;
  if (index >= kMostScreens) Fault(origin, word + ": an element reference reaches " + KindName(kind) + "s 0 to 127");
  const auto& screens = kind == ScreenKind::kLevel ? m_resolver.Levels() : m_resolver.Panels();
  const int32_t element = screens[static_cast<size_t>(index)]->ElementIndex(part);
  if (element < 0 || element >= kMostElements) {
    Fault(origin, word + " names no element (0 to 255) of " + screens[static_cast<size_t>(index)]->name);
    return 0;
  }
  // Level 3 with element 18 gives 3 << 8 | 18 = 0x0312, and the same pair for a panel gives
  // 0x8312. The mask keeps an index too large for 7 bits from setting the panel bit.
  const uint16_t bits = static_cast<uint16_t>((index & 0x7F) << 8 | element);
  return kind == ScreenKind::kPanel ? static_cast<uint16_t>(kPanelBit | bits) : bits;
}

uint8_t References::Panel(const std::string& word, const Origin& origin) const {
  std::string part;
  const int32_t index = ScreenIndex(word, ScreenKind::kPanel, false, origin, &part);
  return index < 0 ? 0 : static_cast<uint8_t>(index);
}

uint32_t References::Level(const std::string& word, const Origin& origin) const {
  // The story ends on a link that no level answers: the one past the last.
  if (word == "end") return static_cast<uint32_t>(m_resolver.Levels().size());
  std::string part;
  const int32_t index = ScreenIndex(word, ScreenKind::kLevel, false, origin, &part);
  return index < 0 ? 0 : static_cast<uint32_t>(index);
}

uint16_t References::LevelStage(const std::string& word, const Origin& origin) const {
  std::string part;
  const int32_t index = ScreenIndex(word, ScreenKind::kLevel, true, origin, &part);
  if (index < 0) return 0;
  const ScreenSource& level = *m_resolver.Levels()[static_cast<size_t>(index)];
  long stage = 0;
  // The level must fit the high byte and the stage must exist: level 2 with stage 5 gives 0x0205,
  // provided that the level has at least six stages.
  if (!IsWholeNumber(part, &stage) || stage >= static_cast<long>(level.stages.size()) || index > 0xFF) {
    Fault(origin, word + " names no stage of " + level.name + ", which has " + std::to_string(level.stages.size()));
    return 0;
  }
  return static_cast<uint16_t>(index << 8 | stage);
}

const ScreenElementSource* References::LevelElement(const std::string& word, const Origin& origin, int32_t* level,
                                                    int32_t* element) const {
  std::string part;
  *level = ScreenIndex(word, ScreenKind::kLevel, true, origin, &part);
  // *level is set in either case, but *element is left untouched when the level is not found. The
  // pointer returned at the end points into the source's own element list, so it lasts only as
  // long as that list does.
  if (*level < 0) return nullptr;
  const ScreenSource& screen = *m_resolver.Levels()[static_cast<size_t>(*level)];
  *element = screen.ElementIndex(part);
  if (*element < 0) {
    Fault(origin, word + " names no element of " + screen.name);
    return nullptr;
  }
  return &screen.elements[static_cast<size_t>(*element)];
}

}  // namespace mkdata
