// The rules on the level sources the game checks at load or would trip on in play: a current
// stage among the stages, a sound for every link in every stage, and file names that are made
// and stay inside the data folder.
#include <set>

#include "Pelago/DataFileNames.h"
#include "common/NamePattern.h"
#include "mkdata/Validator.h"

namespace mkdata {
namespace {

// A stage's names are 260-byte fields with their zero.
constexpr size_t kLongestFileName = 259;

// Relative and inside the data folder, as the game's reader demands.
bool IsDataName(const std::string& name) {
  if (name.size() > kLongestFileName || name.starts_with("/") || name.find_first_of(":\\") != std::string::npos) {
    return false;
  }
  for (const std::string& part : SplitAt(name, '/')) {
    if (part == ".." || part.empty()) return false;
  }
  return true;
}

void CheckStageFiles(const LevelStageSource& stage, const std::set<std::string>& pictures,
                     const std::set<std::string>& music, Diagnostics* diagnostics) {
  const struct {
    const std::string& name;
    const std::set<std::string>& made;
    const char* what;
  } files[] = {{stage.picture, pictures, "no art recipe makes the stage picture "},
               {stage.music, music, "audio/music.def makes no music file "}};
  for (const auto& file : files) {
    if (file.name.empty()) continue;
    if (!IsDataName(file.name)) {
      diagnostics->Error(stage.origin, file.name + ": a stage's file name is relative, inside the data folder, "
                                                   "under 260 bytes, with / between folders");
    } else if (file.made.count(file.name) == 0) {
      diagnostics->Error(stage.origin, file.what + file.name);
    }
  }
}

void CheckLevel(const ScreenSource& level, const std::set<std::string>& pictures, const std::set<std::string>& music,
                Diagnostics* diagnostics) {
  const LevelPart& part = level.level;
  if (part.stages.empty()) {
    diagnostics->Error(level.origin, "a level has at least one stage");
  } else if (static_cast<size_t>(part.currentStage) >= part.stages.size()) {
    diagnostics->Error(level.origin, "current_stage " + std::to_string(part.currentStage) + " is past the level's " +
                                         std::to_string(part.stages.size()) + " stages");
  }
  for (const LevelStageSource& stage : part.stages) {
    CheckStageFiles(stage, pictures, music, diagnostics);
    if (stage.linkSounds.size() != part.links.size()) {
      const Origin& origin = stage.linkSoundsOrigin.line != 0 ? stage.linkSoundsOrigin : stage.origin;
      diagnostics->Error(origin, "the stage gives " + std::to_string(stage.linkSounds.size()) +
                                     " link sounds for the level's " + std::to_string(part.links.size()) +
                                     " links (link_sounds $name|-,...)");
    }
  }
}

}  // namespace

void CheckLevelSources(const SampleSources& sources, Diagnostics* diagnostics) {
  std::set<std::string> pictures, music;
  for (const PictureRecipe& picture : sources.pictures) pictures.insert(picture.name);
  for (const MusicTrack& track : sources.music) music.insert(toolcommon::NameOf(pelago::names::kMusicFile, {track.name}));
  for (const ScreenSource& screen : sources.screens) {
    if (screen.kind == ScreenKind::kLevel) CheckLevel(screen, pictures, music, diagnostics);
  }
}

}  // namespace mkdata
