#pragma once
// A managed world on the recording renderer (design 1024 x 768) with a game data block, a main
// archive whose lookups are counted, and a layered screen of the test's own whose stage records
// hold nothing but their head. Models are quads, one per element, written by the model writer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Pelago/GameData.h"
#include "Pelago/ScreenLayeredBase.h"
#include "Tarnel3D_ToolBox/ManagedWorldFixture.h"
#include "modelwrite/ModelWriter.h"
#include "support/ModelBytes.h"
#include "support/TempFolder.h"

namespace test {

// Source selector nibbles: textures 0-3, models 4-7, descriptions 12-15.
constexpr int32_t Selector(int32_t textures, int32_t models) { return 0x2000 | (models << 4) | textures; }

class TestScreen : public CScreenLayeredBase {
 public:
  using CScreenLayeredBase::CScreenLayeredBase;
  using CScreenLayeredBase::DrawElement;

  struct Stage {
    LayeredStage head;
  };

  TResult AllocateStages(uint32_t count) override;
  LayeredStage* GetStage(uint32_t i) override;

  // Stages from this one on have no record.
  uint32_t recordedStages = UINT32_MAX;
  TResult allocateResult = RESULT_OK;
};

// One element as the description file carries it.
struct FileElement {
  uint8_t spare0 = 0;
  uint32_t key = 0;
  uint32_t flags = 0;
  uint32_t itemId = 0;
  float position[3] = {};
  float hitOffset[3] = {};
  uint8_t coverFlag1 = 0;
  float hintRadius = 0;
  uint16_t panel = 0;
  float parallax[2] = {};
  uint8_t coverFlag2 = 0;
  uint8_t spare65 = 0;
  uint8_t silhouette = 0;
  float bounds[4] = {};
};

struct FileEntry {
  uint8_t flag = 0;
  std::vector<uint32_t> values;
};

struct Description {
  uint8_t first = 1;
  float width = 1024.0f;
  float height = 768.0f;
  std::vector<FileElement> elements;
  // One per stage: its entries (one per element), or none for a present word of 0.
  std::vector<std::optional<std::vector<FileEntry>>> stages;
  std::vector<uint16_t> order;  // 0, 1, 2, ... when empty
};

std::string DescriptionBytes(const Description& description);

// A quad from (x0, y0) to (x1, y1) at z 0, texture coordinates 0..1 across it.
struct Quad {
  float x0, y0, x1, y1;
  std::string texture;
};
modelwrite::ModelContent QuadModel(const std::vector<Quad>& quads);
std::string QuadModelBytes(const std::vector<Quad>& quads);
std::string AnimationBytes(const modelwrite::AnimationListContent& content);

class ScreensFixture : public ManagedWorldFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the archive of the entries and opens it as the main archive with the counting lookup.
  void OpenArchive(const std::vector<std::pair<std::string, std::string>>& entries);
  // A screen made, given the description and loaded from "scene.obj.3dx", "scene.ani.3dx"
  // (when there) and "scene.col.3dx" of the archive.
  void LoadScreen(TestScreen* screen, const Description& description);
  TResult ReadDescription(TestScreen* screen, const std::string& bytes);
  // The fixture's screen with these elements, models of these quads and, when given, the
  // animation list, through an archive of the three files.
  void LoadElements(const std::vector<FileElement>& elements, const std::vector<Quad>& model,
                    const std::vector<Quad>& collision,
                    const std::vector<std::vector<modelwrite::ModifierContent>>* animations = nullptr);

  // Names the counting lookup was asked for since the last call.
  static std::vector<std::string> TakeLookups();

  CGameData game{};
  TempFolder folder;
  TestScreen screen{&Data(), 3};
};

}  // namespace test
