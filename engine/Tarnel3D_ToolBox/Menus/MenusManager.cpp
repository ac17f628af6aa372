/*
 * Creates and releases the engine objects behind a menu dialog, draws its panel, and wraps and
 * measures its text and plays its sound through the managers of the managed world. Load and
 * CreateButtons put each mesh in its member as soon as it exists, before the steps that can fail,
 * so Release can clean up after a partial start. The text helpers fall back to plain copies or
 * zero sizes when the font or the symbol table is absent.
 */
#include "Menus/MenusManager.h"

#include <bit>

#include "Font/Font.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Menus/DialogFrame.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/AudioObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"
#include "TarnelUtils/UtilsString.h"
#include "Textures/TextureLoaders.h"

namespace {

// The navigation buttons' hit boxes are this much larger than the outer side buttons'.
constexpr float kNavButtonHitScale = 1.5f;
// The order must match m_navButtons, because CreateButtons pairs the two by index: the position in
// record 2 goes to button 997.
constexpr int32_t kNavButtonIds[kMenuNavButtonCount] = {kMenuButtonClose, kMenuButtonCloseBeside, kMenuButtonOk,
                                                        kMenuButtonOkSecond, kMenuButtonBack};

}  // namespace

CMenusManager::CMenusManager(CWorldData* world) : m_pWorld(world) {}

// Only the text table is freed here; frames, meshes and containers need Release first. Release
// nulls the pointer, so the table is not freed twice.
CMenusManager::~CMenusManager() { MemoryFree(m_pItemTexts, __FILE__, __LINE__); }

CManagedWorld* CMenusManager::ManagedWorld() const {
  return m_pWorld != nullptr ? static_cast<CManagedWorld*>(m_pWorld->world) : nullptr;
}

C3DEngine* CMenusManager::Renderer() const {
  CManagedWorld* world = ManagedWorld();
  return world != nullptr ? world->m_p3DEngine : nullptr;
}

TResult CMenusManager::Load() {
  C3DEngine* renderer = Renderer();
  if (renderer == nullptr || m_pNotchObject != nullptr) return RESULT_FAILED;
  C3DObject* notch = renderer->CreateObject(kMenuQuadKindFlags, kMenuQuadRenderFlags);
  if (notch == nullptr) return RESULT_FAILED;
  // Kept before the steps that can fail, so that Release can delete the notch after a failure.
  // Until then another Load is refused.
  m_pNotchObject = notch;
  if (Failed(notch->Create(1, 4, 4))) return RESULT_FAILED;
  // The quad is centred on its origin, and the half sizes are baked into the vertices, so they
  // must be set before Load; changing them later does not resize the mesh.
  const float w = m_notchHalfWidth;
  const float h = m_notchHalfHeight;
  notch->Lock();
  notch->SetVertex(0, -w, -h, 0.0f, kMenuWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  notch->SetVertex(1, w, -h, 0.0f, kMenuWhite, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  notch->SetVertex(2, -w, h, 0.0f, kMenuWhite, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  notch->SetVertex(3, w, h, 0.0f, kMenuWhite, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  SetQuadGroup(notch, 0);
  notch->Unlock(1);
  CManagedWorld* world = ManagedWorld();
  // Only the low four bits of the selector are passed on: 0x23 gives kind 3.
  const uint8_t kind = static_cast<uint8_t>(world->m_sourceSelector & 0xF);
  const TResult loaded = AutoLoad3DObjectOneTextureFromParam(
      kind, notch, kFontTextureFlags, kFontTextureKey, 0, 0, u"MENU_DIALOG", u"BUTTONS_SLIDER_TEXTURE_FILE_NAME",
      u"buttons.slider.png", m_pWorld->gameParameters, m_pWorld);
  return Failed(loaded) ? RESULT_FAILED : RESULT_OK;
}

TResult CMenusManager::CreateButtons(uint32_t quads) {
  C3DEngine* renderer = Renderer();
  if (renderer == nullptr || m_pButtonObject != nullptr || m_pNavContainer != nullptr) return RESULT_FAILED;
  // Four vertices and indices a quad must stay countable.
  if (quads == 0 || quads > 0x3FFFFFFF) return RESULT_FAILED;
  C3DObject* buttons = renderer->CreateObject(kMenuQuadKindFlags, kMenuQuadRenderFlags);
  if (buttons == nullptr) return RESULT_FAILED;
  m_pButtonObject = buttons;
  // At the limit tested above 4 * quads is 0xFFFFFFFC; one quad more would wrap to 0.
  if (Failed(buttons->Create(quads, 4 * quads, 4 * quads))) return RESULT_FAILED;
  buttons->Lock();
  for (uint32_t i = 0; i < quads; ++i) SetQuadGroup(buttons, i);
  buttons->Unlock(0);

  m_pNavContainer = renderer->CreateContainer(static_cast<uint32_t>(-1), 0);
  if (m_pNavContainer == nullptr) return RESULT_FAILED;
  // An outer hit size of 20 gives extents of 30 on each side. The size and the record positions
  // are read here, so they must be filled in before this call.
  const float hit = kNavButtonHitScale * m_outerButtonHitSize;
  const ContainerExtents extents = {hit, hit, hit, hit};
  for (uint32_t i = 0; i < kMenuNavButtonCount; ++i) {
    MenuNavButton& record = m_navButtons[i];
    C3DContainer* button = renderer->CreateContainerObject(static_cast<uint32_t>(kNavButtonIds[i]), 1);
    if (button == nullptr) return RESULT_FAILED;
    // The derived dialog's hook runs first, so the position and extents set after it are the ones
    // that stay.
    SetupNavButton(kNavButtonIds[i], button);
    button->SetPosition({record.x, record.y, record.z});
    button->SetExtents(&extents);
    if (Failed(m_pNavContainer->AddChild(button, 1))) {
      // A button that did not join the tree would not be reached through m_pNavContainer, so it is
      // deleted on its own.
      renderer->DeleteContainer(button);
      return RESULT_FAILED;
    }
    record.container = button;
  }
  m_pNavContainer->SetVisible(0);
  return RESULT_OK;
}

// The mesh is released while the frame still holds its pointer; after the delete nothing could
// find it. Nulling the caller's pointer makes a second call harmless.
void CMenusManager::ReleaseFrame(CDialogFrame** frame) {
  if (*frame == nullptr) return;
  (*frame)->Release();
  delete *frame;
  *frame = nullptr;
}

void CMenusManager::DeleteMeshObject(C3DObject** object) {
  C3DEngine* renderer = Renderer();
  if (*object != nullptr && renderer != nullptr) renderer->DeleteObject(*object);
  *object = nullptr;
}

void CMenusManager::DeleteContainerTree(C3DContainer** container) {
  C3DEngine* renderer = Renderer();
  if (*container != nullptr && renderer != nullptr) renderer->DeleteContainer(*container);
  *container = nullptr;
}

TResult CMenusManager::Release() {
  ReleaseFrame(&m_pBodyFrame);
  ReleaseFrame(&m_pHeaderFrame);
  DeleteMeshObject(&m_pButtonObject);
  DeleteMeshObject(&m_pNotchObject);
  DeleteContainerTree(&m_pPanel);
  DeleteContainerTree(&m_pNavContainer);
  // The records point at children of the tree just deleted, so they are cleared with it.
  for (MenuNavButton& record : m_navButtons) record.container = nullptr;
  // A null target is also what tells GetPressedButton and OnTextInput that no text is being typed.
  m_pTextEntryTarget = nullptr;
  MemoryFree(m_pItemTexts, __FILE__, __LINE__);
  m_pItemTexts = nullptr;
  return RESULT_OK;
}

void CMenusManager::Update() {
  // The hovered item lasts one frame, so whatever sets it must run after this call.
  m_hoveredItem = -1;
  if (m_pPanel != nullptr) m_pPanel->UpdateMatrix();
}

void CMenusManager::Render() {
  if (m_pPanel != nullptr) m_pPanel->Draw(0);
}

uint16_t CMenusManager::GetItemMaxWidth(const MenuItem* item) {
  (void)item;
  const CManagedWorld* world = ManagedWorld();
  const uint16_t margin = world != nullptr ? world->m_sideMargin : 0;
  // The comparison keeps the narrowing cast from wrapping: 600 - 640 is -40, which would become a
  // width of 65496.
  return m_pWorld->virtualWidth > margin ? static_cast<uint16_t>(m_pWorld->virtualWidth - margin) : 0;
}

uint16_t CMenusManager::GetItemLineCount(const MenuItem* item) {
  (void)item;
  return 1;
}

// Takes six bytes, both values little-endian. If the second read fails, the new border is already
// stored and the sound keeps its old number.
TResult CMenusManager::ReadFromRaw(CUtilsStream* stream) {
  if (stream == nullptr) return RESULT_FAILED;
  uint8_t bytes[4];
  if (!stream->Read(bytes, 1, 4)) return RESULT_FAILED;
  m_frameBorder = std::bit_cast<float>(ReadLE32(bytes));
  if (!stream->Read(bytes, 1, 2)) return RESULT_FAILED;
  // The signed cast matters: 0xFFFF becomes -1, which the sound methods treat as no sound.
  m_menuSound = static_cast<int16_t>(ReadLE16(bytes));
  return RESULT_OK;
}

char16_t CMenusManager::Symbol(char16_t character) const {
  const CManagedWorld* world = ManagedWorld();
  if (world == nullptr || world->m_pStringsManager == nullptr) return character;
  // The table converts a terminated string in place, so the single character travels in a two-unit
  // buffer.
  char16_t text[2] = {character, 0};
  world->m_pStringsManager->SymbolsToText(text);
  return text[0];
}

void CMenusManager::BarsToLineFeeds(char16_t* text) const {
  // The text is compared with the font's code for the bar, so it must already have been through
  // the symbol table.
  const char16_t bar = Symbol(u'|');
  for (; *text != 0; ++text) {
    if (*text == bar) *text = u'\n';
  }
}

void CMenusManager::WrapMenuText(const char16_t* source, char16_t* out, uint32_t capacity, uint16_t width,
                                 bool keepTrailing) const {
  const CManagedWorld* world = ManagedWorld();
  if (world == nullptr || world->m_pMainFont == nullptr) {
    // Without a font there are no character widths to wrap by, so the text is copied as it is and
    // out is still filled.
    StringCopy(out, capacity, source);
    return;
  }
  const CStringsManager* strings = world->m_pStringsManager;
  world->m_pMainFont->WrapText(world->m_menuTextStyle.width, world->m_menuTextStyle.height, source, out, capacity,
                               width, Symbol(u' '), strings != nullptr ? strings->m_noBreakAfter : nullptr,
                               strings != nullptr ? strings->m_noBreakBefore : nullptr, keepTrailing);
}

C3DVector3 CMenusManager::MeasureMenuText(const char16_t* text) const {
  const CManagedWorld* world = ManagedWorld();
  if (world == nullptr || world->m_pMainFont == nullptr) return {0.0f, 0.0f, 0.0f};
  return world->m_pMainFont->MeasureText(text, world->m_menuTextStyle.width, world->m_menuTextStyle.height);
}

void CMenusManager::LoadMenuSound() {
  const CManagedWorld* world = ManagedWorld();
  if (m_menuSound == -1 || AudioOf(m_pWorld) == nullptr || world->m_pSoundsManager == nullptr) return;
  // A sound that cannot be added is forgotten, which turns later LoadMenuSound and PlayMenuSound
  // calls into early returns.
  if (Failed(world->m_pSoundsManager->AddSound(static_cast<uint16_t>(m_menuSound), 0))) m_menuSound = -1;
}

void CMenusManager::PlayMenuSound() {
  const CManagedWorld* world = ManagedWorld();
  if (m_menuSound == -1 || AudioOf(m_pWorld) == nullptr) return;
  CSoundsManager* sounds = world->m_pSoundsManager;
  if (sounds == nullptr || sounds->m_volume == 0.0f) return;
  // Asking for the sound again keeps the sweep from unloading it while the menu uses it.
  if (Failed(sounds->AddSound(static_cast<uint16_t>(m_menuSound), 0))) return;
  if (CAudioObject* sound = sounds->GetSound(static_cast<uint16_t>(m_menuSound))) sound->Play();
}
