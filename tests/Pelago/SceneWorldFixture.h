#pragma once
// The started sample world with a hidden-object scene of a test as its level: the scene reads a
// description, becomes the world's level of its index (stand-ins before it, as the lists name
// levels by index) and is entered as a level start enters it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/Toolbar.h"
#include "SampleWorld.h"
#include "SceneDescription.h"
#include "ScriptedLevel.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsStream.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace pelago_test {

class SceneWorldFixture : public SampleWorldFixture {
 protected:
  using List = std::vector<std::pair<int32_t, int32_t>>;

  void SetUp() override {
    SampleWorldFixture::SetUp();
    ASSERT_EQ(StartWorld(false), RESULT_OK);
    Data().timeFactor = 1.0;
    SeedRandom(&Data().random, 7);
  }
  CScreenLayeredLevelVossik* Enter(CUtilsStream* stream, uint16_t index = 0) {
    auto* scene = new CScreenLayeredLevelVossik(&Data(), index);
    EXPECT_EQ(scene->Create(), RESULT_OK);
    EXPECT_NE(stream, nullptr);
    if (stream != nullptr) {
      EXPECT_EQ(scene->ReadReleaseData(stream), RESULT_OK);
    }
    // Stand-ins before it, so that the scene is the level of its index.
    std::vector<CScreenLayeredLevelBase*> levels;
    for (uint16_t i = 0; i < index; ++i) levels.push_back(new ScriptedLevel(&Data(), 1024.0f, 768.0f));
    levels.push_back(scene);
    InstallLevels(world, levels);
    world->m_CurrentLevel = index;
    if (prepare) prepare(*scene);
    scene->EndMode(true, scene->ModeLinks());
    scene->SnapshotElementFlags();
    return scene;
  }
  // The scene of that description, entered as above.
  CScreenLayeredLevelVossik* Enter(const test::FileScene& file) {
    const std::string bytes = test::SceneDescription(file);
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    CScreenLayeredLevelVossik* scene = Enter(&stream);
    stream.Close();
    return scene;
  }
  // The toolbar's entries: name and count.
  List Listed() {
    List list;
    CToolbar* toolbar = world->m_pToolbar;
    for (int32_t i = 0; i < toolbar->EntryCount(); ++i) list.emplace_back(toolbar->EntryAt(i)->key, toolbar->EntryAt(i)->count);
    return list;
  }

  // Run on the scene before it is entered, when set.
  std::function<void(CScreenLayeredLevelVossik&)> prepare;
};

}  // namespace pelago_test
