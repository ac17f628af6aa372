/*
 * Opens the built sample archive through the game's own loading code, for tests that read its
 * entries back. SetUp() loads the world, gives it the parameters, paths, archive and game data in
 * turn, and parses the sources the archive was built from, so a test can compare an entry with its
 * source. NamesOf() and FileOf() turn a parsed screen into its entry names, EntryBytes() fetches
 * an entry raw, and StreamValues steps through a stream. TearDown() undoes the set-up with the
 * world first.
 */
#pragma once
// The built sample data opened the way the game opens it: the main archive of the run folder
// with the game's parameters, a game data block of layout factors 1 and the parsed sources,
// and what the tests read it with.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ManagedWorldFixture.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/GameData.h"
#include "common/NamePattern.h"
#include "mkdata/Emitters.h"
#include "mkdata/SampleSources.h"
#include "support/TempFolder.h"
#include "support/Text16.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsTables.h"

namespace sample_test {

constexpr int32_t kGameSelector = 0x42422;
inline const std::string kDataFolder = std::string(SAMPLE_RUN_FOLDER) + "/Data_full_Win32/";

// Name patterns of a screen's files, still to be filled in by FileOf(). A null pointer means that
// this kind of screen has no such file, so test for it before calling FileOf().
struct ScreenNames {
  const char16_t* description;
  const char16_t* model;
  const char16_t* collision;
  const char16_t* animations;
};

inline ScreenNames NamesOf(mkdata::ScreenKind kind) {
  using namespace pelago::names;
  switch (kind) {
    case mkdata::ScreenKind::kMenu: return {kMenuFile, kMenuModelFile, kMenuCollisionFile, kMenuAnimationFile};
    case mkdata::ScreenKind::kLabels: return {kLabelsFile, kLabelsModelFile, nullptr, kLabelsAnimationFile};
    case mkdata::ScreenKind::kTimer: return {kTimerFile, kTimerModelFile, nullptr, nullptr};
    case mkdata::ScreenKind::kLevel: return {kLevelFile, kLevelModelFile, kLevelCollisionFile, kLevelAnimationFile};
    case mkdata::ScreenKind::kPanel:
      return {kTooltipFile, kTooltipModelFile, kTooltipCollisionFile, kTooltipAnimationFile};
  }
  // Reached for a value outside the enumeration: all four names are then null.
  return {};
}

// The pattern takes two values in this order: the raw prefix, then the screen's index as decimal
// text.
inline std::u16string FileOf(const char16_t* pattern, const mkdata::ScreenSource& screen) {
  return test::ToUtf16(toolcommon::NameOf(pattern, {mkdata::RawPrefix(), std::to_string(screen.index)}));
}


// Little-endian values read one after the other from a stream; false once a read fell short.
class StreamValues {
 public:
  // The stream is borrowed and has to outlive this reader.
  explicit StreamValues(CUtilsStream* stream) : m_stream(stream) {}
  uint32_t Word() {
    uint8_t data[4] = {};
    // Once a read has failed the stream is not touched again and later words are 0, so a test can
    // read a whole record and ask Good() once at the end.
    m_good = m_good && m_stream->Read(data, 1, sizeof data);
    // The top byte is widened before its shift: as an int, a byte of 0x80 or more would run into
    // the sign bit. The bytes 07 01 00 00 give 0x107.
    return data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24;
  }
  bool Good() const { return m_good; }
  // Finds the end by trying to read a byte, which is used up if there is one; call it after the
  // last value.
  bool AtEnd() {
    uint8_t extra = 0;
    return !m_stream->Read(&extra, 1, 1);
  }

 private:
  CUtilsStream* m_stream;
  bool m_good = true;
};

class SampleArchiveTest : public test::ManagedWorldFixture {
 protected:
  // The ASSERT lines end SetUp() at the first failure, and the test body is then skipped, though
  // TearDown() still runs.
  void SetUp() override {
    ManagedWorldFixture::SetUp();
    ASSERT_EQ(LoadWorld(), RESULT_OK);
    gameText_ = test::ReadFileBytes(std::string(SAMPLE_SOURCE_FOLDER) + "/params/game.ini");
    gameStore_ = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(gameText_.data()),
                                                    static_cast<int32_t>(gameText_.size()));
    Data().gameParameters = gameStore_.get();
    ASSERT_EQ(world.SetPaths(kGameSelector, u"Pelago", u"Sample", test::ToUtf16(kDataFolder).c_str(), 0), RESULT_OK);
    ASSERT_EQ(PackerOpenArchive(&Data().mainArchive, test::ToUtf16(kDataFolder + "Sample_full_Win32.pak").c_str(), 0),
              RESULT_OK);
    // The world's lookups go to the packer function that EntryBytes() calls as well, so both find
    // the same entries.
    Data().archiveLookup = FindPackerEntry;
    // The labels' reader scales anchors by the layout factors: 1 keeps the file's values.
    game_ = std::make_unique<CGameData>();
    for (float& factor : game_->LayoutFactor) factor = 1.0f;
    Data().gameData = game_.get();
    mkdata::Diagnostics diagnostics;
    ASSERT_TRUE(mkdata::LoadSampleSources(SAMPLE_SOURCE_FOLDER, &sources_, &diagnostics)) << diagnostics.Report();
  }
  void TearDown() override {
    // The world goes first, while the parameters, the game data and the archive it was given still
    // exist; the objects themselves end with the fixture.
    world.Release();
    Data().gameParameters = nullptr;
    Data().gameData = nullptr;
    PackerCloseArchive(&Data().mainArchive);
    ManagedWorldFixture::TearDown();
  }

  // The entry's bytes as the archive holds them.
  std::string EntryBytes(const char16_t* name) {
    // The lookup records the entry's size and leaves the archive's file at its first byte, so the
    // read has to follow it with no other lookup between. A missing entry and a short read both
    // give "".
    if (FindPackerEntry(name, &Data().mainArchive) != RESULT_OK) return "";
    std::string bytes(static_cast<size_t>(Data().mainArchive.entrySize), '\0');
    if (fread(bytes.data(), 1, bytes.size(), Data().mainArchive.file) != bytes.size()) return "";
    return bytes;
  }

  static int32_t LanguageIndex(const std::string& code) {
    for (int32_t i = 0; i < static_cast<int32_t>(kLanguageCount); ++i) {
      if (test::ToUtf8(kLanguages[i].code) == code) return i;
    }
    // The code is not among the game's languages.
    return -1;
  }

  // Declared before the store that is built on its bytes, so it is destroyed after it.
  std::string gameText_;
  std::unique_ptr<CUtilsParameters> gameStore_;
  std::unique_ptr<CGameData> game_;
  mkdata::SampleSources sources_;
};

}  // namespace sample_test
