#pragma once
// The game world as the program starts it, over a copy of the built sample data: the recording
// renderer under the program's renderer id, the recording audio module when asked for, the
// game's parameters from a test block, and the archive rebuilt without the entries a test
// removes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pelago/PelagoWorld.h"
#include "TarnelNetwork/CreateNetworkOS.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsParameters.h"
#include "support/FakeClock.h"
#include "support/TempFolder.h"

namespace pelago_test {

// The sample's game parameters as its params/game.ini holds them.
std::string SampleGameParameters();
// The text with the line "KEY=value" of that key replaced by replacement (removed when empty).
std::string WithLine(std::string text, const std::string& key, const std::string& replacement);

// The text of the [game] entry id of the sample's language file (en, ru, ...), from the sources.
std::u16string SampleGameString(const std::string& language, const std::string& id);

// One archive entry by its unscrambled name.
struct ArchiveEntry {
  std::string name;
  std::string data;
};
std::vector<ArchiveEntry> ReadArchive(const std::string& path);
void WriteArchive(const std::string& path, const std::vector<ArchiveEntry>& entries);

// An element of a menu scene made by a test: a w x h quad at (x, y), showing the texture (none
// when empty); a moving entry unless still.
struct MenuFixtureElement {
  float x, y, w, h;
  std::string texture;
  float zoom = 0.0f;
  float slide = 0.0f;
  bool fitted = false;
  bool still = false;
};
// The description of a menu scene of these elements as the world hands it to the scene.
std::string MenuSceneDescription(const std::vector<MenuFixtureElement>& elements);
// The description (with its raw header for application name), model and collision mesh of menu
// scene index.
std::vector<ArchiveEntry> MenuSceneFiles(int index, const std::vector<MenuFixtureElement>& elements,
                                         const std::string& appName = "Sample");

// A private copy of the run folder's Data_full_Win32.
class SampleDataCopy {
 public:
  SampleDataCopy();

  // The data folder with its final "/".
  std::string DataFolder() const { return m_folder.path() + "/Data_full_Win32/"; }
  std::string ArchivePath() const { return DataFolder() + "Sample_full_Win32.pak"; }
  // Rebuilds the archive without every entry whose name begins with prefix; false when none did.
  bool RemoveEntries(const std::string& prefix);
  // Rebuilds the archive with that entry's data replaced; false when it is not there.
  bool ReplaceEntry(const std::string& name, const std::string& data);
  std::string EntryData(const std::string& name) const;

 private:
  test::TempFolder m_folder;
};

class SampleWorldFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the world and starts it as the program does, up to and including Load, with a
  // window of width x height. The world is kept for the test either way.
  TResult StartWorld(bool withAudio = true, uint16_t width = 1024, uint16_t height = 768,
                     platform::HWND window = nullptr);
  // The world StartWorld starts: the program's own unless a test follows it through a subclass.
  virtual CPelagoWorld* MakeWorld() { return CreateWorld(); }
  // Release and deletion, as the program ends; true when every renderer list was empty at its
  // leak check.
  bool EndWorld();

  CWorldData& Data() { return *world->GetWorldData(); }
  CGameData& Game() { return *world->GameData(); }

  SampleDataCopy data;
  std::string gameParameters = SampleGameParameters();
  // The language the options would give; English unless a test says otherwise.
  int32_t language = 0;
  // The password store the world uses from its start, when set.
  CPasswordStore* passwordStore = nullptr;
  // The operating system's network module beside the renderer, when set.
  bool withNetwork = false;
  // What makes that network module; a test of a module that fails puts its own here.
  ModuleCreateFunction networkModule = &CreateNetworkOS;
  CPelagoWorld* world = nullptr;

 private:
  test::FakeClock m_clock;
  std::unique_ptr<CUtilsParameters> m_gameStore;
  std::unique_ptr<CUtilsParameters> m_engineStore;
  std::u16string m_archivePath;
  std::u16string m_dataFolder;
};

}  // namespace pelago_test
