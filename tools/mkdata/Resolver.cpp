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
  const size_t errorsBefore = diagnostics->Errors().size();
  m_strings.clear();
  m_sounds.clear();
  if (!sources.languages.empty()) {
    const LanguageStrings& english = sources.languages.front();
    int32_t index = 0;
    for (const StringEntry& entry : english.game) m_strings[entry.id] = index++;
    for (const StringEntry& entry : english.commons) {
      if (!m_strings.emplace(entry.id, index++).second) {
        diagnostics->Error(entry.origin, "id " + entry.id + " is also a game string id");
      }
    }
  }
  for (size_t i = 0; i < sources.sounds.size(); ++i) m_sounds[sources.sounds[i].name] = static_cast<int32_t>(i);
  const ConstructDefinition& construct = sources.game.construct;
  m_firstLevel = 0;
  if (!construct.firstLevel.empty()) {
    m_firstLevel = Lookup(m_levels, construct.firstLevel, "level", construct.origin, diagnostics);
  }
  return diagnostics->Errors().size() == errorsBefore;
}

int32_t Resolver::StringIndex(const std::string& id, const Origin& origin, Diagnostics* diagnostics) const {
  return Lookup(m_strings, id, "string", origin, diagnostics);
}

int32_t Resolver::SoundIndex(const std::string& name, const Origin& origin, Diagnostics* diagnostics) const {
  return Lookup(m_sounds, name, "sound", origin, diagnostics);
}

}  // namespace mkdata
