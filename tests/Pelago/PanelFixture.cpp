/*
 * Turns field-by-field descriptions into live tooltip panels and puts them, with simple
 * hidden-object levels, into a test world. PanelBytes writes the stored form, Prepare has a new
 * panel read it and builds the matching collision mesh, and PublishPanels then copies the pointers
 * into the world. The fixture's two vectors own the objects, while the world's arrays only repeat
 * their pointers, so TearDown deletes through the vectors and frees the arrays separately. Click,
 * Save and Load act on screens made this way.
 */
#include "PanelFixture.h"

#include <filesystem>

#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/WaveFiles.h"

namespace pelago_test {

std::string PanelBytes(const PanelDescription& d) {
  test::ModelBytes b;
  // Raw gets a string of explicit length one, so a zero byte is written like any other.
  const auto byte = [&b](uint8_t value) { b.Raw(std::string(1, static_cast<char>(value))); };
  byte(1);
  b.F32(1024).F32(768).U32(1).U32(static_cast<uint32_t>(d.elements.size()));
  for (const PanelElement& e : d.elements) {
    byte(0);
    // Placed at its quad's corner; no hit offset, hint radius 8, no parallax, no bounds.
    b.U32(e.key).U32(e.flags).U32(0).F32(e.x0).F32(e.y0).F32(0).F32(0).F32(0).F32(0);
    byte(0);
    b.F32(8).U16(0).F32(0).F32(0);
    byte(0);
    byte(0);
    byte(0);
    b.F32(0).F32(0).F32(0).F32(0);
  }
  b.U32(0);
  // Each element's own index in order, 16 bits each: three elements give 0, 1, 2.
  for (size_t i = 0; i < d.elements.size(); ++i) b.U16(static_cast<uint16_t>(i));
  byte(d.locked);
  b.I32(d.state).F32(d.width).U32(static_cast<uint32_t>(d.records.size())).U16(d.sound);
  for (const PanelRecord& r : d.records) b.U16(r.element).U16(r.key).U16(r.key2);
  return b.str();
}

// The count takes one byte and each target goes low byte first: target 0x8001 with width 2 gives
// 01 01 80.
std::string ListBytes(const std::vector<uint32_t>& targets, int width) {
  std::string out(1, static_cast<char>(targets.size()));
  for (uint32_t target : targets) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(target >> (8 * i)));
  }
  return out;
}

std::string NoLists() { return std::string(5, '\0'); }

// Only the second of the five lists has a target; for shown 7 the bytes are 00, 01 07 00, 00, 00,
// 00.
std::string ShowingLists(uint16_t shown) {
  return ListBytes({}, 2) + ListBytes({shown}, 2) + ListBytes({}, 2) + ListBytes({}, 2) + ListBytes({}, 2);
}

TestLevel::TestLevel(CWorldData* world, uint16_t index, uint32_t elements) : CScreenLayeredLevelBase(world, index) {
  m_TypeCode = kScreenTypeHiddenObject;
  if (elements != 0) {
    m_pElements = static_cast<ScreenElement*>(MemoryCalloc(elements, sizeof(ScreenElement), __FILE__, __LINE__));
  }
  m_ElementCount = elements;
}

void PanelFixture::SetUp() {
  RecordingGameFixture::SetUp();
  // A fatal failure in the base's SetUp returns only from that function, so it has to be asked for
  // here.
  if (HasFatalFailure()) return;
  std::filesystem::create_directories(folder.File("sfx"));
  for (const char* name : {"sfx/a.wav", "sfx/b.wav"}) {
    test::WriteFileBytes(folder.File(name), test::PcmWave(1, 44100, 16, test::Samples16({0, 0, 0, 0})));
  }
  CGameData* game = world.GameData();
  for (float& factor : game->LayoutFactor) factor = 1.0f;
  game->ObjectsFadeOutSpeed = 0.25f;
  Data().timeFactor = 1.0;
}

void PanelFixture::TearDown() {
  for (CScreenLayeredTooltipBase* panel : panels) {
    panel->Release();
    delete panel;
  }
  for (CScreenLayeredLevelBase* level : levels) delete level;
  MemoryFree(world.m_ppTooltips, __FILE__, __LINE__);
  MemoryFree(world.m_ppLevels, __FILE__, __LINE__);
  // Cleared before the base's TearDown, which then finds no pointers to the deleted panels and
  // levels.
  world.m_ppTooltips = nullptr;
  world.m_ppLevels = nullptr;
  world.m_TooltipCount = world.m_LevelCount = 0;
  RecordingGameFixture::TearDown();
}

// Rebuilds the whole array from the vector, so a new panel must be in the vector first.
void PanelFixture::PublishPanels() {
  MemoryFree(world.m_ppTooltips, __FILE__, __LINE__);
  world.m_ppTooltips = static_cast<CScreenLayeredTooltipBase**>(
      MemoryCalloc(panels.size(), sizeof(CScreenLayeredTooltipBase*), __FILE__, __LINE__));
  for (size_t i = 0; i < panels.size(); ++i) world.m_ppTooltips[i] = panels[i];
  world.m_TooltipCount = static_cast<uint32_t>(panels.size());
}

TResult PanelFixture::Read(CScreenLayeredTooltipBase* panel, const std::string& bytes) {
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  if (Failed(stream.Open())) return RESULT_FAILED;
  return panel->ReadReleaseData(&stream);
}

// Takes over the panel: on a failed read it is deleted here and the caller must not use it again.
bool PanelFixture::Prepare(CScreenLayeredTooltipBase* panel, const std::string& bytes,
                           const std::vector<PanelElement>& elements) {
  if (Failed(panel->Create()) || Failed(Read(panel, bytes))) {
    panel->Release();
    delete panel;
    return false;
  }
  C3DObject* mesh = panel->m_pCollision;
  const uint32_t n = static_cast<uint32_t>(elements.size());
  EXPECT_EQ(mesh->Create(n, n * kQuadVertexCount, n * kQuadVertexCount), RESULT_OK);
  mesh->Lock();
  for (uint32_t i = 0; i < n; ++i) {
    const PanelElement& e = elements[i];
    // The corners go row by row, not round the edge. Quad i belongs to element i, so element 2 has
    // vertices 8 to 11.
    const float corners[4][2] = {{e.x0, e.y0}, {e.x1, e.y0}, {e.x0, e.y1}, {e.x1, e.y1}};
    for (uint32_t c = 0; c < 4; ++c) {
      mesh->SetVertex(i * 4 + c, corners[c][0], corners[c][1], 0.0f, 0xFFFFFFFF, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    }
    SetQuadGroup(mesh, i);
  }
  mesh->Unlock(1);
  // Added only after a good read, so a failed panel leaves no gap and the next one gets the same
  // index.
  panels.push_back(panel);
  PublishPanels();
  return true;
}

void PanelFixture::AddLevels(const std::vector<uint32_t>& elementCounts) {
  for (uint32_t count : elementCounts) levels.push_back(new TestLevel(&Data(), static_cast<uint16_t>(levels.size()), count));
  world.m_ppLevels = static_cast<CScreenLayeredLevelBase**>(
      MemoryCalloc(levels.size(), sizeof(CScreenLayeredLevelBase*), __FILE__, __LINE__));
  for (size_t i = 0; i < levels.size(); ++i) world.m_ppLevels[i] = levels[i];
  world.m_LevelCount = static_cast<uint32_t>(levels.size());
  world.m_CurrentLevel = 0;
}

TResult PanelFixture::Click(CScreenLayeredTooltipBase* panel, float x, float y, bool tab) {
  world.m_PointerPress[0] = x;
  world.m_PointerPress[1] = y;
  return tab ? panel->OnTabClick(x, y) : panel->OnClick(x, y);
}

std::string PanelFixture::Save(CScreenBase* screen) {
  // The stream writes into this fixed buffer of 65536 bytes; afterwards it is cut to the length
  // really written.
  std::string bytes(1 << 16, '\0');
  CUtilsStream_Memory stream(kStreamWrite, bytes.data(), bytes.size());
  EXPECT_TRUE(Succeeded(stream.Open()));
  EXPECT_EQ(screen->SaveState(&stream), RESULT_OK);
  bytes.resize(static_cast<size_t>(stream.Tell()));
  return bytes;
}

TResult PanelFixture::Load(CScreenBase* screen, const std::string& bytes) {
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  if (Failed(stream.Open())) return RESULT_FAILED;
  return screen->LoadState(&stream, 0);
}

}  // namespace pelago_test
