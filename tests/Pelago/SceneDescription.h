#pragma once
// The description of a hidden-object scene made in code: the level's part (LevelFixture), then
// one scene part per stage and the level tail, each field as the file stores it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "LevelFixture.h"

namespace test {

struct FileEndLinks {
  int32_t stageLink = -1, levelLink = -1, nextMode = 6;
};

struct FileMode {
  uint8_t burstEffect = 0, foundEffect = 0;
  FileMessage entryText, exitText;
  uint8_t randomSubset = 0;
  int32_t extraSeconds = -1;
  uint8_t flashlight = 0, reserved = 0, ghostsFindable = 0;
  FileEndLinks links;
  std::vector<uint32_t> lockPanels, unlockPanels;  // panel indices, one byte each
  std::vector<uint32_t> elements;
};

struct FileBranch {
  int32_t text = -1;
  std::array<std::vector<uint32_t>, 6> lists;
  int32_t stageLink = -1, levelLink = -1;
  uint16_t sound = 0xFFFF;
};

struct FileAnswer {
  int32_t text = -1;
  uint8_t correct = 0;
  FileBranch right, wrong;
};

struct FileSceneStage {
  uint32_t shownMaximum = 5, pickCount = 0;
  int32_t firstMode = 1;
  std::vector<uint32_t> negativeList;  // element indices, two bytes each
  FileEndLinks negativeOutcome{-1, -1, 14};
  FileMessage negativeText;
  std::vector<uint32_t> interfaceList;
  std::array<FileMode, 4> modes;
  std::vector<uint8_t> noBurst, marker;                     // one per element, 0 when short
  std::vector<std::vector<uint32_t>> dependents;            // one list per element, none when short
  uint16_t ghostSound = 0xFFFF;
  uint8_t ghostEffect = 0, ghostBurst = 0;
  int32_t question = -1, quizLayout = 0;
  std::array<FileAnswer, 4> answers;
  std::array<uint16_t, 4> foundSounds{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  std::array<uint16_t, 4> doneSounds{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

struct FileScene {
  FileLevel level;
  std::vector<FileSceneStage> stages{FileSceneStage{}};
  uint8_t parallax = 0, swayDone = 0;
  std::vector<std::vector<uint32_t>> masks;
  // Where each part begins, filled by SceneDescription.
};

// A visible, active element of the kind and name at (x, y).
inline FileLevelElement SceneElement(uint32_t kind, uint32_t itemId, float x = 0, float y = 0) {
  FileLevelElement element{kind, kElementVisible | kElementActive, x, y};
  element.itemId = itemId;
  return element;
}

// The bytes; sceneAt gets where the first scene part begins, tailAt where the tail does.
std::string SceneDescription(const FileScene& scene, size_t* sceneAt = nullptr, size_t* tailAt = nullptr);

}  // namespace test
