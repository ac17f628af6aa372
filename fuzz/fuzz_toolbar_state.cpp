// A texture name's stated size and the toolbar list's profile block over arbitrary bytes: the
// first byte gives the name's length in units, the rest is the block. An accepted block writes
// back bytes that read back to the same block, and the list then animates and draws without
// leaving its bounds.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/TextureSize.h"
#include "Pelago/Toolbar.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

class FuzzLevel : public CScreenLayeredLevelBase {
 public:
  using CScreenLayeredLevelBase::CScreenLayeredLevelBase;
  TResult AllocateStages(uint32_t) override { return RESULT_OK; }
  LayeredStage* GetStage(uint32_t) override { return nullptr; }
};

// A world of two levels of 3 and 5 elements, never loaded.
CPelagoWorld* World() {
  static CPelagoWorld* world = [] {
    CPelagoWorld* made = CreateWorld();
    made->GetWorldData()->timeFactor = 1.0;
    made->GameData()->ElementTotal = 8;
    for (float& factor : made->GameData()->LayoutFactor) factor = 1.0f;
    made->m_ppLevels = static_cast<CScreenLayeredLevelBase**>(
        MemoryCalloc(2, sizeof(CScreenLayeredLevelBase*), __FILE__, __LINE__));
    for (uint16_t i = 0; i < 2; ++i) {
      made->m_ppLevels[i] = new FuzzLevel(made->GetWorldData(), i);
      made->m_ppLevels[i]->m_ElementCount = 3 + 2u * i;
    }
    made->m_LevelCount = 2;
    return made;
  }();
  return world;
}

std::string Save(CToolbar* toolbar) {
  std::string bytes(18 + 44 * 8, '\0');
  CUtilsStream_Memory stream(kStreamWrite, bytes.data(), bytes.size());
  stream.Open();
  if (toolbar->SaveState(&stream) != RESULT_OK) abort();
  bytes.resize(static_cast<size_t>(stream.Tell()));
  stream.Close();
  return bytes;
}

TResult Load(CToolbar* toolbar, const uint8_t* data, size_t size) {
  CUtilsStream_Memory stream(kStreamRead, data, size);
  stream.Open();
  const TResult result = toolbar->LoadState(&stream);
  stream.Close();
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t units = data[0];
  if (size < 1 + 2 * units) return 0;
  std::u16string name(units, u'\0');
  std::memcpy(name.data(), data + 1, 2 * units);
  const TextureSize stated = ParseTextureSize(name.c_str());
  const TextureSize again = ParseTextureSize(name.c_str());
  if (stated.width != again.width || stated.height != again.height) abort();
  // The size is read from the name's low bytes.
  std::string narrow;
  for (char16_t unit : name) narrow.push_back(static_cast<char>(unit & 0xFF));
  const bool sized = stated.width != -1 || stated.height != -1;
  if (sized && narrow.find('x') == std::string::npos) abort();

  CToolbar toolbar(World()->GetWorldData());
  toolbar.m_MaximumShown = 3;
  const uint8_t* block = data + 1 + 2 * units;
  const size_t blockSize = size - 1 - 2 * units;
  if (Load(&toolbar, block, blockSize) != RESULT_OK) {
    if (toolbar.EntryCount() != 0) abort();
    return 0;
  }
  if (toolbar.EntryCount() < 0 || toolbar.EntryCount() > 8) abort();
  if (toolbar.Mode() != kToolbarSimpleTexts && toolbar.Mode() != kToolbarImagesAndTexts) abort();
  const std::string saved = Save(&toolbar);
  if (Load(&toolbar, reinterpret_cast<const uint8_t*>(saved.data()), saved.size()) != RESULT_OK) abort();
  if (Save(&toolbar) != saved) abort();
  for (int frame = 0; frame < 40; ++frame) {
    toolbar.Update();
    toolbar.RenderList();
    if (toolbar.EntryCount() < 0 || toolbar.CountedShown() > toolbar.EntryCount()) abort();
  }
  return 0;
}
