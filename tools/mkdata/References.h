#pragma once
// The words of a level's or a panel's source turned into the numbers its description holds:
// "@id" a string, "$name" a sound, "&NAME" an element of the screen, "level:NAME" and
// "panel:NAME" a level's or a panel's index, "level:NAME.ELEMENT" and "panel:NAME.ELEMENT" an
// element reference (bit 15 a panel's, bits 8-14 the index, bits 0-7 the element),
// "level:NAME.STAGE" a level's stage (high byte the level, low byte the stage), "end" the end
// of the story (the level count). A word that names nothing is an error at its origin; so is one
// that a screen of the construct file names outside it (the game could not load that screen).
#include <cstdint>
#include <string>

#include "mkdata/Resolver.h"

namespace mkdata {

inline constexpr uint16_t kNoSound = 0xFFFF;

class References {
 public:
  References(const Resolver& resolver, const ScreenSource& screen, Diagnostics* diagnostics)
      : m_resolver(resolver), m_screen(screen), m_diagnostics(diagnostics) {}

  void Fault(const Origin& origin, const std::string& message) const { m_diagnostics->Error(origin, message); }
  const Resolver& Names() const { return m_resolver; }
  // Where faults go, for the readers of a type's own statements.
  Diagnostics* Report() const { return m_diagnostics; }
  const ScreenSource& Screen() const { return m_screen; }

  // Empty: -1. A string the game reads from its game table only (names of the object list).
  int32_t Text(const std::string& word, const Origin& origin) const;
  int32_t GameText(const std::string& word, const Origin& origin) const;
  // Empty or "-": none.
  uint16_t Sound(const std::string& word, const Origin& origin) const;
  uint32_t OwnElement(const std::string& word, const Origin& origin) const;
  uint16_t ElementRef(const std::string& word, const Origin& origin) const;
  uint8_t Panel(const std::string& word, const Origin& origin) const;
  uint32_t Level(const std::string& word, const Origin& origin) const;
  uint16_t LevelStage(const std::string& word, const Origin& origin) const;
  // The level element "level:NAME.ELEMENT" names; null, with an error, when none.
  const ScreenElementSource* LevelElement(const std::string& word, const Origin& origin, int32_t* level,
                                          int32_t* element) const;

 private:
  // "kind:NAME" or "kind:NAME.PART": the screen's index, -1 with an error when none.
  int32_t ScreenIndex(const std::string& word, ScreenKind kind, bool withPart, const Origin& origin,
                      std::string* part) const;

  const Resolver& m_resolver;
  const ScreenSource& m_screen;
  Diagnostics* m_diagnostics;
};

}  // namespace mkdata
