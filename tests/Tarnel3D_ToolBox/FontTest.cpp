/*
 * Checks the font with a single glyph table, from measuring to drawing, on a small table whose
 * widths are easy to add up. The fixture creates a font with room for 1024 characters, loads the
 * table and empties the call log. Results are then read from three places: returned sizes and
 * positions, the vertices and groups of the font's mesh, and the log of render calls. The mesh
 * keeps only the last batch drawn, so vertex checks belong right after the draw they are about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontFixture.h"
#include "Font/Font.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsParameters_Static.h"
#include "support/RecordingScript.h"

namespace {

using test::Bytes;
using test::Size;

// Widths at x scale 1 (reference size 10 on a page 1000 wide): A 2, B 3, space 1, W 5.
const std::string kTable = test::GlyphFile({{'A', {0.0f, 0.0f, 0.02f, 0.5f}},
                                            {'B', {0.1f, 0.0f, 0.13f, 0.5f}},
                                            {' ', {0.2f, 0.0f, 0.21f, 0.5f}},
                                            {'W', {0.3f, 0.5f, 0.35f, 1.0f}}},
                                           10, 1000.0f, 100.0f);

class FontTest : public test::FontWorldTest {
 protected:
  void SetUp() override {
    FontWorldTest::SetUp();
    ASSERT_EQ(font.Create(kFontScreenObject, 1024), RESULT_OK);
    ASSERT_EQ(font.MakeGlyphTableFromAddress(Bytes(kTable), Size(kTable)), RESULT_OK);
    test::TakeCalls();
  }
  void TearDown() override {
    font.Release();
    FontWorldTest::TearDown();
  }
  C3DVector3 Vertex(uint32_t index) {
    C3DVector3 out;
    font.GetObject()->GetVertexPosition(&out, index);
    return out;
  }
  uint32_t GroupVertices(uint32_t group) {
    uint32_t base, count, first, indices, primitives;
    int32_t kind, cull, id;
    font.GetObject()->GetGroupFields(group, &base, &count, &first, &indices, &primitives, &kind, &cull, &id);
    return count;
  }
  std::u16string Wrap(const std::u16string& text, uint16_t width, uint32_t capacity = 256, bool keep = false) {
    // Filled with a marker, so that the check below sees a terminator the font wrote and not a
    // leftover zero.
    std::vector<char16_t> out(capacity + 1, u'#');
    const uint32_t written = font.WrapText(1.0f, 10.0f, text.c_str(), out.data(), capacity, width, u' ', u"A",
                                           u"B", keep);
    EXPECT_EQ(out[written], 0);
    return std::u16string(out.data(), written);
  }

  CTarnelFont font{Data()};
};

TEST_F(FontTest, MeasuresLinesAndSkipsCodesWithoutGlyphs) {
  struct Case {
    std::u16string text;
    float sx, width, height;
  } cases[] = {
      {u"", 1.0f, 0.0f, 10.0f},        {u"AB", 1.0f, 5.0f, 10.0f},     {u"A\nBW", 1.0f, 8.0f, 20.0f},
      {u"A\rC\u012CA", 1.0f, 4.0f, 10.0f}, {u"AB", -2.0f, -10.0f, 10.0f}, {u"W\n\n", 1.0f, 5.0f, 30.0f},
  };
  // Characters without a glyph add no width, whether inside the table's range like C or beyond it
  // like 0x012C. Each line break adds a height of 10, also at the end: W and two breaks give 30. A
  // negative x scale turns the width negative, while the height stays positive for the -10 passed
  // here.
  for (const Case& c : cases) {
    const C3DVector3 size = font.MeasureText(c.text.c_str(), c.sx, -10.0f);
    EXPECT_NEAR(size.x, c.width, 1e-4) << test::ToUtf8(c.text);
    EXPECT_FLOAT_EQ(size.y, c.height);
  }
}

TEST_F(FontTest, QuadsSkipLineBreaksAndGlyphlessCodes) {
  const C3DVector3 end = font.DrawText(u"AB\nC\r\u012CW", 100.5f, 100.5f, 50.0f, 0.0f, 0, 0xFFFFFFFF, 1.0f, 10.0f,
                                       nullptr, nullptr, 0);
  EXPECT_EQ(GroupVertices(0), 18u);  // A, B, W
  // A takes vertices 0 to 5, B 6 to 11 and W 12 to 17; in each quad the first is the upper left
  // corner and the last the lower right.
  EXPECT_FLOAT_EQ(Vertex(0).x, 100.5f);
  EXPECT_FLOAT_EQ(Vertex(5).x, 102.5f);
  EXPECT_FLOAT_EQ(Vertex(5).y, 60.0f);
  EXPECT_FLOAT_EQ(Vertex(6).x, 102.5f);
  // W starts the second line at the line start.
  EXPECT_FLOAT_EQ(Vertex(12).x, 100.5f);
  EXPECT_FLOAT_EQ(Vertex(12).y, 60.0f);
  // The end is the right side of W, 100.5 + 5, and the bottom of the second line, 50 + 2 * 10.
  EXPECT_FLOAT_EQ(end.x, 105.5f);
  EXPECT_FLOAT_EQ(end.y, 70.0f);
  EXPECT_EQ(font.GetCursor(), nullptr);
  C3DVector2 uv;
  font.GetObject()->GetVertexUV(&uv, 17);
  EXPECT_FLOAT_EQ(uv.x, 0.35f);
  EXPECT_FLOAT_EQ(uv.y, 1.0f);
}

TEST_F(FontTest, RotatedLayoutAndMarginsMoveTheCorners) {
  // Two margins per code, here 1 sideways and 4 up and down for A. Upright, the quad of 2 by 10 at
  // (10, 20) grows to x 9 to 13 and y 16 to 34.
  std::vector<float> table(2 * 128, 0.0f);
  table[2 * 'A'] = 1.0f;
  table[2 * 'A' + 1] = 4.0f;
  font.DrawText(u"A", 10.0f, 10.0f, 20.0f, 0.0f, kTextMargins, 0xFFFFFFFF, 1.0f, 10.0f, nullptr, table.data(),
                2 * sizeof(float));
  EXPECT_FLOAT_EQ(Vertex(0).x, 9.0f);
  EXPECT_FLOAT_EQ(Vertex(0).y, 16.0f);
  EXPECT_FLOAT_EQ(Vertex(5).x, 13.0f);
  EXPECT_FLOAT_EQ(Vertex(5).y, 34.0f);
  // Turned: layout (x, y) lands on (y, 768 - x); mx still widens the screen x extent.
  font.DrawText(u"A", 10.0f, 10.0f, 20.0f, 0.0f, kTextMargins | kTextRotated, 0xFFFFFFFF, 1.0f, 10.0f, nullptr,
                table.data(), 2 * sizeof(float));
  // Screen x comes from layout y, 20 - 1 and 30 + 1; screen y runs from 768 - 10 + 4 to 768 - 12 -
  // 4.
  EXPECT_FLOAT_EQ(Vertex(0).x, 19.0f);
  EXPECT_FLOAT_EQ(Vertex(0).y, 768.0f - 6.0f);
  EXPECT_FLOAT_EQ(Vertex(5).x, 31.0f);
  EXPECT_FLOAT_EQ(Vertex(5).y, 768.0f - 16.0f);
}

TEST_F(FontTest, LongTextsDrawInBatchesThatContinueTheLine) {
  const std::u16string text(2500, u'A');
  const C3DVector3 end = font.PrintText(text.c_str(), 0.0f, 40.0f, 0.0f, 0, 0xFF00FF00, 1.0f, 10.0f, nullptr,
                                        nullptr, 0);
  // With room for 1024 characters, 2500 take batches of 1024, 1024 and 452; GroupVertices then
  // counts the last one. The line runs on across them: 2500 * 2 = 5000, from a start that
  // PrintText moves by half a unit.
  EXPECT_EQ(test::CountCalls("Object.Render"), 3u);
  EXPECT_FLOAT_EQ(end.x, 0.5f + 5000.0f);
  EXPECT_FLOAT_EQ(end.y, 50.0f);
  EXPECT_EQ(GroupVertices(0), 6u * (2500 - 2048));
  EXPECT_EQ(font.GetObject()->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(font.GetCursor(), nullptr);
}

TEST_F(FontTest, ShadowDrawsTwiceAndMarginsWithATransformDrawNothing) {
  const float angle = 0.5f;
  font.PrintText(u"AB", 10.0f, 10.0f, 0.0f, kTextShadow, 0x80FFFFFF, 1.0f, 10.0f, nullptr, nullptr, 0);
  EXPECT_EQ(test::CountCalls("Object.Render"), 2u);
  test::TakeCalls();
  // Margins together with either transform are refused: the position comes back unchanged and the
  // mesh is not even locked.
  for (uint32_t transform : {kTextRotateZ, kTextMatrix}) {
    const C3DVector3 end = font.PrintText(u"AB", 10.0f, 20.0f, 0.0f, kTextMargins | transform, 0xFFFFFFFF, 1.0f,
                                          10.0f, nullptr, &angle, 8);
    EXPECT_FLOAT_EQ(end.x, 10.0f);
    EXPECT_FLOAT_EQ(end.y, 20.0f);
  }
  EXPECT_EQ(test::CountCalls("Object.Render"), 0u);
  EXPECT_EQ(test::CountCalls("Object.Lock"), 0u);
}

TEST_F(FontTest, AlignsOnThePositionOrTheScreen) {
  const C3DVector3 size = {100.0f, 20.0f, 0.0f};
  struct Case {
    uint32_t flags;
    float x, y;
  } cases[] = {
      {0, 10.0f, 10.0f},
      {kTextCentreX | kTextCentreY, -40.0f, 0.0f},
      {kTextCentreScreenX | kTextCentreScreenY, 10.0f + 462.0f, 10.0f + 374.0f},
      {kTextCentreScreenX | kTextRotated, 10.0f + 334.0f, 10.0f},
      {kTextAlignFarEdge, 10.0f + 924.0f, 10.0f},
      {kTextCentreX | kTextCentreScreenX, -40.0f, 10.0f},
  };
  // Centring on the position takes off half the size. Centring on the screen adds (1024 - 100) / 2
  // = 462 and (768 - 20) / 2 = 374 to the position; rotated text runs along the 768 side, hence
  // (768 - 100) / 2 = 334. Where both kinds of x centring are set, the one on the position wins.
  for (const Case& c : cases) {
    const C3DVector3 at = font.AlignText(10.0f, 10.0f, 3.0f, c.flags, size);
    EXPECT_FLOAT_EQ(at.x, c.x) << c.flags;
    EXPECT_FLOAT_EQ(at.y, c.y) << c.flags;
    EXPECT_FLOAT_EQ(at.z, 3.0f);
  }
}

TEST_F(FontTest, HitTestIsStrictAndFollowsTheRotation) {
  const C3DVector3 size = {100.0f, 20.0f, 0.0f};
  struct Case {
    uint32_t flags;
    float px, py;
    bool hit;
  } cases[] = {
      {0, 10.0f, 15.0f, false},  {0, 10.5f, 15.0f, true},         {0, 50.0f, 31.0f, false},
      {kTextTallHitBox, 50.0f, 31.0f, true}, {kTextTallHitBox, 50.0f, -4.9f, true},
      {kTextRotated, 15.0f, 768.0f - 50.0f, true}, {kTextRotated, 50.0f, 15.0f, false},
  };
  // Edges do not count: x 10 misses and 10.5 hits. The tall box reaches above and below the text's
  // own 10 to 30. Under rotation the point (15, 718) becomes layout (50, 15), inside the box,
  // while (50, 15) becomes (753, 50), outside. The text is empty, so the size passed in decides.
  for (const Case& c : cases) {
    C3DVector3 position = {10.0f, 10.0f, 0.0f};
    const C3DVector2 point = {c.px, c.py};
    EXPECT_EQ(font.HitTestText(u"", size, c.flags, &position, &point, 768.0f), c.hit) << c.px << "," << c.py;
    EXPECT_FLOAT_EQ(position.z, c.hit ? 1.0f : 0.0f);
  }
}

TEST_F(FontTest, WrapsAtBreaksHonoursTheSetsAndTheCapacity) {
  struct Case {
    std::u16string text;
    uint16_t width;
    uint32_t capacity;
    bool keep;
    std::u16string wrapped;
  } cases[] = {
      {u"WW WW", 21, 256, false, u"WW WW"},
      {u"WW WW", 20, 256, false, u"WW\nWW"},
      {u"WWW", 11, 256, false, u"WW\nW"},
      {u"WW ", 20, 256, false, u"WW"},
      {u"WW ", 20, 256, true, u"WW "},
      {u"WWW", 2, 256, false, u"W\nW\nW"},
      {u"W\nWW WW", 11, 256, false, u"W\nWW\nWW"},
      // No break after A nor before B: the space between them is no candidate.
      {u"WA WWWW", 15, 256, false, u"WA W\nWWW"},
      {u"WW BW", 12, 256, false, u"WW \nBW"},
      {u"WW AW", 12, 256, false, u"WW\nAW"},
      {u"WWWWWW", 100, 4, false, u"WWW"},
      {u"WWW", 2, 3, false, u"W\n"},
  };
  // W is 5 wide and a space 1, so WW WW needs 21. A space chosen as break is replaced by the line
  // feed, while a break inside a word loses nothing. A width below one glyph still places one per
  // line. The capacity counts the terminator and the inserted breaks: 3 leaves W and its line
  // feed.
  for (const Case& c : cases) {
    EXPECT_EQ(Wrap(c.text, c.width, c.capacity, c.keep), c.wrapped) << test::ToUtf8(c.text) << " " << c.width;
  }
}

TEST_F(FontTest, JustifiesOnTheWidestLine) {
  struct Case {
    std::u16string text;
    char16_t fill;
    int32_t lines;
    std::u16string padded;
  } cases[] = {
      {u"WWWW|A|", u' ', 2, u"WWWW|" + std::u16string(9, u' ') + u"A"},
      {u"A||WW", u' ', 3, u"    A|     |WW"},
      {u"WWWW|A", u'A', 2, u"WWWW|AAAAA"},
      // A fill character without a glyph pads nothing.
      {u"WWWW|A", u'Z', 2, u"WWWW|A"},
  };
  // Shorter lines are centred by padding in front with half the missing width: 20 - 2 = 18 gives
  // nine spaces, or four fill characters of width 2, as only whole ones go in. A separator at the
  // very end is dropped and opens no further line, but an empty line in the middle counts and is
  // padded.
  for (const Case& c : cases) {
    std::vector<char16_t> buffer(kJustifyUnits + 1, 0);
    std::copy(c.text.begin(), c.text.end(), buffer.begin());
    EXPECT_EQ(font.JustifyText(buffer.data(), 1.0f, 10.0f, c.fill, u'|'), c.lines) << test::ToUtf8(c.text);
    EXPECT_EQ(std::u16string(buffer.data()), c.padded);
  }
  std::vector<char16_t> tooLong(kJustifyUnits + 2, u'A');
  tooLong.back() = 0;
  EXPECT_EQ(font.JustifyText(tooLong.data(), 1.0f, 10.0f, u' ', u'|'), -1);
  // A padded text that would pass the buffer is refused and left as it was.
  std::vector<char16_t> wide(kJustifyUnits + 1, 0);
  for (int i = 0; i < 2000; ++i) wide[i] = u'W';
  wide[2000] = u'|';
  wide[2001] = u'A';
  // The W line is 10000 wide, so A would need 4999 spaces in front.
  EXPECT_EQ(font.JustifyText(wide.data(), 1.0f, 10.0f, u' ', u'|'), -1);
  EXPECT_EQ(wide[2001], u'A');
}

TEST_F(FontTest, GlyphTablesNeedVersionTwoAndTheWholeFile) {
  const GlyphRect before = font.GetGlyphTable()['A'];
  const std::string version1 = test::GlyphFile({{'A', {0.5f, 0.5f, 0.6f, 0.6f}}}, 10, 1000.0f, 100.0f, 1);
  EXPECT_EQ(font.MakeGlyphTableFromAddress(Bytes(version1), Size(version1)), RESULT_FAILED);
  // 4096 bytes end short of the 4110 that the file has. The check after it shows that a refused
  // table leaves the loaded one in place.
  EXPECT_EQ(font.MakeGlyphTableFromAddress(Bytes(kTable), 4096), RESULT_FAILED);
  EXPECT_FLOAT_EQ(font.GetGlyphTable()['A'].u1, before.u1);
  const std::string other = test::GlyphFile({{'A', {0.5f, 0.5f, 0.6f, 0.6f}}, {287, {0.1f, 0.1f, 0.2f, 0.2f}}},
                                            30, 1024.0f, 256.0f);
  ASSERT_EQ(font.MakeGlyphTableFromAddress(Bytes(other), Size(other)), RESULT_OK);
  EXPECT_FLOAT_EQ(font.GetGlyphTable()['A'].u0, 0.5f);
  // Loading replaces the whole table; B, absent from the new file, becomes empty.
  EXPECT_FLOAT_EQ(font.GetGlyphTable()['B'].u1, 0.0f);
  EXPECT_EQ(font.GetFontInfo()->referenceSize, 30);
  EXPECT_FLOAT_EQ(font.GetFontInfo()->pageHeight, 256.0f);
}

TEST_F(FontTest, GridCellsComeFromTheFontSection) {
  struct Case {
    std::string section;
    TResult result;
    GlyphRect a;
  } cases[] = {
      {"NB_COL=16\nNB_ROW=16\nMAJ_A=3.2\n", RESULT_OK, {0.125f, 0.0625f, 0.1875f, 0.125f}},
      {"NB_COL=10\nNB_ROW=16\nMAJ_A=1.1\n", RESULT_OK, {0.0f, 0.0f, 0.04f, 0.0625f}},
      {"NB_COL=0\nMAJ_A=3.2\n", RESULT_FAILED, {}},
      {"NB_ROW=257\nMAJ_A=3.2\n", RESULT_FAILED, {}},
  };
  // MAJ_A=3.2 is column 3, row 2, counted from 1: u from 2 / 16 to 3 / 16 and v from 1 / 16 to 2 /
  // 16. With ten columns a cell is 0.04 wide and not a tenth. Counts of 0 and 257 are refused and
  // leave the glyph empty.
  for (const Case& c : cases) {
    const std::string text = "[FONT]\n" + c.section + "%=2.2\n";
    CUtilsParameters_Static store(text.data(), static_cast<int32_t>(text.size()), kBuildScrambleKey);
    CTarnelFont grid(Data());
    ASSERT_EQ(grid.Create(kFontScreenObject, 16), RESULT_OK);
    const uint8_t page[4] = {1, 2, 3, 4};
    EXPECT_EQ(grid.MakeTextureFromAddress(&store, u"grid.png", page, sizeof(page)), c.result) << c.section;
    const GlyphRect& a = grid.GetGlyphTable()['A'];
    EXPECT_FLOAT_EQ(a.u0, c.a.u0);
    EXPECT_FLOAT_EQ(a.v0, c.a.v0);
    EXPECT_FLOAT_EQ(a.u1, c.a.u1);
    EXPECT_FLOAT_EQ(a.v1, c.a.v1);
    // Code 37 has no key; 137 reads POURCENT, which is missing, so takes the default cell.
    EXPECT_TRUE(IsEmptyGlyph(grid.GetGlyphTable()['%']));
    grid.Release();
  }
}

TEST_F(FontTest, CreateNeedsAMeshKind) {
  CTarnelFont bare(Data());
  EXPECT_EQ(bare.Create(0, 16), RESULT_UNKNOWN_KIND);
  EXPECT_EQ(Data()->lastResult, RESULT_UNKNOWN_KIND);
  CTarnelFont copy(Data());
  ASSERT_EQ(copy.CreateFrom(&font, 64), RESULT_OK);
  // The copy takes over the glyph table but has its own capacity, 64 against the source's 1024.
  EXPECT_FLOAT_EQ(copy.GetGlyphTable()['W'].u1, 0.35f);
  EXPECT_EQ(copy.GetMaxChars(), 64u);
  copy.Release();
}

}  // namespace
