/*
 * Turns a scene described by a test into the bytes of its level file. The level's own description
 * comes first, then each stage with its modes and answers, then a tail with a pair of floats per
 * element, the parallax and sway bytes and the masks. Nothing in the bytes names a field, so the
 * order of the writes is the format.
 */
#include "SceneDescription.h"

#include "support/ModelBytes.h"

namespace test {

namespace {

// The count is a single byte, so a list can hold at most 255 targets; 256 would be written as 0.
// Each target then takes width bytes.
void List(ModelBytes& bytes, const std::vector<uint32_t>& targets, int width) {
  U8(bytes, static_cast<uint8_t>(targets.size()));
  for (uint32_t target : targets) {
    if (width == 1) U8(bytes, static_cast<uint8_t>(target));
    if (width == 2) bytes.U16(static_cast<uint16_t>(target));
    if (width == 4) bytes.U32(target);
  }
}

void Links(ModelBytes& bytes, const FileEndLinks& links) {
  bytes.I32(links.stageLink).I32(links.levelLink).I32(links.nextMode);
}

// AddinTooltips, then the five element and parameter lists.
constexpr int kBranchWidths[6] = {4, 2, 2, 2, 2, 2};

void BranchTail(ModelBytes& bytes, const FileBranch& branch) {
  bytes.I32(branch.stageLink).I32(branch.levelLink).U16(branch.sound);
}

}  // namespace

std::string SceneDescription(const FileScene& scene, size_t* sceneAt, size_t* tailAt) {
  ModelBytes bytes;
  bytes.Raw(LevelDescription(scene.level));
  // The two optional results are offsets into the returned bytes: where the stages begin and where
  // the tail begins.
  if (sceneAt != nullptr) *sceneAt = bytes.size();
  const size_t n = scene.level.elements.size();
  for (const FileSceneStage& s : scene.stages) {
    bytes.U32(s.shownMaximum).U32(s.pickCount).I32(s.firstMode);
    List(bytes, s.negativeList, 2);
    Links(bytes, s.negativeOutcome);
    Message(bytes, s.negativeText);
    List(bytes, s.interfaceList, 2);
    for (const FileMode& m : s.modes) {
      // U8 hands the bytes back, so nested calls write from the inside out: burstEffect first,
      // then foundEffect.
      U8(U8(bytes, m.burstEffect), m.foundEffect);
      Message(bytes, m.entryText);
      Message(bytes, m.exitText);
      U8(bytes, m.randomSubset).I32(m.extraSeconds);
      U8(U8(U8(bytes, m.flashlight), m.reserved), m.ghostsFindable);
      Links(bytes, m.links);
      List(bytes, m.lockPanels, 1);
      List(bytes, m.unlockPanels, 1);
      bytes.U16(static_cast<uint16_t>(m.elements.size()));
      for (uint32_t e : m.elements) bytes.U32(e);
    }
    // Exactly one byte per element is written; a vector shorter than the element count is filled
    // up with zeros.
    for (size_t e = 0; e < n; ++e) U8(bytes, e < s.noBurst.size() ? s.noBurst[e] : 0);
    for (size_t e = 0; e < n; ++e) U8(bytes, e < s.marker.size() ? s.marker[e] : 0);
    for (size_t e = 0; e < n; ++e) {
      const std::vector<uint32_t> none;
      const std::vector<uint32_t>& list = e < s.dependents.size() ? s.dependents[e] : none;
      bytes.U16(0).U16(static_cast<uint16_t>(list.size()));
      for (uint32_t d : list) bytes.U32(d);
    }
    bytes.U16(s.ghostSound);
    U8(U8(bytes, s.ghostEffect), s.ghostBurst).I32(s.question).I32(s.quizLayout);
    for (const FileAnswer& a : s.answers) {
      bytes.I32(a.text);
      U8(bytes, a.correct).I32(a.right.text);
      // The six lists of the right branch are written only for a correct answer, while its text
      // and tail are always there. The wrong branch is always complete.
      for (int l = 0; a.correct != 0 && l < 6; ++l) List(bytes, a.right.lists[l], kBranchWidths[l]);
      BranchTail(bytes, a.right);
      bytes.I32(a.wrong.text);
      for (int l = 0; l < 6; ++l) List(bytes, a.wrong.lists[l], kBranchWidths[l]);
      BranchTail(bytes, a.wrong);
    }
    for (uint16_t sound : s.foundSounds) bytes.U16(sound);
    for (uint16_t sound : s.doneSounds) bytes.U16(sound);
  }
  if (tailAt != nullptr) *tailAt = bytes.size();
  // Each element gets its own x: element 2 is written as (42, 30).
  for (size_t e = 0; e < n; ++e) bytes.F32(40.0f + static_cast<float>(e)).F32(30.0f);
  U8(U8(U8(bytes, scene.parallax), scene.swayDone), static_cast<uint8_t>(scene.masks.size()));
  for (const std::vector<uint32_t>& mask : scene.masks) {
    bytes.U32(static_cast<uint32_t>(mask.size()));
    for (uint32_t word : mask) bytes.U32(word);
  }
  return bytes.str();
}

}  // namespace test
