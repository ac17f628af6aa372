#pragma once
// The folders a start of the game runs in: a copy of the build's run folder (its sample data),
// the player's APPDATA and the runtime folder of the single-instance lock, and the parameter
// texts the start is given.
#include <map>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace test {

class RunFolder {
 public:
  // With sampleData set the run folder is a copy of the build's, and a main archive of one entry
  // stands in while the sample data is not built; otherwise the run folder stays empty.
  explicit RunFolder(bool sampleData);

  const std::string& run() const { return run_; }
  const std::string& appData() const { return appData_; }
  const std::string& runtime() const { return runtime_; }
  // Every file under the run folder and APPDATA with its size, as "path size".
  std::vector<std::string> Files() const;

 private:
  TempFolder root_;
  std::string run_, appData_, runtime_;
};

// A sample parameter text (engine.ini, game.ini) with keys set: section -> key -> value, a key
// that is already there replaced in place, others added to their section.
using IniChanges = std::map<std::string, std::map<std::string, std::string>>;
std::string SampleParams(const std::string& name, const IniChanges& changes);

// The English table's string 1, the game's title.
std::string EnglishTitle();

}  // namespace test
