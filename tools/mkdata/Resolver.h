#pragma once
// Turns the names the sources use into the indices the game reads: string ids ("@id") into
// string indices (game strings first, then the commons strings), sound names ("$name") into
// sound list indices, level and panel names into their indices (each one's "index=", the
// levels 0 to L - 1 and the panels 0 to T - 1, the construct file listing the first of them).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mkdata/SampleSources.h"

namespace mkdata {

class Resolver {
 public:
  // Takes the English ids (every language has them after alignment) and the sounds' order.
  // Records an error for a first level that names no level.
  bool Resolve(const SampleSources& sources, Diagnostics* diagnostics);

  // -1 when there is no such name, with an error at origin.
  int32_t StringIndex(const std::string& id, const Origin& origin, Diagnostics* diagnostics) const;
  int32_t SoundIndex(const std::string& name, const Origin& origin, Diagnostics* diagnostics) const;
  int32_t FirstLevel() const { return m_firstLevel; }
  // The strings from 0 below this are the game table's.
  int32_t GameStringCount() const { return m_gameStrings; }

  // Every level and panel source by index; the construct file lists the first ListedLevels()
  // levels and ListedPanels() panels.
  const std::vector<const ScreenSource*>& Levels() const { return m_levelScreens; }
  const std::vector<const ScreenSource*>& Panels() const { return m_panelScreens; }
  int32_t ListedLevels() const { return m_listedLevels; }
  int32_t ListedPanels() const { return m_listedPanels; }
  // The index of the level or panel named, -1 when none is (no error).
  int32_t LevelIndex(const std::string& name) const;
  int32_t PanelIndex(const std::string& name) const;
  // The art recipe of that picture name; null when none draws it.
  const PictureRecipe* Picture(const std::string& name) const;

 private:
  // The kind's screens in index order, each index once and none missing; the construct's names
  // the first of them in order. Returns how many it lists.
  int32_t IndexScreens(const SampleSources& sources, ScreenKind kind, const std::vector<std::string>& listed,
                       std::vector<const ScreenSource*>* screens, std::map<std::string, int32_t>* names,
                       Diagnostics* diagnostics);

  std::map<std::string, int32_t> m_strings;
  std::map<std::string, int32_t> m_sounds;
  std::map<std::string, int32_t> m_levels;
  std::map<std::string, int32_t> m_panels;
  std::vector<const ScreenSource*> m_levelScreens;
  std::vector<const ScreenSource*> m_panelScreens;
  int32_t m_listedLevels = 0;
  int32_t m_listedPanels = 0;
  int32_t m_firstLevel = 0;
  int32_t m_gameStrings = 0;
  const std::vector<PictureRecipe>* m_pictures = nullptr;
};

}  // namespace mkdata
