// Types the input into a menu dialog's text entry, one UTF-16 unit a frame (Backspace, Enter and
// refused characters included), with the entry's maximum, wrap width and font kind taken from the
// first bytes, then fills the widest text. The entry buffer must never hold more than the maximum
// typed units nor a line feed that wrapping put into the shown text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Font/Font.h"
#include "FuzzGlyphTable.h"
#include "FuzzWorld.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Menus/MenusManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsString.h"

namespace {

class FuzzMenus : public CMenusManager {
 public:
  using CMenusManager::CMenusManager;
  void OnClose() override {}
  void OnValidate() override {}
  void OnPrevious() override {}
  MenuItem* BuildItems(uint32_t* count) override {
    *count = 0;
    return nullptr;
  }
  void AddNavButtons(C3DContainer*) override {}
  TResult GetItemText(const MenuItem*, char16_t* out, uint32_t, uint8_t) override {
    out[0] = 0;
    return RESULT_FAILED;
  }
  float GetVerticalAnchor() override { return 0.5f; }
  C3DVector3* GetShadowOffset(C3DVector3* out, int32_t) override {
    *out = {0.0f, 0.0f, 0.0f};
    return out;
  }
  float GetSliderValue(const MenuItem*) override { return -1.0f; }
  void SetupItemButton(uint32_t, const MenuItem*, C3DContainer*) override {}
  void SetupNavButton(int32_t, C3DContainer*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  fuzz::FuzzWorld world;
  CWorldData* record = world.GetWorldData();
  if (record == nullptr) return 0;
  CTarnelFont font(record);
  static const std::string table = fuzz::GlyphTable();
  font.MakeGlyphTableFromAddress(reinterpret_cast<const uint8_t*>(table.data()), static_cast<uint32_t>(table.size()));
  world.m_pMainFont = &font;
  world.m_menuTextStyle = {10.0f, 20.0f, -1};
  world.m_gameTextStyle = {5.0f, 10.0f, -1};
  world.m_fontKind = (data[3] & 1) != 0 ? kFontKindCharset : 0;

  FuzzMenus menus(record);
  C3DContainerText target(record, kContainerTypeText, 0);
  const uint8_t maximum = data[0];
  target.SetSecondWord(static_cast<uint16_t>(data[1] | (data[2] << 8)));
  menus.m_pTextEntryTarget = &target;
  static const char16_t kAllowed[] = u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.|";
  for (size_t i = 4; i + 1 < size; i += 2) {
    record->charCode = static_cast<uint16_t>(data[i] | (data[i + 1] << 8));
    menus.OnTextInput(maximum, kAllowed);
    const size_t length = StringLength(menus.m_textEntry);
    if (length > maximum || length >= kMenuTextUnits) __builtin_trap();
    for (size_t unit = 0; unit < length; ++unit) {
      if (menus.m_textEntry[unit] == u'\n') __builtin_trap();
    }
  }
  char16_t widest[kMenuTextUnits];
  menus.FillWidestText(widest, data[0] * 4u, menus.m_textEntry, static_cast<float>(data[1]));
  world.m_pMainFont = nullptr;
  return 0;
}
