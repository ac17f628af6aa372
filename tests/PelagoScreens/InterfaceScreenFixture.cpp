/*
 * Prepares the world for tests of interface screens and passes bytes in and out of such a screen.
 * SetUp gives the two texture kinds different shifts, so a test can tell which one a load used.
 * OpenScreenArchive puts a noting lookup in front of the archive search, and ShiftAt reads its
 * notes back. The lookup is a plain function without a context argument, so notes and world
 * pointer live at file level and SetUp must set them before the first lookup.
 */
#include "InterfaceScreenFixture.h"

#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsStream_File.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "TarnelUtils/UtilsString.h"
#include "support/Text16.h"

namespace test {

namespace {

std::vector<std::pair<std::string, int>> shiftLookups;
const CWorldData* lookupWorld = nullptr;

// The note is taken before the search, so a name the archive does not hold is recorded too.
TResult ShiftNotingLookup(const char16_t* name, PackerEntry* entry) {
  shiftLookups.push_back({ToUtf8(name), lookupWorld->downscaleShift});
  return FindPackerEntry(name, entry);
}

}  // namespace

void InterfaceScreenFixture::SetUp() {
  ScreensFixture::SetUp();
  StringCopy(game.RawPrefix, kGamePathUnits, u"_raw.full.Win32/");
  for (float& factor : game.LayoutFactor) factor = 1.0f;
  game.TextureShift[0] = kSceneShift;
  game.TextureShift[1] = kInterfaceShift;
  Data().gameParameters = &store;
  shiftLookups.clear();
  lookupWorld = &Data();
}

void InterfaceScreenFixture::TearDown() {
  ScreensFixture::TearDown();
  Data().gameParameters = nullptr;
}

void InterfaceScreenFixture::OpenScreenArchive(const std::string& stem, const std::vector<Quad>& quads,
                                               const modelwrite::AnimationListContent* animations) {
  // Works on a copy because the texture name of each quad is overwritten.
  std::vector<Quad> textured = quads;
  for (Quad& quad : textured) quad.texture = "frame.png";
  const std::string name = "_raw.full.Win32/_" + stem + "_0";
  std::vector<std::pair<std::string, std::string>> entries = {{name + ".obj.3dx", QuadModelBytes(textured)},
                                                              {"frame.png", "not decoded"}};
  if (animations != nullptr) entries.push_back({name + ".ani.3dx", AnimationBytes(*animations)});
  OpenArchive(entries);
  Data().archiveLookup = ShiftNotingLookup;
}

int InterfaceScreenFixture::ShiftAt(const std::string& name) {
  // Searches from the newest note back, so a name looked up twice yields the shift of its last
  // lookup.
  for (auto it = shiftLookups.rbegin(); it != shiftLookups.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return -1;
}

TResult InterfaceScreenFixture::ReadBytes(CScreenBase* target, const std::string& bytes) {
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  stream.Open();
  const TResult result = target->ReadReleaseData(&stream);
  stream.Close();
  return result;
}

std::string InterfaceScreenFixture::SaveStateBytes(CScreenBase* target) {
  const std::string path = folder.File("block.sav");
  CUtilsStream_File stream(kStreamWrite, ToUtf16(path).c_str());
  EXPECT_EQ(stream.Open(), RESULT_OK);
  EXPECT_EQ(target->SaveState(&stream), RESULT_OK);
  // Closing comes before the file is read back, so that buffered bytes have reached it.
  stream.Close();
  return ReadFileBytes(path);
}

TResult InterfaceScreenFixture::LoadStateBytes(CScreenBase* target, const std::string& bytes) {
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  stream.Open();
  const TResult result = target->LoadState(&stream, 101);
  stream.Close();
  return result;
}

}  // namespace test
