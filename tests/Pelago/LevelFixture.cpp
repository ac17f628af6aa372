/*
 * Builds level descriptions and square models as bytes in memory and installs test levels and
 * panels in the fixture's world, so that loading can be tested without files. A FileLevel is
 * serialised field by field, a stream is opened over the bytes and the level reads them through
 * ReadReleaseData. The order and width of the writes must therefore match what that reader takes.
 * Levels and panels go into the world's own arrays, which grow on demand and whose entries are
 * released before the base fixture is torn down.
 */
#include "LevelFixture.h"

#include "Tarnel3D/RawModelData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "modelwrite/ModelWriter.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/ModelBytes.h"

namespace test {

namespace {

// Each list: its count byte, then the targets of the width of its action.
void Lists(ModelBytes& bytes, const std::vector<uint32_t>* lists, const size_t* widths, size_t count) {
  // Widths are in bytes and go by the list's position. Two targets of width 2 take 1 + 2 * 2 = 5
  // bytes, an empty list just its zero count. The count is cut to one byte, so a list must stay
  // within 255 targets.
  for (size_t i = 0; i < count; ++i) {
    U8(bytes, static_cast<uint8_t>(lists[i].size()));
    for (uint32_t target : lists[i]) {
      if (widths[i] == 1) U8(bytes, static_cast<uint8_t>(target));
      if (widths[i] == 2) bytes.U16(static_cast<uint16_t>(target));
      if (widths[i] == 4) bytes.U32(target);
    }
  }
}

// Makes index a valid slot and keeps the existing pointers. With a count of 1 and an index of 3,
// slots 1 to 3 become null and the count 4; TearDown relies on those nulls to skip the gaps.
template <typename T>
void Grow(T*** array, uint32_t* count, uint32_t index) {
  if (index < *count) return;
  *array = static_cast<T**>(MemoryRealloc(*array, (index + 1) * sizeof(T*), __FILE__, __LINE__));
  for (uint32_t i = *count; i <= index; ++i) (*array)[i] = nullptr;
  *count = index + 1;
}

}  // namespace

// Each group is a 40 by 40 square around the origin, made of two triangles that share the diagonal
// from vertex 0 to 2. The groups all lie on the same spot.
std::string SquaresModel(size_t count) {
  modelwrite::ModelContent model;
  model.flags = kModelPositions | kModelDiffuse | kModelTexCoords | kModelTextureNames;
  for (size_t i = 0; i < count; ++i) {
    modelwrite::GroupContent group;
    group.vertices = {{-20, -20, 0, 0xFFFFFFFF, 0, 0}, {20, -20, 0, 0xFFFFFFFF, 1, 0},
                      {20, 20, 0, 0xFFFFFFFF, 1, 1}, {-20, 20, 0, 0xFFFFFFFF, 0, 1}};
    group.indices = {0, 1, 2, 0, 2, 3};
    model.groups.push_back(group);
  }
  std::string bytes, error;
  EXPECT_TRUE(modelwrite::ModelBytes(model, &bytes, &error)) << error;
  return bytes;
}

// Returns the same buffer, so calls can be nested or chained. The string is built from a length
// and a character, which keeps a zero byte.
ModelBytes& U8(ModelBytes& bytes, uint8_t value) { return bytes.Raw(std::string(1, static_cast<char>(value))); }

void Message(ModelBytes& bytes, const FileMessage& message) {
  bytes.I32(message.text);
  U8(bytes, message.repeat).I32(message.spare);
  U8(bytes, message.shown);
}

std::string LevelDescription(const FileLevel& level, size_t* levelPartAt) {
  ModelBytes bytes;
  U8(bytes, 1).F32(level.reference[0]).F32(level.reference[1]).U32(static_cast<uint32_t>(level.stages.size()));
  bytes.U32(static_cast<uint32_t>(level.elements.size()));
  for (const FileLevelElement& e : level.elements) {
    U8(bytes, 0).U32(e.key).U32(e.flags).U32(e.itemId).F32(e.x).F32(e.y).F32(0).F32(e.x).F32(e.y).F32(0);
    U8(bytes, 0).F32(e.radius).U16(0).F32(e.parallax[0]).F32(e.parallax[1]);
    bytes.Zeros(3).F32(e.x).F32(e.y).F32(e.x).F32(e.y);
  }
  // Stages beyond stageEntries, or with an empty entry, get a 0 and nothing more. A present one
  // must hold an entry for each element, as it is indexed by the element count.
  for (size_t i = 0; i < level.stages.size(); ++i) {
    const bool present = i < level.stageEntries.size() && !level.stageEntries[i].empty();
    bytes.U32(present ? 1 : 0);
    for (size_t e = 0; present && e < level.elements.size(); ++e) {
      const auto& [flag, values] = level.stageEntries[i][e];
      U8(bytes, flag).U16(static_cast<uint16_t>(values.size()));
      for (uint32_t value : values) bytes.U32(value);
    }
  }
  for (size_t i = 0; i < level.elements.size(); ++i) bytes.U16(static_cast<uint16_t>(i));
  // The offset at which the part with the current stage, links and stages begins.
  if (levelPartAt != nullptr) *levelPartAt = bytes.size();

  bytes.I32(level.currentStage).U32(static_cast<uint32_t>(level.links.size()));
  for (const auto& [element, target] : level.links) bytes.U32(element).U32(target);
  static constexpr size_t kEntryWidths[kEntryListCount] = {2, 2, 2, 2, 1, 1};
  static constexpr size_t kExitWidths[kExitListCount] = {1, 1, 2, 2, 2, 2, 2};
  for (const FileStage& s : level.stages) {
    U8(bytes, s.ignoresWrongClicks).U32(s.zoomMode);
    // The innermost call writes first, so the bytes follow in reading order from takesMouse to
    // hidesObjectList.
    U8(U8(U8(U8(bytes, s.takesMouse), s.invertsDrag), s.hidesToolbarSide), s.hidesObjectList);
    bytes.U32(s.spare16).F32(s.stageScalar);
    U8(bytes, s.startsAtTop).U16(s.introSound);
    Message(bytes, s.intro);
    bytes.Field(s.picture, kStageNameBytes).Field(s.music, kStageNameBytes);
    Message(bytes, s.entry);
    Lists(bytes, s.entryLists.data(), kEntryWidths, kEntryListCount);
    Message(bytes, s.timeOver);
    bytes.U16(s.timeOverSound);
    Message(bytes, s.leave);
    Lists(bytes, s.exitLists.data(), kExitWidths, kExitListCount);
    // The chain in the argument is written before the outer call adds the loop byte, which puts it
    // after the sound.
    for (const FileAmbient& a : s.ambient) U8(bytes.F32(a.minDelay).F32(a.maxDelay).U16(a.sound), a.loop);
    for (uint16_t sound : s.linkSounds) bytes.U16(sound);
    U8(bytes, s.finishedFlag);
  }
  return bytes.str();
}

void LevelFixture::SetUp() {
  RecordingGameFixture::SetUp();
  SetGameParameters("");
}

void LevelFixture::TearDown() {
  for (uint32_t i = 0; i < world.m_LevelCount; ++i) {
    if (world.m_ppLevels[i] != nullptr) world.m_ppLevels[i]->Release();
  }
  for (uint32_t i = 0; i < world.m_TooltipCount; ++i) {
    if (world.m_ppTooltips[i] != nullptr) world.m_ppTooltips[i]->Release();
  }
  RecordingGameFixture::TearDown();
  // The fixture owns the store, so the world data must not keep pointing to it.
  Data().gameParameters = nullptr;
}

void LevelFixture::SetGameParameters(const std::string& text) {
  // The store reads the caller's text: it is kept beside it.
  m_GameText = text;
  m_GameStore = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(m_GameText.data()),
                                                   static_cast<int32_t>(m_GameText.size()));
  // The assignment above destroyed any earlier store, so the pointer has to be set anew each time.
  Data().gameParameters = m_GameStore.get();
}

TestLevel* LevelFixture::AddLevel(uint32_t index, uint32_t typeCode) {
  Grow(&world.m_ppLevels, &world.m_LevelCount, index);
  TestLevel* level = new TestLevel(&Data(), static_cast<uint16_t>(index), typeCode);
  // A level already at this index is replaced, and pointers to it become invalid; deleting a null
  // slot does nothing.
  delete world.m_ppLevels[index];
  world.m_ppLevels[index] = level;
  EXPECT_EQ(level->Create(), RESULT_OK);
  return level;
}

TestPanel* LevelFixture::AddPanel(uint32_t index) {
  Grow(&world.m_ppTooltips, &world.m_TooltipCount, index);
  TestPanel* panel = new TestPanel(&Data(), static_cast<uint16_t>(index));
  world.m_ppTooltips[index] = panel;
  return panel;
}

// The load result is returned instead of expected, so a test can also pass bytes that should be
// refused.
TResult LevelFixture::Read(CScreenLayeredLevelBase* level, const std::string& bytes) {
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  EXPECT_EQ(stream.Open(), RESULT_OK);
  const TResult result = level->ReadReleaseData(&stream);
  stream.Close();
  return result;
}

TestLevel* LevelFixture::Level(const FileLevel& file, uint32_t index) {
  TestLevel* level = AddLevel(index);
  EXPECT_EQ(Read(level, LevelDescription(file)), RESULT_OK);
  return level;
}

}  // namespace test
