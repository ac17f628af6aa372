/*
 * Tests the labels screen from its file bytes to its draw calls: reading and refusing label
 * records, the band at the foot of the screen, the slide and lift of portraits, and the scaling
 * matrix of each side. LabelsBytes appends label records to a description, and the fixture's Load
 * takes the screen through creating, reading and loading in that order. Drawing is observed
 * through a recording object, whose call log has to be emptied before a count means anything.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "InterfaceScreenFixture.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "support/RecordingObject.h"

namespace {

using test::Description;
using test::FileElement;
using test::FileEntry;

// One label in file order: 4 + 1 + 2 + 12 + 4 = 23 bytes, written without padding.
struct FileLabel {
  uint32_t element = 0;
  uint8_t bottom = 0;
  uint16_t slide = 0;
  float anchor[3] = {};
  uint32_t side = 0;
};

// The bounds are in the order left, top, right, bottom, and stand apart from the position: slides
// and lifts are measured from the position, the side matrices from the bounds.
FileElement Portrait(float x, float y, float left, float top, float right, float bottom) {
  FileElement element;
  element.position[0] = x;
  element.position[1] = y;
  element.bounds[0] = left, element.bounds[1] = top, element.bounds[2] = right, element.bounds[3] = bottom;
  return element;
}

// Three elements: 0 links to 2 in stage 0; 1 stands alone.
Description ThreeElements() {
  Description d;
  d.elements = {Portrait(100, 500, 0, 400, 200, 600), Portrait(900, 500, 800, 400, 1000, 600),
                Portrait(120, 520, 20, 420, 220, 620)};
  // Stage 0 has one entry per element, and the entry's values are the elements linked to it.
  d.stages = {std::vector<FileEntry>{{0, {2}}, {0, {}}, {0, {}}}};
  return d;
}

// The label count directly follows the description, so its offset is the size of the description's
// bytes; the hostile-value test relies on that.
std::string LabelsBytes(const Description& description, const std::vector<FileLabel>& labels) {
  test::ModelBytes bytes;
  bytes.Raw(test::DescriptionBytes(description)).U32(static_cast<uint32_t>(labels.size()));
  for (const FileLabel& label : labels) {
    bytes.U32(label.element).Raw(std::string(1, static_cast<char>(label.bottom))).U16(label.slide);
    bytes.F32(label.anchor[0]).F32(label.anchor[1]).F32(label.anchor[2]).U32(label.side);
  }
  return bytes.str();
}

// The captain: bottom, slide 300, anchor (140, -120), side 1; the librarian on the right.
std::vector<FileLabel> TwoSpeakers() {
  FileLabel captain;
  captain.bottom = 1;
  captain.slide = 300;
  captain.anchor[0] = 140, captain.anchor[1] = -120, captain.anchor[2] = 0.5f;
  captain.side = kLabelSideLeft;
  // Copied from the captain, so slide 300 and the anchor's y and z are shared; the lines below
  // change what differs.
  FileLabel librarian = captain;
  librarian.element = 1;
  librarian.bottom = 0;
  librarian.anchor[0] = -140;
  librarian.side = kLabelSideRight;
  return {captain, librarian};
}

// Owns the labels screen under test and the settings it reads. Load prepares a screen ready to
// draw, DrawnAt reports where one element of a label ended up, and the Expect helpers check the
// band's corners and the state without labels.
class LabelsTest : public test::InterfaceScreenFixture {
 protected:
  void TearDown() override {
    // The screen is released while the world is still up, since the base's TearDown follows.
    labels.Release();
    // Replaces the pointer to this class's settings with the base's own store, the one its SetUp
    // had installed.
    Data().gameParameters = &store;
    InterfaceScreenFixture::TearDown();
  }
  // The store reads the text in place: it is kept here.
  void UseSettings(const std::string& text) {
    settingsText = text;
    settings = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(settingsText.data()),
                                                  static_cast<int32_t>(settingsText.size()));
    Data().gameParameters = settings.get();
  }
  void ExpectNoLabels() {
    EXPECT_EQ(labels.m_pLabels, nullptr);
    EXPECT_EQ(labels.m_LabelCount, 0u);
    EXPECT_EQ(labels.Label(0), nullptr);
  }
  // The screen made, described and loaded, with a bottom line at 700 (a band 136 high).
  void Load(const std::vector<FileLabel>& speakers) {
    // The settings must be in place before the screen loads, because the band is derived from the
    // bottom line. At the default size the distance is 768 - 700 = 68.
    UseSettings("[MENU_DIALOG]\nNAV_CLOSE_BUTTON_POS_Y=700\n");
    // One quad for each of the three elements, since an element is drawn as the model group of the
    // same index.
    OpenScreenArchive("labels", {{0, 0, 10, 10, ""}, {0, 0, 10, 10, ""}, {0, 0, 10, 10, ""}});
    // A failed assertion leaves this helper but not the calling test, which then goes on with a
    // screen that is not loaded.
    ASSERT_EQ(labels.Create(), RESULT_OK);
    ASSERT_EQ(ReadBytes(&labels, LabelsBytes(ThreeElements(), speakers)), RESULT_OK);
    ASSERT_EQ(labels.LoadReleaseModel(), RESULT_OK);
    // Drops the calls recorded during loading, so that later counts are about drawing.
    test::TakeCalls();
  }
  // The band's quad spans top-left to bottom-right.
  void ExpectBandFrom(C3DVector3 topLeft, C3DVector3 bottomRight) {
    ASSERT_NE(labels.m_pBand, nullptr);
    // The vertices run top left, top right, bottom left, bottom right: row by row, not around the
    // outline.
    const C3DVector3 corners[] = {topLeft, {bottomRight.x, topLeft.y, 0}, {topLeft.x, bottomRight.y, 0}, bottomRight};
    // The vertex positions are read between Lock and Unlock.
    labels.m_pBand->Lock();
    for (uint32_t i = 0; i < 4; ++i) {
      C3DVector3 at;
      labels.m_pBand->GetVertexPosition(&at, i);
      EXPECT_EQ(at.x, corners[i].x) << i;
      EXPECT_EQ(at.y, corners[i].y) << i;
    }
    labels.m_pBand->Unlock(0);
  }
  // The cast is unchecked and relies on the test build creating recording objects as models.
  test::RecordingObject* Model() { return static_cast<test::RecordingObject*>(labels.m_pModel); }
  // The place element e of label i is drawn at with the fade; (NaN, NaN) when it is not drawn.
  C3DVector2 DrawnAt(int32_t label, uint32_t element, float fade) {
    // Empties the log first, so it afterwards holds this draw alone. Callers go on to inspect it.
    test::TakeCalls();
    labels.DrawLabelElement(label, element, fade);
    // Drawing the group twice also counts as a failure. NaN compares unequal to everything, so the
    // caller's position checks then fail.
    if (test::CountCalls("Object.RenderGroup(" + std::to_string(element) + ")") != 1) return {NAN, NAN};
    return {Model()->drawnMatrix.m[12], Model()->drawnMatrix.m[13]};
  }

  std::string settingsText;
  std::unique_ptr<CUtilsParameters> settings;
  CScreenLayeredLabels labels{&Data(), 0};
};

TEST_F(LabelsTest, LabelsComeFromTheirOffsetsWithTheAnchorScaledAndEveryShortDescriptionFails) {
  game.LayoutFactor[0] = 0.5f;
  game.LayoutFactor[1] = 2.0f;
  const std::string bytes = LabelsBytes(ThreeElements(), TwoSpeakers());
  ASSERT_EQ(ReadBytes(&labels, bytes), RESULT_OK);
  EXPECT_EQ(labels.m_TypeCode, kScreenTypeLabels);
  ASSERT_EQ(labels.m_LabelCount, 2u);
  const LabelRecord& captain = labels.m_pLabels[0];
  EXPECT_EQ(captain.element, 0u);
  EXPECT_EQ(captain.bottom, 1);
  EXPECT_EQ(captain.slide, 300);
  // X and y take their own factors, 140 * 0.5 = 70 and -120 * 2 = -240, while z stays as it is in
  // the file.
  EXPECT_EQ(captain.anchor.x, 70.0f);
  EXPECT_EQ(captain.anchor.y, -240.0f);
  EXPECT_EQ(captain.anchor.z, 0.5f);
  EXPECT_EQ(captain.side, kLabelSideLeft);
  EXPECT_EQ(labels.m_pLabels[1].element, 1u);
  EXPECT_EQ(labels.m_pLabels[1].side, kLabelSideRight);
  const ElementEntry* links = labels.GetStage(0)->entries;
  ASSERT_NE(links, nullptr);
  ASSERT_EQ(links[0].count, 1);
  EXPECT_EQ(links[0].values[0], 2u);
  // The same screen is read again after a success, so each short read must also drop the labels it
  // held before.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(ReadBytes(&labels, bytes.substr(0, length)), RESULT_FAILED);
    ExpectNoLabels();
  }
}

TEST_F(LabelsTest, HostileValuesFailLeavingNoLabels) {
  // Most cases change the description or labels before they are serialised. The two count cases
  // overwrite the count word afterwards, as the bytes could not hold that many labels. With three
  // elements, 3 is the first index out of range; 0xFFFFFFFF * 23 wraps in 32 bits to 23 below
  // 2^32.
  struct Case {
    const char* what;
    std::function<void(Description*, std::vector<FileLabel>*)> damage;
    uint32_t count;  // the label count word; 0: the labels' own
  } cases[] = {
      {"a label count past the bytes left", [](Description*, std::vector<FileLabel>*) {}, 0x7FFFFFFF},
      {"a label count whose 23 bytes each overflow 32 bits", [](Description*, std::vector<FileLabel>*) {}, 0xFFFFFFFF},
      {"a label naming no element", [](Description*, std::vector<FileLabel>* l) { (*l)[1].element = 3; }, 0},
      {"a side beyond 4", [](Description*, std::vector<FileLabel>* l) { (*l)[0].side = 5; }, 0},
      {"a stage-0 link naming no element",
       [](Description* d, std::vector<FileLabel>*) { (*d->stages[0])[1].values = {3}; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Description description = ThreeElements();
    std::vector<FileLabel> speakers = TwoSpeakers();
    c.damage(&description, &speakers);
    std::string bytes = LabelsBytes(description, speakers);
    if (c.count != 0) {
      // Measured on the damaged description, so the offset holds whatever the case did to it.
      const size_t at = test::DescriptionBytes(description).size();
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(c.count >> (8 * i));
    }
    EXPECT_EQ(ReadBytes(&labels, bytes), RESULT_FAILED);
    ExpectNoLabels();
  }
  // Side 4 is the last side there is.
  std::vector<FileLabel> speakers = TwoSpeakers();
  speakers[0].side = 4;
  EXPECT_EQ(ReadBytes(&labels, LabelsBytes(ThreeElements(), speakers)), RESULT_OK);
}

TEST_F(LabelsTest, TheBandRisesFromTheFootTwiceTheDistanceToTheBottomLine) {
  Load(TwoSpeakers());
  C3DObject* band = labels.m_pBand;
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->GetKindFlags(), 0x8010u);
  EXPECT_EQ(band->GetRenderFlags(), 0x421u);
  EXPECT_EQ(labels.m_BottomLine, 700.0f);
  // The distance of 68 doubled is 136, so the band's top is at 768 - 136 = 632 and the bottom line
  // at 700 runs through its middle.
  ExpectBandFrom({0, 632, 0}, {1024, 768, 0});
  // The anchor of a bottom label is raised by the band's half height.
  C3DVector3 anchor;
  ASSERT_TRUE(labels.GetLabelPosition(0, &anchor));
  EXPECT_EQ(anchor.x, 140.0f);
  EXPECT_EQ(anchor.y, -120.0f - 68.0f);
  ASSERT_TRUE(labels.GetLabelPosition(1, &anchor));
  EXPECT_EQ(anchor.y, -120.0f);
  // Negative indices are refused as well as those from the label count up.
  for (int32_t none : {-1, 2, 1000}) EXPECT_FALSE(labels.GetLabelPosition(none, &anchor)) << none;
  EXPECT_EQ(labels.Label(-1), nullptr);
  EXPECT_EQ(labels.Label(2), nullptr);
}

// On a screen half the game's default size the bottom line is scaled with it; the band is
// measured on the screen, not on the default size (where it would cover the whole screen).
TEST_F(LabelsTest, OnASmallScreenTheBandStaysAlongItsFoot) {
  Data().virtualWidth = 512;
  Data().virtualHeight = 384;
  game.LayoutFactor[0] = game.LayoutFactor[1] = game.LayoutFactor[2] = 0.5f;
  Load(TwoSpeakers());
  // The line is 700 * 0.5 = 350, leaving 384 - 350 = 34 below it. The band is 68 high and starts
  // at 316; the anchor is scaled to -60 and then raised by 34.
  EXPECT_EQ(labels.m_BottomLine, 350.0f);
  ExpectBandFrom({0, 316, 0}, {512, 384, 0});
  C3DVector3 anchor;
  ASSERT_TRUE(labels.GetLabelPosition(0, &anchor));
  EXPECT_EQ(anchor.y, -60.0f - 34.0f);
}

TEST_F(LabelsTest, OnlySidesOneAndThreeSlideAndABottomLabelIsDrawnAboveTheBand) {
  std::vector<FileLabel> speakers;
  // One label per side, in order, so the label index below is also the side.
  for (uint32_t side = 0; side < kLabelSideCount; ++side) {
    FileLabel label;
    label.element = 1;
    label.slide = 300;
    label.side = side;
    speakers.push_back(label);
  }
  speakers.push_back(TwoSpeakers()[0]);  // the captain, at the bottom
  Load(speakers);
  // The portrait rests at x 900 and the slide is 300 * (1 - fade). Side 1 comes from the left, at
  // fade 0.5 at 900 - 150 = 750; side 3 comes from the right, at fade 0.25 at 900 + 225 = 1125.
  // The other sides stay at 900.
  struct Case {
    int32_t label;
    float fade;
    float x;
  } cases[] = {{0, 0.0f, 900}, {1, 0.0f, 600}, {1, 0.5f, 750}, {1, 1.0f, 900}, {2, 0.0f, 900},
               {3, 0.0f, 1200}, {3, 0.25f, 1125}, {3, 1.0f, 900}, {4, 0.0f, 900}, {4, 1.0f, 900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "label " << c.label << " fade " << c.fade);
    const C3DVector2 at = DrawnAt(c.label, 1, c.fade);
    EXPECT_FLOAT_EQ(at.x, c.x);
    EXPECT_FLOAT_EQ(at.y, 500.0f);
    // Names are compared whole, so the RenderGroup call does not count as Render, which is the
    // band's draw.
    EXPECT_EQ(test::CountCalls("Object.Render"), 0u);
  }
  // The captain's portrait is lifted by the band's height and the band drawn after it.
  const C3DVector2 at = DrawnAt(5, 0, 1.0f);
  EXPECT_FLOAT_EQ(at.x, 100.0f);
  EXPECT_FLOAT_EQ(at.y, 500.0f - 136.0f);
  const std::vector<std::string> calls = test::TakeCalls();
  // The log's size stands for not found. If the group is absent the first comparison below fails,
  // and if the band is absent the second does.
  size_t group = calls.size(), band = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i] == "Object.RenderGroup(0)") group = i;
    if (calls[i] == "Object.Render") band = i;
  }
  EXPECT_LT(group, band);
  EXPECT_LT(band, calls.size());
}

TEST_F(LabelsTest, ALabelDrawsItsElementAndItsLinksWhateverTheirFlagsAndNoLabelDrawsNothing) {
  Load(TwoSpeakers());
  // These flags must not keep label 0 from drawing element 0 and its link, element 2. They are
  // checked again afterwards because drawing must leave the stored flags as they were.
  labels.m_pElements[0].flags = 0;
  labels.m_pElements[2].flags = kElementFadingOut;
  labels.DrawLabel(0, 1.0f);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(0)"), 1u);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(2)"), 1u);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(1)"), 0u);
  // The top byte of the colour is the alpha, full at fade 1.
  EXPECT_EQ(Model()->GetColor() >> 24, 255u);
  EXPECT_EQ(labels.m_pElements[0].flags, 0u);
  EXPECT_EQ(labels.m_pElements[2].flags, kElementFadingOut);
  test::TakeCalls();
  for (int32_t none : {-1, 2, 7}) labels.DrawLabel(none, 1.0f);
  EXPECT_TRUE(test::TakeCalls().empty());
  // The developer overlay draws the label's element again, as a wireframe.
  game.DeveloperMode = 1;
  game.DeveloperOverlay = 1;
  labels.DrawLabel(1, 1.0f);
  // Label 1 has no links and the log was emptied just before, so the two draws are the normal one
  // and the wireframe. The wireframe flag must be back at 0 afterwards.
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(1)"), 2u);
  EXPECT_EQ(Data().wireframeFlag, 0);
}

TEST_F(LabelsTest, EachSideKeepsItsAnchorCornerOnTheScreenAndItsFilesLoadAtTheInterfaceShift) {
  // Three different factors keep the roles apart: positions of corners scale by 0.5 and 0.75,
  // sizes by 0.6 on both axes.
  game.LayoutFactor[0] = 0.5f;
  game.LayoutFactor[1] = 0.75f;
  game.LayoutFactor[2] = 0.6f;
  std::vector<FileLabel> speakers = TwoSpeakers();
  speakers[0].bottom = 0;
  speakers.push_back(speakers[1]);
  // Gives side 2 an element of its own, so each of the three side matrices comes from the bounds
  // of a different element.
  speakers[2].element = 2;
  speakers[2].side = 2;
  Load(speakers);
  EXPECT_EQ(ShiftAt("_raw.full.Win32/_labels_0.obj.3dx"), test::kInterfaceShift);
  EXPECT_EQ(ShiftAt("frame.png"), test::kInterfaceShift);
  // The archive has no animation file; the name is still noted, because the lookup records it
  // before searching.
  EXPECT_EQ(ShiftAt("_raw.full.Win32/_labels_0.ani.3dx"), test::kInterfaceShift);
  EXPECT_EQ(Data().downscaleShift, 0);
  // The corner is left and bottom for side 1, right and top for side 2, right and bottom for side
  // 3.
  struct Case {
    uint32_t side;
    float cornerX, cornerY;
  } cases[] = {{1, 0, 600}, {2, 220, 420}, {3, 1000, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    C3DVector3 corner, beside;
    Data().math->TransformPointXYZ(&corner, c.cornerX, c.cornerY, 0, &labels.m_SideMatrix[c.side]);
    Data().math->TransformPointXYZ(&beside, c.cornerX + 10, c.cornerY + 10, 0, &labels.m_SideMatrix[c.side]);
    // For side 2 the corner x goes to 220 * 0.5 = 110. Scaling alone would give 220 * 0.6 = 132,
    // so the matrix must also shift by -22. Ten units further on, the result is 6 further.
    EXPECT_FLOAT_EQ(corner.x, c.cornerX * 0.5f);
    EXPECT_FLOAT_EQ(corner.y, c.cornerY * 0.75f);
    EXPECT_FLOAT_EQ(beside.x - corner.x, 6.0f);
    EXPECT_FLOAT_EQ(beside.y - corner.y, 6.0f);
  }
  // A failed load leaves nothing loaded and the shift at 0.
  OpenScreenArchive("other", {{0, 0, 10, 10, ""}});
  // The new archive holds files of another stem, so the labels' model is not found when loading
  // again. The earlier load is undone first, so what is checked below comes from the failed one.
  labels.UnloadReleaseModel();
  EXPECT_EQ(labels.LoadReleaseModel(), RESULT_FAILED);
  EXPECT_EQ(labels.m_Loaded, 0);
  EXPECT_EQ(labels.m_pModel->GetGroupCount(), 0u);
  EXPECT_EQ(Data().downscaleShift, 0);
}

}  // namespace
