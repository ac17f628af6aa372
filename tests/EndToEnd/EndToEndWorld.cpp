/*
 * Adds particle effects, a menu dialog and a line of text to the managed world, and steps and
 * draws them with it. The two loaders are called separately, and the frame methods skip a part
 * that has not been made. Update runs the base world first and then feeds the dialog its input,
 * while Render draws the additions before the base's own Render. Release takes the additions down
 * ahead of the base world.
 */
#include "EndToEndWorld.h"

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DWorldData.h"
#include "Textures/TextureLoaders.h"
#include "support/DrawTextCallback.h"

namespace test {
namespace {

constexpr uint32_t kTextureFlags = 1;
constexpr uint32_t kTextureKey = 82;
// The typed name: at most this many units of these characters.
constexpr uint8_t kEntryMaximum = 12;
constexpr char16_t kEntryAllowed[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";

const char16_t* const kFrameKeys[kDialogFrameParts] = {
    u"DLG_UPPER_LEFT_TEXTURE_FILE_NAME", u"DLG_UPPER_TEXTURE_FILE_NAME",      u"DLG_UPPER_RIGHT_TEXTURE_FILE_NAME",
    u"DLG_LEFT_TEXTURE_FILE_NAME",       u"DLG_BODY_TEXTURE_FILE_NAME",       u"DLG_RIGHT_TEXTURE_FILE_NAME",
    u"DLG_LOWER_LEFT_TEXTURE_FILE_NAME", u"DLG_LOWER_TEXTURE_FILE_NAME",      u"DLG_LOWER_RIGHT_TEXTURE_FILE_NAME"};

}  // namespace

TResult EndToEndWorld::LoadEffects() {
  effects = std::make_unique<TestParticules>(this);
  return effects->Load();
}

TResult EndToEndWorld::LoadMenus(const std::u16string& header, const std::u16string& slider,
                                 const std::u16string& entry) {
  CWorldData* world = GetWorldData();
  // Keeps only the low four bits of the selector: 0x2002 would give 2.
  const uint8_t kind = static_cast<uint8_t>(m_sourceSelector & 0xF);
  for (uint32_t part = 0; part < kDialogFrameParts; ++part) {
    m_frameTextures[part] = AutoLoadTextureFromParamEx(kind, kTextureFlags, kTextureKey, u"MENU_DIALOG",
                                                       kFrameKeys[part], u"frame.png", world->gameParameters, world);
    // Textures loaded before the failure stay in m_frameTextures, where ReleaseMenus finds and
    // deletes them even though no dialog exists yet.
    if (m_frameTextures[part] == nullptr) return RESULT_FAILED;
  }
  menus = std::make_unique<TestMenusManager>(world);
  for (uint32_t part = 0; part < kDialogFrameParts; ++part) menus->frameTextures[part] = m_frameTextures[part];
  menus->textCallback = DrawTextCallback;
  if (Failed(menus->Load())) return RESULT_FAILED;
  // What the game's dialog file gives: the frame's border and the notch size.
  menus->m_frameBorder = 4.0f;
  menus->m_notchHalfWidth = 2.0f;
  menus->m_notchHalfHeight = 4.0f;
  menus->items = {MenuItem{kHeaderItem, -1, kMenuItemHeader, kMenuItemNormal, 0, 0, 0, 0.0f},
                  MenuItem{kSliderItem, -1, kMenuItemSlider, kMenuItemNormal, 0, 0, 0, 0.0f},
                  MenuItem{kEntryItem, -1, 0, kMenuItemNormal, 0, 0, 0, 0.0f}};
  menus->texts = {{kHeaderItem, header}, {kSliderItem, slider}, {kEntryItem, entry}};
  menus->entryId = kEntryItem;
  menus->sliderValues = {{kSliderItem, 0.3f}};
  // Runs last, once the items, their texts, the border and the notch size are all in place.
  menus->Layout(0);
  return RESULT_OK;
}

// Lets the dialog go before the textures it was given. Each pointer is nulled, so a second call
// deletes nothing; without an engine the pointers are just dropped.
void EndToEndWorld::ReleaseMenus() {
  if (menus != nullptr) menus->Release();
  menus.reset();
  C3DEngine* renderer = m_p3DEngine;
  for (C3DTexture*& texture : m_frameTextures) {
    if (renderer != nullptr && texture != nullptr) renderer->DeleteTexture(texture, 1);
    texture = nullptr;
  }
}

TResult EndToEndWorld::Release() {
  if (effects != nullptr) effects->Release();
  effects.reset();
  ReleaseMenus();
  return TestManagedWorld::Release();
}

TResult EndToEndWorld::Update() {
  const TResult result = TestManagedWorld::Update();
  if (effects != nullptr) effects->Update();
  if (menus != nullptr && menusShown) {
    menus->Update();
    menus->OnTextInput(kEntryMaximum, kEntryAllowed);
    if (GetWorldData()->mouseDown[kMouseLeft] != 0) {
      // Repeats in each update while the button is held, which is how a drag is followed; after
      // release the last value stays.
      sliderValue = menus->SetSliderFromPointer(menus->ItemPanel(kSliderItem));
    }
  }
  return result;
}

void EndToEndWorld::Render() {
  if (menus != nullptr && menusShown) menus->Render();
  if (!text.empty()) DrawTextCallback(&textPosition, textColor, &textSize, 0, text.c_str(), this);
  if (effects != nullptr) effects->Render();
  TestManagedWorld::Render();
  // Comes after the base's Render so the hook sees its drawing too; an unset hook is skipped,
  // since calling an empty std::function throws.
  if (onRendered) onRendered();
}

}  // namespace test
