// Shows the input as a popup text of the game world and presses navigation buttons through it:
// byte 0 chooses the font kind and whether pages animate, byte 1 the number of frames, the next
// bytes one button each, the rest the text (UTF-16, little-endian), also used once as a format.
// Four speakers stand on sides 0 to 3. The page must stay inside its buffer and the shown part
// inside the page, whatever the tags, separators and placeholders.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Font/Font.h"
#include "FuzzGlyphTable.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParameters.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// A renderer that makes containers (the base's) and nothing else.
class ContainerRenderer : public C3DEngine {
 public:
  using C3DEngine::C3DEngine;
  TResult LightingSet(int32_t) override { return RESULT_FAILED; }
  TResult PointSpriteInit() override { return RESULT_FAILED; }
  TResult FogingInit() override { return RESULT_FAILED; }
  TResult SetDepthFunc(uint32_t) override { return RESULT_FAILED; }
  TResult SetAlphaFunc(uint32_t, uint32_t) override { return RESULT_FAILED; }
  TResult SetColorWriteMask(uint8_t, uint8_t, uint8_t, uint8_t) override { return RESULT_FAILED; }
  C3DObject* CreateObject(uint32_t, uint32_t) override { return nullptr; }
  C3DObjectIndex* CreateObjectIndex(uint32_t, uint32_t) override { return nullptr; }
  C3DTexture* CreateTexture(uint32_t, uint32_t) override { return nullptr; }
  C3DShader* CreateShader(uint32_t, uint32_t) override { return nullptr; }
  C3DStencilShadow* CreateStencilShadow(uint32_t, uint32_t) override { return nullptr; }
  TResult CheckStencilSupport() override { return RESULT_FAILED; }
};

constexpr int32_t kButtons[] = {kNavNone, kNavPrevious, kNavNextEx, kNavNext, kNavCloseEx, kNavClose};

void Check(const CPopupText& popup) {
  const size_t page = StringLength(popup.GetPage());
  if (page != popup.GetPageLength() || page >= kPopupTextUnits) __builtin_trap();
  if (StringLength(popup.GetShown()) > page) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t frames = data[1] % 32;
  if (size < 2 + frames) return 0;
  CPelagoWorld world;
  CWorldData* record = world.GetWorldData();
  if (record == nullptr || world.GameData() == nullptr) return 0;
  record->virtualWidth = 1024;
  record->virtualHeight = 768;
  record->timeFactor = 1.0 + (data[0] >> 4);
  for (float& factor : world.GameData()->LayoutFactor) factor = 1.0f;
  world.GameData()->TextFormat = 12;
  world.m_sideMargin = 100;
  static const char kNoSettings[] = "";
  CUtilsParameters store(reinterpret_cast<const uint8_t*>(kNoSettings), 0);
  record->gameParameters = &store;
  C3DMath math;
  record->math = &math;
  ContainerRenderer renderer(record);
  world.m_p3DEngine = &renderer;
  CTarnelFont font(record);
  static const std::string table = fuzz::GlyphTable();
  font.MakeGlyphTableFromAddress(reinterpret_cast<const uint8_t*>(table.data()), static_cast<uint32_t>(table.size()));
  world.m_pMainFont = &font;
  CStringsManager strings(record, &world);
  world.m_pStringsManager = &strings;
  world.m_fontKind = (data[0] & 1) != 0 ? kFontKindCharset : 0;
  CScreenLayeredLabels labels(record, 0);
  labels.m_pLabels = static_cast<LabelRecord*>(MemoryCalloc(4, sizeof(LabelRecord), __FILE__, __LINE__));
  if (labels.m_pLabels != nullptr) {
    for (uint32_t i = 0; i < 4; ++i) labels.m_pLabels[i] = {0, static_cast<uint8_t>(i & 1), 300, {0, 0, 0}, i};
    labels.m_LabelCount = 4;
  }
  labels.m_Loaded = 1;
  world.m_pLabels = &labels;

  std::u16string text;
  for (size_t i = 2 + frames; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  {
    CPopupText popup(record);
    if (Succeeded(popup.Create(10.0f, 20.0f))) {
      const bool animate = (data[0] & 2) != 0;
      popup.SetText(-1, text.c_str());
      popup.LayoutPage(animate);
      Check(popup);
      for (size_t frame = 0; frame < frames; ++frame) {
        popup.UpdateInput(kButtons[data[2 + frame] % 6], 0.0f);
        Check(popup);
      }
      const FormatArg args[] = {FormatArg(data[0]), FormatArg(-7), FormatArg(u"text")};
      popup.SetTextFormat(-1, text.c_str(), args, data[0] % 4);
      popup.LayoutPage(animate);
      Check(popup);
      popup.PreviousPage();
      Check(popup);
    }
  }
  world.m_pLabels = nullptr;
  world.m_pStringsManager = nullptr;
  world.m_pMainFont = nullptr;
  world.m_p3DEngine = nullptr;
  record->gameParameters = nullptr;
  record->math = nullptr;
  return 0;
}
