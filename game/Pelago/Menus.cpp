/*
 * Loads, holds and frees what the menu dialog draws with, and answers the base dialog's questions
 * about its rows. Load runs in a fixed order: settings, frames, base, pictures, the shared atlas
 * mesh, then the hidden in-game buttons, and a step that fails ends it at once. Release drops the
 * containers before the pictures they show. The string id table comes separately, from the menu
 * file through ReadFromRaw. The remaining methods choose line counts, widths, slider values and
 * atlas groups from item ids and the current dialog kind, and those ids must agree with the ones
 * the click dispatch uses.
 */
#include "Pelago/Menus.h"

#include <bit>
#include <initializer_list>

#include "ManagedWorld/ManagedWorld.h"
#include "Menus/DialogFrame.h"
#include "Pelago/FramePictures.h"
#include "Pelago/GameData.h"
#include "Pelago/NavigationLayout.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/PopupText.h"
#include "Pelago/TextureSize.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsStream.h"
#include "TarnelUtils/UtilsString.h"
#include "Textures/TextureLoaders.h"

namespace {

constexpr const char16_t* kSection = u"MENU_DIALOG";
constexpr uint32_t kTextureFlags = 1;
constexpr uint32_t kTextureKey = 82;

constexpr const char16_t* kStringCountChanged = u"The commons line count changed,\na new construction must be made";

}  // namespace

CMenus::CMenus(CWorldData* world) : CMenusManager(world) {}

// During destruction the virtual call resolves to this class's own Release, which runs while the
// members are still alive. After an earlier Release the pointers are null and their deletions are
// skipped.
CMenus::~CMenus() { Release(); }

// The cast is unchecked: this dialog must only be made for a world that really is a CPelagoWorld.
CPelagoWorld* CMenus::World() const { return static_cast<CPelagoWorld*>(ManagedWorld()); }

CGameData* CMenus::Game() const { return GetGameData(m_pWorld); }

// Only the low four bits of the selector name the source, so 0x12 gives 2. Without a managed world
// the answer is 0.
uint8_t CMenus::TextureKind() const {
  const CManagedWorld* world = ManagedWorld();
  return world != nullptr ? static_cast<uint8_t>(world->m_sourceSelector & 0xF) : 0;
}

// The base reads its part first because the stream is sequential; the row count and the ids follow
// it directly.
TResult CMenus::ReadFromRaw(CUtilsStream* stream) {
  if (Failed(CMenusManager::ReadFromRaw(stream))) return RESULT_FAILED;
  uint8_t bytes[4];
  // The count is a little-endian 32-bit number and must equal kMenuItemRows exactly, since items
  // index the table by row id. A different count leaves an explanation in lastError; a short read
  // ends here with the same text.
  if (!stream->Read(bytes, 1, 4) || static_cast<int32_t>(ReadLE32(bytes)) != kMenuItemRows) {
    StringCopy(m_pWorld->lastError, kWorldTextUnits, kStringCountChanged);
    return RESULT_FAILED;
  }
  // The ids go into a temporary table, so a stream that ends halfway leaves the table already in
  // use untouched.
  auto* ids = static_cast<int32_t*>(MemoryCalloc(kMenuItemRows, sizeof(int32_t), __FILE__, __LINE__));
  if (ids == nullptr) return RESULT_OUT_OF_MEMORY;
  for (int32_t i = 0; i < kMenuItemRows; ++i) {
    if (!stream->Read(bytes, 1, 4)) {
      MemoryFree(ids, __FILE__, __LINE__);
      return RESULT_FAILED;
    }
    ids[i] = static_cast<int32_t>(ReadLE32(bytes));
  }
  // The old table is given up only now that all 108 ids, 432 bytes, have been read.
  MemoryFree(m_pItemTexts, __FILE__, __LINE__);
  m_pItemTexts = ids;
  return RESULT_OK;
}

// Turns the settings into scaled sizes. The parameter store and the game data are used without a
// check; Load makes sure of the store before calling.
void CMenus::ReadSettings() {
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  const float* factor = Game()->LayoutFactor;
  const float x = factor[0];
  const float y = factor[1];
  const float m = factor[2];
  const float t = factor[3];
  auto get = [store](const char16_t* key, float fallback) { return store->GetFloat(kSection, key, fallback); };
  m_widthMargin = get(u"DLG_WIDTH_EXTRA_BORDER_RATIO", 3.0f);
  m_heightMargin = get(u"DLG_HEIGHT_EXTRA_FONT_RATIO", 1.8f);
  const NavigationLayout layout = ReadNavigationLayout(m_pWorld);
  // Already a half size, so it is not halved again like the widths below.
  m_outerButtonHitSize = layout.normalHalfSize;
  m_innerButtonHitSize = get(u"SMALL_BUTTON_WIDTH", 32.0f) * t * 0.5f;
  // Sizes are kept as halves because hit boxes reach out from their centre: the default 80 with a
  // factor of 1.5 becomes 60.
  m_BigHalfSize = get(u"BIG_BUTTON_WIDTH", 80.0f) * m * 0.5f;
  m_innerInset = get(u"SMALL_BUTTON_BORDER_RATIO_X", 0.25f);
  m_innerHeight = get(u"SMALL_BUTTON_BORDER_RATIO_Y", 0.15f);
  m_rowSpacing = get(u"SPACING_BUTTONS", 0.04f);
  // Entry 0 is the close button and the others sit at kNavClose minus their id, which is how
  // GetItemMaxWidth finds the previous button.
  for (uint32_t i = 0; i < kMenuNavButtonCount; ++i) {
    m_navButtons[i].x = layout.buttons[i].x;
    m_navButtons[i].y = layout.buttons[i].y;
    m_navButtons[i].z = 0.0f;
  }
  m_notchHalfWidth = get(u"BUTTONS_SLIDER_WIDTH", 10.0f) * x * 0.5f;
  m_notchHalfHeight = get(u"BUTTONS_SLIDER_HEIGHT", 26.0f) * y * 0.5f;
  m_WebSiteHalf[0] = get(u"COLLECTION_BUTTON_SIZE_WIDTH", 128.0f) * x * 0.5f;
  // Height is scaled by the horizontal factor too, so a square button stays square when the two
  // factors differ: 128 by 128 at x = 0.5 gives halves of 32 and 32.
  m_WebSiteHalf[1] = get(u"COLLECTION_BUTTON_SIZE_HEIGHT", 128.0f) * x * 0.5f;
  m_BadgeHalf[0] = get(u"EXTENDED_EDITION_BUTTON_SIZE_WIDTH", 1.0f) * x * 0.5f;
  m_BadgeHalf[1] = get(u"EXTENDED_EDITION_BUTTON_SIZE_HEIGHT", 1.0f) * x * 0.5f;
  // This setting lives in another section, so it cannot go through the helper above.
  m_CreditsHalfSize = store->GetFloat(u"LOGOS_CREDITS", u"CREDITS_BUTTON_SIZE", 200.0f) * m * 0.5f;
}

TResult CMenus::LoadFrames() {
  // The shift is world state that texture loading shares, so it is set for the frame pictures
  // alone.
  m_pWorld->downscaleShift = Game()->TextureShift[0];
  const TResult result = LoadFramePictures(m_pWorld, TextureKind(), kSection, u"dlg", m_pFrameTextures);
  // Cleared before the result is tested; otherwise a failed load would leave the shift in force
  // for later textures.
  m_pWorld->downscaleShift = 0;
  if (Failed(result)) return RESULT_FAILED;
  m_frameBorder = GetFrameBorder(0) * Game()->LayoutFactor[2];
  // Both frames are built on the same picture array, which this class owns, so the pictures have
  // to outlive them.
  m_pBodyFrame = new CDialogFrame(m_pWorld);
  if (m_pBodyFrame == nullptr || Failed(m_pBodyFrame->Create(m_pFrameTextures))) return RESULT_FAILED;
  m_pHeaderFrame = new CDialogFrame(m_pWorld);
  if (m_pHeaderFrame == nullptr || Failed(m_pHeaderFrame->Create(m_pFrameTextures))) return RESULT_FAILED;
  return RESULT_OK;
}

// A texture already in the slot is loaded again in place rather than replaced. When loading fails
// the texture stays in the slot, where Release finds it.
TResult CMenus::LoadDialogTexture(C3DTexture** slot, const char16_t* key, const char16_t* defaultName) {
  if (*slot == nullptr) *slot = Renderer()->CreateTexture(kTextureFlags, kTextureKey);
  if (*slot == nullptr) return RESULT_FAILED;
  return AutoLoadTextureFromParam(TextureKind(), *slot, kSection, key, defaultName, m_pWorld->gameParameters,
                                  m_pWorld);
}

// May be called again for another language: the existing texture object is refilled, so its
// pointer does not change.
TResult CMenus::LoadBadgeTexture(int32_t language) {
  C3DEngine* renderer = Renderer();
  if (renderer == nullptr) return RESULT_FAILED;
  if (m_pBadgeTexture == nullptr) m_pBadgeTexture = renderer->CreateTexture(kTextureFlags, kTextureKey);
  if (m_pBadgeTexture == nullptr) return RESULT_FAILED;
  static constexpr const char16_t* kKey = u"EXTENDED_EDITION_BUTTON_TEXTURE_FILE_NAME";
  static constexpr const char16_t* kDefault = u"extended.edition.png";
  char16_t name[kTextureNameUnits];
  m_pWorld->gameParameters->GetString(kSection, kKey, kDefault, name, kTextureNameUnits);
  char16_t localized[kTextureNameUnits];
  constexpr uint8_t kArchive = 2;
  // Both steps have to succeed, building the localized name and finding that file; otherwise the
  // plain name from the setting is loaded below.
  if (Succeeded(MakeLocalizedFileName(name, language, localized, kTextureNameUnits)) &&
      Succeeded(FileExistsBySource(kArchive, localized, m_pWorld))) {
    return AutoLoadTexture(TextureKind(), m_pBadgeTexture, localized, m_pWorld);
  }
  return AutoLoadTextureFromParam(TextureKind(), m_pBadgeTexture, kSection, kKey, kDefault, m_pWorld->gameParameters,
                                  m_pWorld);
}

TResult CMenus::LoadButtonTextures() {
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  const CGameData* game = Game();
  if (Failed(LoadDialogTexture(&m_pNavTexture, u"BUTTONS_NAV_TEXTURE_FILE_NAME", u"buttons.nav.png"))) {
    return RESULT_FAILED;
  }
  static constexpr const char16_t* kWebSiteKey = u"COLLECTION_BUTTON_TEXTURE_FILE_NAME";
  // This picture is optional. When the file named by the setting is not found the slot is left as
  // it was, but a file that is found and fails to load fails the whole step.
  if (Succeeded(ParamFileExistsBySource(TextureKind(), kSection, kWebSiteKey, u"", store, m_pWorld)) &&
      Failed(LoadDialogTexture(&m_pWebSiteTexture, kWebSiteKey, u""))) {
    return RESULT_FAILED;
  }
  // Load has already filled the badge before coming here, so the test keeps it from being loaded
  // twice.
  if (m_pBadgeTexture == nullptr && Failed(LoadBadgeTexture(ManagedWorld()->m_pStringsManager->m_language))) {
    return RESULT_FAILED;
  }
  if (Failed(LoadDialogTexture(&m_pProfileTexture, u"BUTTONS_PROFILES_TEXTURE_FILE_NAME", u"buttons.profiles.png"))) {
    return RESULT_FAILED;
  }
  // Required but drawn by no dialog: the toolbar's copy of the same picture in the renderer's
  // cache serves with one more use, so that it is not decoded a second time.
  DeleteTexture(&m_pModesTexture);
  // This call returns the texture instead of filling one, which is why the slot is emptied first:
  // assigning over a held texture would lose track of it.
  m_pModesTexture = AutoLoadTextureFromParamEx(TextureKind(), kTextureFlags, kTextureKey, kSection,
                                               u"BUTTONS_MODES_TEXTURE_FILE_NAME", u"buttons.modes.png", store, m_pWorld);
  if (m_pModesTexture == nullptr ||
      Failed(LoadDialogTexture(&m_pLanguagesTexture, u"BUTTONS_LANGS_TEXTURE_FILE_NAME", u"buttons.langs.png"))) {
    return RESULT_FAILED;
  }
  static constexpr const char16_t* kPlatformKey = u"PLATFORM_TEXTURE_FILE_NAME_WIN32";
  static constexpr const char16_t* kPlatformDefault = u"logo_platform.png";
  // LoadDialogTexture reads only from the menu section, so this picture from another section is
  // made and loaded by hand.
  m_pPlatformTexture = Renderer()->CreateTexture(kTextureFlags, kTextureKey);
  if (m_pPlatformTexture == nullptr ||
      Failed(AutoLoadTextureFromParam(TextureKind(), m_pPlatformTexture, u"MORE_GAMES", kPlatformKey,
                                      kPlatformDefault, store, m_pWorld))) {
    return RESULT_FAILED;
  }
  // The logo's button is as large as its name says, in whole halves.
  char16_t name[kTextureNameUnits];
  store->GetString(u"MORE_GAMES", kPlatformKey, kPlatformDefault, name, kTextureNameUnits);
  const TextureSize size = ParseTextureSize(name);
  const float m = game->LayoutFactor[2];
  // The division is done on integers before scaling: a width of 201 gives 100, and with a factor
  // of 1.5 a half width of 150.
  m_PlatformHalf[0] = static_cast<float>(size.width / 2) * m;
  m_PlatformHalf[1] = static_cast<float>(size.height / 2) * m;
  // One picture serves both social links, so either of them being enabled is enough to need it.
  if ((game->FacebookEnabled != 0 || game->TwitterEnabled != 0) &&
      Failed(LoadDialogTexture(&m_pSocialTexture, u"BUTTONS_SOCIAL_TEXTURE_FILE_NAME", u"buttons.social.png"))) {
    return RESULT_FAILED;
  }
  // Only an empty texture is made here; LoadGamesButtons fills it when the mini-games want it.
  m_pGamesTexture = Renderer()->CreateTexture(kTextureFlags, kTextureKey);
  return m_pGamesTexture != nullptr ? RESULT_OK : RESULT_FAILED;
}

TResult CMenus::Load() {
  // The steps below use these three without further checks.
  if (Renderer() == nullptr || m_pWorld->gameParameters == nullptr || ManagedWorld()->m_pStringsManager == nullptr) {
    return RESULT_FAILED;
  }
  ReadSettings();
  if (Failed(LoadFrames()) || Failed(CMenusManager::Load())) return RESULT_FAILED;
  SetTextCallback(PopupTextDrawCallback);
  // CreateButtons has to succeed before the next lines, which fill its object with the 44 quads,
  // 176 vertices, between Lock and Unlock.
  if (Failed(LoadBadgeTexture(ManagedWorld()->m_pStringsManager->m_language)) || Failed(LoadButtonTextures()) ||
      Failed(CreateButtons(kAtlasQuads))) {
    return RESULT_FAILED;
  }
  m_pButtonObject->Lock();
  BuildAtlasMesh();
  m_pButtonObject->Unlock(0);
  // Comes last because the buttons show groups of the finished atlas in the textures loaded above,
  // at the sizes read on the way.
  if (Failed(CreateInGameButtons())) return RESULT_FAILED;
  m_pInGameButtons->SetVisible(0);
  return RESULT_OK;
}

void CMenus::DeleteTexture(C3DTexture** texture) {
  C3DEngine* renderer = Renderer();
  // Without a renderer there is nothing to hand the texture to, yet the slot is still cleared so
  // that no stale pointer remains.
  if (*texture != nullptr && renderer != nullptr) renderer->DeleteTexture(*texture, 1);
  *texture = nullptr;
}

TResult CMenus::Release() {
  C3DEngine* renderer = Renderer();
  // The containers go before the textures further down, because their objects still refer to them.
  for (C3DContainer** container : {&m_pInGameButtons, &m_pCreditsLogos}) {
    if (*container != nullptr && renderer != nullptr) renderer->DeleteContainer(*container);
    *container = nullptr;
  }
  // The base lets go of the panel and frames here, ahead of every picture they use.
  CMenusManager::Release();
  for (C3DTexture** texture : {&m_pNavTexture, &m_pWebSiteTexture, &m_pBadgeTexture, &m_pProfileTexture,
                               &m_pModesTexture, &m_pLanguagesTexture, &m_pPlatformTexture, &m_pGamesTexture,
                               &m_pSocialTexture}) {
    DeleteTexture(texture);
  }
  for (C3DTexture*& texture : m_pCreditsTextures) DeleteTexture(&texture);
  // Only once the frames no longer show them.
  ReleaseFramePictures(m_pWorld, m_pFrameTextures);
  return RESULT_OK;
}

void CMenus::Update() {
  // A choice made by a click during Render therefore lasts until the next Update, and the world
  // has to read it in between.
  m_ChosenItem = kNoChosenItem;
  CMenusManager::Update();
}

// The five ids that take two lines are the same ones GetItemMaxWidth gives a width of their own;
// keep both lists in step.
uint16_t CMenus::GetItemLineCount(const MenuItem* item) {
  switch (item->id) {
    case 32:
    case 33:
    case 34:
    case 39:
    case 52:
      return 2;
    default:
      return CMenusManager::GetItemLineCount(item);
  }
}

uint16_t CMenus::GetItemMaxWidth(const MenuItem* item) {
  switch (item->id) {
    case 32:
    case 33:
    case 34:
    case 39:
    case 52: {
      const int32_t centre = static_cast<int32_t>(m_pWorld->virtualWidth / 2);
      const int32_t previous = static_cast<int32_t>(m_navButtons[kNavClose - kNavPrevious].x);
      const int32_t close = static_cast<int32_t>(m_navButtons[0].x);
      const int32_t room = centre - previous < close - centre ? centre - previous : close - centre;
      // The row is centred, so the nearer button limits both sides. With the centre at 512,
      // buttons at 100 and 900 and a hit size of 20, the distances are 412 and 388, giving 776 -
      // 120 = 656. The result is unsigned, so both buttons must stand more than three hit sizes
      // from the centre.
      return static_cast<uint16_t>(2 * room - static_cast<int32_t>(6.0f * m_outerButtonHitSize));
    }
    default:
      return CMenusManager::GetItemMaxWidth(item);
  }
}

float CMenus::GetVerticalAnchor() { return m_dialogKind == kDialogMain ? 0.6f : 0.5f; }

// Kinds 1 to 3 share the same vertical shift and differ only sideways. The caller's vector is
// filled and handed back, so it must not be null.
C3DVector3* CMenus::GetShadowOffset(C3DVector3* out, int32_t kind) {
  switch (kind) {
    case 1: *out = {0.0f, 8.0f, 0.0f}; break;
    case 2: *out = {-8.0f, 8.0f, 0.0f}; break;
    case 3: *out = {8.0f, 8.0f, 0.0f}; break;
    default: *out = {0.0f, 0.0f, 0.0f}; break;
  }
  return out;
}

// An answer of -1 stands for an item without a value, including both volumes when there is no
// audio. Brightness is stored as a byte and brought to the range 0 to 1, the inverse of what
// OnSliderDrag does.
float CMenus::GetSliderValue(const MenuItem* item) {
  const CPelagoWorld* world = World();
  const bool audio = AudioOf(m_pWorld) != nullptr;
  switch (item->id) {
    case 40: return audio ? world->m_MusicVolume : -1.0f;
    case 41: return audio ? world->m_SoundVolume : -1.0f;
    case 42: return static_cast<float>(world->m_Brightness) / 255.0f;
    default: return -1.0f;
  }
}

void CMenus::SetupNavButton(int32_t id, C3DContainer* container) {
  auto* button = static_cast<C3DContainerObject*>(container);
  button->SetObject(m_pButtonObject);
  button->SetTexture(m_pNavTexture);
  // Both ids of the next button share group 2; an id that is neither previous nor next gets group
  // 1, the close picture.
  button->SetGroup(id == kNavPrevious ? 3 : id == kNavNext || id == kNavNextEx ? 2 : 1);
}

// Only chooses texture and group. An outer button in a dialog other than the language and profile
// ones is left as it was.
void CMenus::SetupItemButton(uint32_t flag, const MenuItem* item, C3DContainer* container) {
  auto* button = static_cast<C3DContainerObject*>(container);
  const auto show = [button](C3DTexture* texture, int32_t group) {
    button->SetTexture(texture);
    button->SetGroup(group);
  };
  if (flag == kMenuButtonInnerLeft) {
    show(m_pNavTexture, 37);
  } else if (flag == kMenuButtonInnerRight) {
    show(m_pNavTexture, 39);
  } else if (flag == kMenuButtonOuterLeft || flag == kMenuButtonOuterRight) {
    if (m_dialogKind == kDialogLanguage) {
      // Language rows run from 69 to 80, which gives groups 5 to 16.
      show(m_pLanguagesTexture, item->id - 64);
    } else if (m_dialogKind == kDialogProfiles) {
      // Profile rows have container ids from 48 up, so the first slot's left button shows group 1
      // and the second's group 2; the right button shows group 4 for every slot.
      show(m_pProfileTexture, flag == kMenuButtonOuterLeft ? item->containerId - 47 : 4);
    }
  }
}
