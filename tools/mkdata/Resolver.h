#pragma once
// Turns the names the sources use into the indices the game reads: string ids ("@id") into
// string indices (game strings first, then the commons strings), sound names ("$name") into
// sound list indices, level names into level indices.
#include <cstdint>
#include <map>
#include <string>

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

 private:
  std::map<std::string, int32_t> m_strings;
  std::map<std::string, int32_t> m_sounds;
  std::map<std::string, int32_t> m_levels;
  int32_t m_firstLevel = 0;
};

}  // namespace mkdata
