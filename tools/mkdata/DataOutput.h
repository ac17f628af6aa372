#pragma once
// What the emitters produce: the main archive's entries and the loose files of the data folder,
// each with the source it comes from. Kept sorted by name, so the output never depends on the
// order the emitters ran in.
#include <map>
#include <string>

#include "mkdata/Diagnostics.h"

namespace mkdata {

struct OutputItem {
  std::string bytes;
  Origin origin;
};

struct DataOutput {
  std::string archiveName;  // in the data folder
  std::map<std::string, OutputItem> entries;
  std::map<std::string, OutputItem> files;  // relative to the data folder, "/" separated

  // An error at origin when the name is taken already.
  void AddEntry(const std::string& name, const std::string& bytes, const Origin& origin, Diagnostics* diagnostics);
  void AddFile(const std::string& name, const std::string& bytes, const Origin& origin, Diagnostics* diagnostics);
};

}  // namespace mkdata
