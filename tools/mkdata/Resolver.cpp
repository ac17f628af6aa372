/*
 * Resolve builds the name maps and the index-ordered screen lists once, and the const lookups then
 * answer from them. The sources given to Resolve must outlive the resolver and keep their screens
 * and pictures in place, because the lists hold pointers into them. String and sound lookups
 * report an unknown name themselves through Lookup, while those for levels, panels and pictures
 * leave that to the caller.
 */
#include "mkdata/Resolver.h"

namespace mkdata {
namespace {

int32_t Lookup(const std::map<std::string, int32_t>& names, const std::string& name, const std::string& kind,
               const Origin& origin, Diagnostics* diagnostics) {
  auto found = names.find(name);
  if (found != names.end()) return found->second;
  diagnostics->Error(origin, "no " + kind + " named " + name);
  return -1;
}

}  // namespace

bool Resolver::Resolve(const SampleSources& sources, Diagnostics* diagnostics) {
  // Only errors added from here on count for the result, so those recorded earlier do not make
  // this call fail.
  const size_t errorsBefore = diagnostics->Errors().size();
  m_strings.clear();
  m_sounds.clear();
  if (!sources.languages.empty()) {
    const LanguageStrings& english = sources.languages.front();
    int32_t index = 0;
    // Both tables share one running index: with 10 game strings, these take 0 to 9 and the first
    // commons string is 10.
    for (const StringEntry& entry : english.game) m_strings[entry.id] = index++;
    m_gameStrings = index;
    for (const StringEntry& entry : english.commons) {
      // The index advances even when the id is taken, so the commons strings after it keep their
      // positions; the earlier entry keeps the id.
      if (!m_strings.emplace(entry.id, index++).second) {
        diagnostics->Error(entry.origin, "id " + entry.id + " is also a game string id");
      }
    }
  }
  for (size_t i = 0; i < sources.sounds.size(); ++i) m_sounds[sources.sounds[i].name] = static_cast<int32_t>(i);
  m_pictures = &sources.pictures;
  const ConstructDefinition& construct = sources.game.construct;
  m_listedLevels = IndexScreens(sources, ScreenKind::kLevel, construct.levels, &m_levelScreens, &m_levels, diagnostics);
  m_listedPanels = IndexScreens(sources, ScreenKind::kPanel, construct.panels, &m_panelScreens, &m_panels, diagnostics);
  m_firstLevel = 0;
  if (!construct.firstLevel.empty()) {
    m_firstLevel = Lookup(m_levels, construct.firstLevel, "level", construct.origin, diagnostics);
  }
  return diagnostics->Errors().size() == errorsBefore;
}

int32_t Resolver::IndexScreens(const SampleSources& sources, ScreenKind kind, const std::vector<std::string>& listed,
                               std::vector<const ScreenSource*>* screens, std::map<std::string, int32_t>* names,
                               Diagnostics* diagnostics) {
  const std::string what = kind == ScreenKind::kLevel ? "level" : "panel";
  screens->clear();
  names->clear();
  for (const ScreenSource& screen : sources.screens) {
    if (screen.kind != kind) continue;
    const size_t index = static_cast<size_t>(screen.index);
    // Screens come in the order of the sources, not of their indices, so the list grows to fit:
    // index 2 coming first makes three slots, with 0 and 1 null until their screens turn up. Slots
    // still null after the loop are reported.
    if (screens->size() <= index) screens->resize(index + 1, nullptr);
    if ((*screens)[index] != nullptr) {
      diagnostics->Error(screen.origin, "a second " + what + " of index " + std::to_string(index));
    } else {
      (*screens)[index] = &screen;
    }
    if (!names->emplace(screen.name, screen.index).second) {
      diagnostics->Error(screen.origin, "a second " + what + " named " + screen.name);
    }
  }
  for (size_t i = 0; i < screens->size(); ++i) {
    if ((*screens)[i] == nullptr) diagnostics->Error({"screens", 0}, "no " + what + " has index " + std::to_string(i));
  }
  // The construct file numbers its screens from 0: it lists the first ones, in order.
  const Origin& origin = sources.game.construct.origin;
  // ListedLevels() and ListedPanels() serve as plain upper bounds on an index, which works only if
  // the listed names are exactly the indices 0, 1, 2 and so on.
  for (size_t i = 0; i < listed.size(); ++i) {
    auto found = names->find(listed[i]);
    if (found == names->end()) {
      diagnostics->Error(origin, "the construct lists " + listed[i] + ", which is no " + what);
    } else if (found->second != static_cast<int32_t>(i)) {
      diagnostics->Error(origin, "the construct lists " + listed[i] + " as " + what + " " + std::to_string(i) +
                                     ", but its index is " + std::to_string(found->second));
    }
  }
  // Counts the names as listed, even faulty ones, so it can exceed the screens found; an error has
  // been recorded by then and Resolve returns false.
  return static_cast<int32_t>(listed.size());
}

int32_t Resolver::LevelIndex(const std::string& name) const {
  auto found = m_levels.find(name);
  return found == m_levels.end() ? -1 : found->second;
}

int32_t Resolver::PanelIndex(const std::string& name) const {
  auto found = m_panels.find(name);
  return found == m_panels.end() ? -1 : found->second;
}

int32_t Resolver::StringIndex(const std::string& id, const Origin& origin, Diagnostics* diagnostics) const {
  return Lookup(m_strings, id, "string", origin, diagnostics);
}

int32_t Resolver::SoundIndex(const std::string& name, const Origin& origin, Diagnostics* diagnostics) const {
  return Lookup(m_sounds, name, "sound", origin, diagnostics);
}

const PictureRecipe* Resolver::Picture(const std::string& name) const {
  // The first recipe of that name wins; before Resolve has run the list is null and the result is
  // null.
  for (size_t i = 0; m_pictures != nullptr && i < m_pictures->size(); ++i) {
    if ((*m_pictures)[i].name == name) return &(*m_pictures)[i];
  }
  return nullptr;
}

}  // namespace mkdata
