/*
 * Checks the two blocks a layered screen saves: the flags and fade of its elements, and the
 * snapshot of their flags. The helpers pass a block through a file in the temporary folder, so
 * tests can compare the exact bytes or feed in bytes of their own. A test saves, changes the
 * screen, loads and compares. The two loads treat damage differently: the state load leaves the
 * screen as it was, while the snapshot load drops the snapshot.
 */
#include <limits>
#include <string>

#include "ScreensFixture.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "support/Text16.h"

namespace {

class StateTest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    test::FileElement shown;
    // Together these flags are the 3 expected in the saved bytes; the second element starts with
    // 0.
    shown.flags = kElementVisible | kElementActive;
    const std::vector<test::Quad> quads = {{0, 0, 1, 1, ""}, {0, 0, 1, 1, ""}};
    LoadElements({shown, test::FileElement{}}, quads, quads);
  }

  // The bytes a save operation writes.
  template <typename Save>
  std::string Saved(Save save) {
    const std::string path = folder.File("block.sav");
    CUtilsStream_File stream(kStreamWrite, test::ToUtf16(path).c_str());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(save(&stream), RESULT_OK);
    // Closed before the file is read back, so that what was written has reached it.
    stream.Close();
    return test::ReadFileBytes(path);
  }
  template <typename Load>
  TResult Loaded(const std::string& bytes, Load load) {
    const std::string path = folder.File("block.sav");
    test::WriteFileBytes(path, bytes);
    CUtilsStream_File stream(kStreamRead, test::ToUtf16(path).c_str());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    // The load's result is handed back unchecked because many tests expect it to fail. Opening
    // must succeed even for an empty file, so the failure comes from the load itself.
    const TResult result = load(&stream);
    stream.Close();
    return result;
  }
  std::string SaveState() {
    return Saved([this](CUtilsStream* s) { return screen.SaveState(s); });
  }
  TResult LoadState(const std::string& bytes) {
    return Loaded(bytes, [this](CUtilsStream* s) { return screen.LoadState(s, 101); });
  }
  std::string SaveCurrent() {
    return Saved([this](CUtilsStream* s) { return screen.SaveCurrentState(s); });
  }
  TResult LoadCurrent(const std::string& bytes) {
    return Loaded(bytes, [this](CUtilsStream* s) { return screen.LoadCurrentState(s, 101); });
  }
};

TEST_F(StateTest, FlagsAndFadesRoundTripAndDamagedBlocksChangeNothing) {
  screen.m_pElements[1].flags = kElementFadingIn;
  screen.m_pElements[1].fade = 0.75f;
  const std::string saved = SaveState();
  // The block is the element count, then flags and fade for each element: 4 + 2 * 8 = 20 bytes
  // here.
  EXPECT_EQ(saved, test::ModelBytes().U32(2).U32(3).F32(0.0f).U32(kElementFadingIn).F32(0.75f).str());
  screen.m_pElements[0].flags = 0;
  screen.m_pElements[1].fade = 0.0f;
  ASSERT_EQ(LoadState(saved), RESULT_OK);
  EXPECT_EQ(screen.m_pElements[0].flags, 3u);
  EXPECT_EQ(screen.m_pElements[1].fade, 0.75f);

  // A fade must lie between 0 and 1. NaN needs a case of its own because it compares false with
  // both limits, so a test for "below 0 or above 1" would let it pass.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Two of the blocks are bad only in the second element's fade, after valid flags of 0 for the
  // first. The first element still having 3 shows that nothing is applied until the whole block
  // has been accepted.
  const std::string damaged[] = {
      test::ModelBytes().U32(3).U32(0).F32(0).U32(0).F32(0).U32(0).F32(0).str(),  // another element count
      test::ModelBytes().U32(2).U32(0).F32(0).U32(0).F32(nan).str(),
      test::ModelBytes().U32(2).U32(0).F32(1.5f).U32(0).F32(0).str(),
      test::ModelBytes().U32(2).U32(0).F32(0).U32(0).F32(-0.25f).str(),
      saved.substr(0, saved.size() - 1),
      "",
  };
  for (const std::string& bytes : damaged) {
    EXPECT_EQ(LoadState(bytes), RESULT_FAILED) << bytes.size();
    EXPECT_EQ(screen.m_pElements[0].flags, 3u);
    EXPECT_EQ(screen.m_pElements[0].fade, 0.0f);
    EXPECT_EQ(screen.m_pElements[1].fade, 0.75f);
  }
}

TEST_F(StateTest, TheSnapshotRoundTripsAsOneWordPerElementOrNone) {
  // Never taken: four zero bytes, read back as no snapshot.
  EXPECT_EQ(SaveCurrent(), std::string(4, '\0'));
  // A snapshot is taken first, so the null pointer below shows that loading a zero count removes
  // an existing one.
  ASSERT_EQ(screen.SnapshotElementFlags(), RESULT_OK);
  ASSERT_EQ(LoadCurrent(std::string(4, '\0')), RESULT_OK);
  EXPECT_EQ(screen.m_pFlagsSnapshot, nullptr);

  ASSERT_EQ(screen.SnapshotElementFlags(), RESULT_OK);
  const std::string saved = SaveCurrent();
  // The count and one word per element, without fades: 12 bytes for two elements.
  EXPECT_EQ(saved, test::ModelBytes().U32(2).U32(3).U32(0).str());
  screen.m_pFlagsSnapshot[0] = 0;
  ASSERT_EQ(LoadCurrent(saved), RESULT_OK);
  ASSERT_NE(screen.m_pFlagsSnapshot, nullptr);
  EXPECT_EQ(screen.m_pFlagsSnapshot[0], 3u);
  EXPECT_EQ(screen.m_pFlagsSnapshot[1], 0u);

  // Without draw groups there is nothing to write.
  screen.m_pModel->Release();
  // The snapshot loaded above is still held, so the zero count comes from the empty model mesh.
  EXPECT_EQ(SaveCurrent(), std::string(4, '\0'));

  // A count other than the element count, or words missing, leaves no snapshot at all.
  for (const std::string& bytes : {test::ModelBytes().U32(1).U32(3).str(),
                                   test::ModelBytes().U32(3).U32(3).U32(0).U32(0).str(),
                                   test::ModelBytes().U32(0xFFFFFFFF).str(), saved.substr(0, 10), std::string()}) {
    // A new snapshot is needed each time because the failed load before it removed the last one.
    // The 10-byte block breaks off inside the second element's word, and the count 0xFFFFFFFF has
    // no words behind it.
    ASSERT_EQ(screen.SnapshotElementFlags(), RESULT_OK);
    EXPECT_EQ(LoadCurrent(bytes), RESULT_FAILED) << bytes.size();
    EXPECT_EQ(screen.m_pFlagsSnapshot, nullptr);
  }
}

}  // namespace
