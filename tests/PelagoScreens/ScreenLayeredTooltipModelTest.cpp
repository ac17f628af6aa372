// A tooltip panel's files: its model, animations and collision mesh, drawn and hit at the
// interface scale like its description's places and width.
#include <string>
#include <vector>

#include "InterfaceScreenFixture.h"
#include "Pelago/ScreenLayeredTooltipSimple.h"
#include "Tarnel3D/3DObject.h"

namespace {

// A factor other than 1 makes a value that missed its scaling show up: an x of 10 must come back
// as 20, not 10.
constexpr float kScale = 2.0f;

// Joins the shared screen description, here one element and one stage without a record, to the
// fields a panel adds after it. The element's values differ from one another, so a value read into
// the wrong field fails the comparison.
std::string PanelBytes() {
  test::Description description;
  test::FileElement element;
  element.position[0] = 10.0f;
  element.position[1] = 20.0f;
  element.position[2] = 3.0f;
  element.hitOffset[0] = 1.0f;
  element.hintRadius = 4.0f;
  description.elements = {element};
  description.stages = {std::nullopt};
  test::ModelBytes panel;
  // Unlocked, closed, 160 wide, no key records, no sound; no completion text, five empty lists,
  // no completion sound.
  panel.Raw(std::string(1, '\0')).I32(1).F32(160.0f).U32(0).U16(0xFFFF);
  panel.I32(-1).Raw(std::string(5, '\0')).U16(0xFFFF);
  return test::DescriptionBytes(description) + panel.str();
}

class TooltipModelTest : public test::InterfaceScreenFixture {
 protected:
  // The factor must be set before a test reads the description or loads the meshes, since both
  // apply it while they load.
  void SetUp() override {
    InterfaceScreenFixture::SetUp();
    game.LayoutFactor[2] = kScale;
  }
  void TearDown() override {
    // The panel works on the fixture's world data, so it is released before the base class tears
    // its part down.
    panel.Release();
    InterfaceScreenFixture::TearDown();
  }
  // The 0 in the entry names matches the index the panel is constructed with. Leaving out the
  // collision entry gives an archive from which the panel cannot load completely.
  void OpenPanelArchive(bool collision) {
    const std::string name = "_raw.full.Win32/_tooltip_0";
    std::vector<std::pair<std::string, std::string>> entries = {
        {name + ".obj.3dx", test::QuadModelBytes({{0, 0, 8, 6, "frame.png"}})}, {"frame.png", "not decoded"}};
    if (collision) entries.push_back({name + ".col.3dx", test::QuadModelBytes({{0, 0, 8, 6, ""}})});
    OpenArchive(entries);
  }

  CScreenLayeredTooltipSimple panel{&Data(), 0};
};

TEST_F(TooltipModelTest, BothMeshesAndTheDescriptionsPlacesTakeTheInterfaceScale) {
  OpenPanelArchive(true);
  ASSERT_EQ(panel.Create(), RESULT_OK);
  ASSERT_EQ(ReadBytes(&panel, PanelBytes()), RESULT_OK);
  EXPECT_EQ(panel.m_PanelWidth, 160.0f * kScale);
  const ScreenElement& element = panel.m_pElements[0];
  EXPECT_EQ(element.position.x, 10.0f * kScale);
  EXPECT_EQ(element.position.y, 20.0f * kScale);
  // Depth is not scaled: 3 stays 3 while x and y double.
  EXPECT_EQ(element.position.z, 3.0f);
  EXPECT_EQ(element.hitOffset.x, 1.0f * kScale);
  EXPECT_EQ(element.hintRadius, 4.0f * kScale);

  ASSERT_EQ(panel.LoadReleaseModel(), RESULT_OK);
  EXPECT_EQ(panel.m_Loaded, 1);
  for (C3DObject* mesh : {panel.m_pModel, panel.m_pCollision}) {
    ASSERT_EQ(mesh->GetGroupCount(), 1u);
    // The quad starts at (0, 0), so the largest x and y are its right and bottom edges. At a
    // factor of 2 the 8 x 6 quad must measure 16 x 12.
    float right = 0.0f, bottom = 0.0f;
    for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v) {
      C3DVector3 at;
      mesh->GetVertexPosition(&at, v);
      right = at.x > right ? at.x : right;
      bottom = at.y > bottom ? at.y : bottom;
      EXPECT_EQ(at.z, 0.0f);
    }
    EXPECT_EQ(right, 8.0f * kScale);
    EXPECT_EQ(bottom, 6.0f * kScale);
  }
  ASSERT_EQ(panel.UnloadReleaseModel(), RESULT_OK);
  EXPECT_EQ(panel.m_Loaded, 0);
  EXPECT_EQ(panel.m_pCollision->GetGroupCount(), 0u);

  // Without its collision mesh the panel loads nothing.
  OpenPanelArchive(false);
  // The model file is still in this archive, so a panel left half loaded would show as groups in
  // m_pModel.
  EXPECT_EQ(panel.LoadReleaseModel(), RESULT_FAILED);
  EXPECT_EQ(panel.m_Loaded, 0);
  EXPECT_EQ(panel.m_pModel->GetGroupCount(), 0u);
}

}  // namespace
