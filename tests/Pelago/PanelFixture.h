#pragma once
// Tooltip panels on the recording game world: descriptions put together field by field, a quad
// of the collision mesh per element, hidden-object test levels, and the panels' and levels'
// arrays of the world filled and emptied.
#include <string>
#include <vector>

#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "RecordingGameFixture.h"
#include "support/ModelBytes.h"

namespace pelago_test {

struct PanelElement {
  uint32_t key = 0;
  uint32_t flags = kElementVisible | kElementActive;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the collision quad
};

struct PanelRecord {
  uint16_t element, key, key2;
};

// The layered part (one stage without entries) and the panel's part of a description.
struct PanelDescription {
  std::vector<PanelElement> elements;
  uint8_t locked = 0;
  int32_t state = kPanelClosed;
  float width = 200.0f;
  uint16_t sound = 0;
  std::vector<PanelRecord> records;
};
std::string PanelBytes(const PanelDescription& description);
// An action list's stored form: count, then the targets of width bytes.
std::string ListBytes(const std::vector<uint32_t>& targets, int width);
// Five empty lists; the five lists of the panels with ShowObjects holding shown.
std::string NoLists();
std::string ShowingLists(uint16_t shown);

class TestLevel : public CScreenLayeredLevelBase {
 public:
  TestLevel(CWorldData* world, uint16_t index, uint32_t elements);
  TResult AllocateStages(uint32_t) override { return RESULT_FAILED; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
};

class PanelFixture : public test::RecordingGameFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The panel made, given the description's bytes and its elements' collision quads, and put
  // at the end of the world's panels; null when the read fails (the panel deleted).
  template <typename Panel>
  Panel* AddPanel(const std::string& bytes, const std::vector<PanelElement>& elements) {
    Panel* panel = new Panel(&Data(), static_cast<uint16_t>(panels.size()));
    if (!Prepare(panel, bytes, elements)) return nullptr;
    return panel;
  }
  bool Prepare(CScreenLayeredTooltipBase* panel, const std::string& bytes, const std::vector<PanelElement>& elements);
  TResult Read(CScreenLayeredTooltipBase* panel, const std::string& bytes);
  // Hidden-object levels of these element counts, level 0 current.
  void AddLevels(const std::vector<uint32_t>& elementCounts);
  // The press and the release at one point, through the panel's click operation.
  TResult Click(CScreenLayeredTooltipBase* panel, float x, float y, bool tab = false);
  std::string Save(CScreenBase* screen);
  TResult Load(CScreenBase* screen, const std::string& bytes);
  size_t SoundsPlayed() { return test::CountCalls("Sound.Play"); }

  std::vector<CScreenLayeredTooltipBase*> panels;
  std::vector<CScreenLayeredLevelBase*> levels;

 private:
  void PublishPanels();
};

}  // namespace pelago_test
