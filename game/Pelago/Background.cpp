/*
 * Draws the full-screen pictures around the game: the intro logos, the loading pictures, a scene
 * background, and the coloured or black layers over them. Two meshes hold the quads, one group per
 * picture, and textures are attached to the groups by number. Load builds the meshes first,
 * because LoadPictures attaches textures to them, then checks the logos and shows the first one
 * available. The logo and scene textures start without a picture and are refilled in place by
 * ShowLogo and LoadExtraBackground. Release returns everything to the renderer and also runs at
 * the start of Load and in the destructor.
 */
#include "Pelago/Background.h"

#include <initializer_list>

#include "ManagedWorld/ManagedWorld.h"
#include "Strings/RawStreamSource.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/file/DataName.h"

namespace {

constexpr const char16_t* kLogosSection = u"LOGOS_INTRO";
constexpr const char16_t* kLoadingSection = u"LOADING";
// The platform's name in the logo keys.
constexpr const char16_t* kPlatformKeyName = u"WIN32";
constexpr uint32_t kLayersKindFlags = 0x28010;
constexpr uint32_t kLayersRenderFlags = 0x20C29;
constexpr uint32_t kLoadingKindFlags = 0x8010;
constexpr uint32_t kLoadingRenderFlags = 0xC29;
constexpr uint32_t kTextureFlags = 1;
constexpr uint32_t kPictureKey = 82;
constexpr uint32_t kLogoKey = 100;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
// Turns the logo time from seconds into the units TickLogo counts: the default 3.0 seconds becomes
// 90.
constexpr float kFramesPerSecond = 30.0f;
constexpr uint32_t kMirrorBit = 0x80000000u;

// The values are group numbers in m_pLayers and also fix where a quad's vertices start, so the
// last name of each enum must stay last: it sizes the mesh.
enum LayerGroup : uint32_t { kLogoGroup, kAbuseGroup, kSceneGroup, kBlackGroup, kSpareGroup, kLayerGroups };
enum LoadingGroup : uint32_t { kSmallPicture, kBigPicture, kLoadingGroups };

// A quad of width x height around (cx, cy), u mirrored or not.
void SetQuad(C3DObject* mesh, uint32_t group, float cx, float cy, float width, float height) {
  // Vertices run top left, top right, bottom left, bottom right, and SetMirrored relies on that
  // order. A size of 128 around (908, 652) gives x from 844 to 972 and y from 588 to 716. Callers
  // hold the mesh locked.
  const uint32_t first = group * kQuadVertexCount;
  const float left = cx - width / 2.0f;
  const float top = cy - height / 2.0f;
  mesh->SetVertex(first, left, top, 0.0f, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(first + 1, left + width, top, 0.0f, kWhite, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(first + 2, left, top + height, 0.0f, kWhite, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(first + 3, left + width, top + height, 0.0f, kWhite, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  SetQuadGroup(mesh, group);
}

// Writes absolute coordinates instead of flipping the present ones, so repeated calls do not add
// up. Mirrored, u runs from 1 at the left edge to 0 at the right; v is unchanged.
void SetMirrored(C3DObject* mesh, uint32_t group, bool mirrored) {
  const uint32_t first = group * kQuadVertexCount;
  const float left = mirrored ? 1.0f : 0.0f;
  mesh->SetVertexUV(first, left, 0.0f);
  mesh->SetVertexUV(first + 1, 1.0f - left, 0.0f);
  mesh->SetVertexUV(first + 2, left, 1.0f);
  mesh->SetVertexUV(first + 3, 1.0f - left, 1.0f);
}

// The texture source is the low four bits of the managed world's selector, or 0 when the world is
// not a managed one.
uint8_t TextureKindOf(CWorldData* world) {
  const CManagedWorld* managed = dynamic_cast<const CManagedWorld*>(world->world);
  return managed != nullptr ? static_cast<uint8_t>(managed->m_sourceSelector & 0xF) : 0;
}

// Answers -1 when there is no managed world or it has no strings manager.
int32_t LanguageOf(CWorldData* world) {
  const CManagedWorld* managed = dynamic_cast<const CManagedWorld*>(world->world);
  return managed != nullptr && managed->m_pStringsManager != nullptr ? managed->m_pStringsManager->m_language : -1;
}

// The language's variant of name when it exists in that source, else name when it exists.
bool FindLocalized(const char16_t* name, uint8_t kind, int32_t language, CWorldData* world, char16_t* out) {
  // The check comes before any file name is built or looked up. The out buffer must hold
  // kTextureNameUnits, and it may contain a name even when the answer is false, so callers go by
  // the result.
  if (!platform::IsSafeDataName(name)) return false;
  if (Succeeded(MakeLocalizedFileName(name, language, out, kTextureNameUnits)) &&
      Succeeded(FileExistsBySource(kind, out, world))) {
    return true;
  }
  return StringCopy(out, kTextureNameUnits, name) && Succeeded(FileExistsBySource(kind, out, world));
}

struct PictureSetting {
  const char16_t* key;
  const char16_t* defaultName;
};
constexpr PictureSetting kSmallSetting = {u"LOADING_SMALL_TEXTURE_FILE_NAME", u"loading_lower_right.png"};
constexpr PictureSetting kBigSetting = {u"LOADING_BIG_TEXTURE_FILE_NAME", u"loading_centered.png"};
constexpr PictureSetting kDialogSetting = {u"BACKGROUND_TEXTURE_FILE_NAME", u"dlg_background.png"};

// The picture a setting names passes the data-name check before any loader joins it to a folder.
bool PictureNameIsSafe(CUtilsParametersBase* store, const PictureSetting& setting) {
  // Reads with the same section, key and default that LoadPictures later gives the loaders, so the
  // name checked is the name they look up.
  char16_t name[kTextureNameUnits] = {};
  store->GetString(kLoadingSection, setting.key, setting.defaultName, name, kTextureNameUnits);
  return platform::IsSafeDataName(name);
}

}  // namespace

// The index counts from 0 but the key from 1: index 0 reads LOGO_TEXTURE_001_WIN32. One leading
// asterisk is dropped, so "*intro" gives "intro". The result is empty when the key cannot be
// built, and capacity must be at least 1.
void GetLogoTextureName(int32_t index, CUtilsParametersBase* store, char16_t* out, size_t capacity) {
  out[0] = 0;
  char16_t key[64];
  if (StringPrintf(key, 64, u"LOGO_TEXTURE_%03d_%s", index + 1, kPlatformKeyName) < 0) return;
  char16_t value[kGameNameUnits] = {};
  store->GetString(kLogosSection, key, u"", value, kGameNameUnits);
  StringCopy(out, capacity, value[0] == u'*' ? value + 1 : value);
}

CBackground::~CBackground() { Release(); }

// Can be called again, since it releases the earlier pictures first. After a failure, whatever was
// already made stays in the members until the next Release.
TResult CBackground::Load() {
  Release();
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  // Keeps the low byte so that a setting outside 0..255 cannot spill into the neighbouring
  // channel: 300 becomes 44. With the defaults the packed colour is 0xFFFF0000, opaque red.
  auto low = [store](const char16_t* key, int32_t fallback) {
    return static_cast<uint32_t>(store->GetInt(u"ABUSE", key, fallback)) & 0xFF;
  };
  m_abuseColor = low(u"ABUSE_COLOR_A", 255) << 24 | low(u"ABUSE_COLOR_R", 255) << 16 |
                 low(u"ABUSE_COLOR_G", 0) << 8 | low(u"ABUSE_COLOR_B", 0);
  // The order matters: both mesh builders use the renderer without checking it, and LoadPictures
  // needs both meshes.
  if (RendererOf(m_pWorld) == nullptr || Failed(MakeLayers()) || Failed(MakeLoadingPictures()) ||
      Failed(LoadPictures(TextureKindOf(m_pWorld)))) {
    return RESULT_FAILED;
  }
  m_logoTime = store->GetFloat(kLogosSection, u"LOGOS_SECONDS_SHOWED", 3.0f) * kFramesPerSecond;
  // Logos 0 and 1 may also have splash pictures 1 and 2, whose presence is noted in the flags.
  // Logos 2 and 3 are just checked for a missing file.
  if (Failed(LoadLogo(0, 1, &m_splash1)) || Failed(LoadLogo(1, 2, &m_splash2)) || Failed(LoadLogo(2, 0, nullptr)) ||
      Failed(LoadLogo(3, 0, nullptr))) {
    return RESULT_FAILED;
  }
  // A splash picture goes before the named logos. With neither, Load still succeeds and no logo is
  // current.
  if (m_splash1 != 0) return ShowLogo(0, 1);
  if (m_splash2 != 0) return ShowLogo(1, 2);
  const CGameData* game = GetGameData(m_pWorld);
  for (int32_t index = 0; index < kNoLogo; ++index) {
    if (game->LogoNames[index][0] != 0) return ShowLogo(index, 0);
  }
  return RESULT_OK;
}

TResult CBackground::MakeLayers() {
  m_pLayers = RendererOf(m_pWorld)->CreateObject(kLayersKindFlags, kLayersRenderFlags);
  if (m_pLayers == nullptr || Failed(m_pLayers->Create(kLayerGroups, kLayerGroups * kQuadVertexCount,
                                                       kLayerGroups * kQuadVertexCount))) {
    return RESULT_FAILED;
  }
  const float w = static_cast<float>(m_pWorld->virtualWidth);
  const float h = static_cast<float>(m_pWorld->virtualHeight);
  // The logo and the scene keep the design's aspect and cover the screen, cut off at its edges.
  const float* design = GetGameData(m_pWorld)->DesignSize;
  // The longer screen side is kept and the other follows from the design. For a 1024 x 768 design
  // on a 1280 x 720 screen the quad is 1280 x 960, so 120 units are cut off at the top and at the
  // bottom.
  const float aspectWidth = w > h ? w : h * design[0] / design[1];
  const float aspectHeight = w > h ? w * design[1] / design[0] : h;
  m_pLayers->Lock();
  for (uint32_t group = 0; group < kLayerGroups; ++group) {
    // The other groups are stretched to the exact screen size, as they serve as plain colour
    // layers.
    const bool aspect = group == kLogoGroup || group == kSceneGroup;
    SetQuad(m_pLayers, group, 0.0f, 0.0f, aspect ? aspectWidth : w, aspect ? aspectHeight : h);
  }
  m_pLayers->Unlock(1);
  // The quads were built around the origin, so the object itself is moved to the middle of the
  // screen.
  m_pLayers->SetPosition({w / 2.0f, h / 2.0f, 0.0f});
  return RESULT_OK;
}

TResult CBackground::MakeLoadingPictures() {
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  m_smallRandom = store->GetBool(kLoadingSection, u"LOADING_SMALL_ENABLE_RANDOM", true) ? 1 : 0;
  m_bigRandom = store->GetBool(kLoadingSection, u"LOADING_BIG_ENABLE_RANDOM", true) ? 1 : 0;
  m_pLoadingPictures = RendererOf(m_pWorld)->CreateObject(kLoadingKindFlags, kLoadingRenderFlags);
  if (m_pLoadingPictures == nullptr ||
      Failed(m_pLoadingPictures->Create(kLoadingGroups, kLoadingGroups * kQuadVertexCount,
                                        kLoadingGroups * kQuadVertexCount))) {
    return RESULT_FAILED;
  }
  // Factor 0 scales x positions, factor 1 y positions and factor 2 sizes. One size is used for
  // both sides, so the pictures stay square whatever the screen's shape.
  const float* factor = GetGameData(m_pWorld)->LayoutFactor;
  auto get = [store](const char16_t* key, float fallback) { return store->GetFloat(kLoadingSection, key, fallback); };
  const float small = get(u"LOADING_SMALL_SIZE", 128.0f) * factor[2];
  const float big = get(u"LOADING_BIG_SIZE_WIDTH", 256.0f) * factor[2];
  m_pLoadingPictures->Lock();
  SetQuad(m_pLoadingPictures, kSmallPicture, get(u"LOADING_SMALL_POS_X", 908.0f) * factor[0],
          get(u"LOADING_SMALL_POS_Y", 652.0f) * factor[1], small, small);
  SetQuad(m_pLoadingPictures, kBigPicture, get(u"LOADING_BIG_POS_X", 512.0f) * factor[0],
          get(u"LOADING_BIG_POS_Y", 384.0f) * factor[1], big, big);
  return m_pLoadingPictures->Unlock(1);
}

TResult CBackground::LoadPictures(uint8_t textureKind) {
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  // All three names are checked before the first load, so a refused name stops the method before
  // any picture is read.
  if (!PictureNameIsSafe(store, kSmallSetting) || !PictureNameIsSafe(store, kBigSetting) ||
      !PictureNameIsSafe(store, kDialogSetting)) {
    return RESULT_FAILED;
  }
  // Indexed by LoadingGroup, so the settings must stand in the enum's order.
  const PictureSetting* loading[kLoadingGroups] = {&kSmallSetting, &kBigSetting};
  for (uint32_t group = 0; group < kLoadingGroups; ++group) {
    if (Failed(AutoLoad3DObjectOneTextureFromParam(textureKind, m_pLoadingPictures, 0, kPictureKey,
                                                   static_cast<int32_t>(group), 0, kLoadingSection,
                                                   loading[group]->key, loading[group]->defaultName, store,
                                                   m_pWorld))) {
      return RESULT_FAILED;
    }
  }
  C3DEngine* renderer = RendererOf(m_pWorld);
  m_pDialogBackground = renderer->CreateTexture(kTextureFlags, kPictureKey);
  if (m_pDialogBackground == nullptr ||
      Failed(AutoLoadTextureFromParam(textureKind, m_pDialogBackground, kLoadingSection, kDialogSetting.key,
                                      kDialogSetting.defaultName, store, m_pWorld))) {
    return RESULT_FAILED;
  }
  // The abuse and black layers share this one texture and differ in the colour RenderLayer sets
  // before drawing.
  m_pLayers->SetGroupTexture(m_pDialogBackground, kAbuseGroup, 0);
  m_pLayers->SetGroupTexture(m_pDialogBackground, kBlackGroup, 0);
  // These two are attached without a picture. Later loads fill the same texture objects, so the
  // groups need not be attached again.
  m_pSceneBackground = renderer->CreateTexture(kTextureFlags, kPictureKey);
  m_pLogoPicture = renderer->CreateTexture(kTextureFlags, kLogoKey);
  if (m_pSceneBackground == nullptr || m_pLogoPicture == nullptr) return RESULT_FAILED;
  m_pLayers->SetGroupTexture(m_pSceneBackground, kSceneGroup, 0);
  m_pLayers->SetGroupTexture(m_pLogoPicture, kLogoGroup, 0);
  return RESULT_OK;
}

// A non-zero splash ignores index and builds a file name from the design size, such as
// splashscreen_1_1024x768.jpg, looked up in the file source. Otherwise the logo's name completes a
// settings key, and that key's value is the file name. The source to load from is returned in
// kind.
bool CBackground::FindPicture(int32_t index, int32_t splash, char16_t* out, uint8_t* kind) {
  const int32_t language = LanguageOf(m_pWorld);
  if (splash != 0) {
    const float* design = GetGameData(m_pWorld)->DesignSize;
    char16_t name[kTextureNameUnits];
    *kind = kSourceFile;
    return StringPrintf(name, kTextureNameUnits, u"splashscreen_%d_%dx%d.jpg", splash,
                        static_cast<int32_t>(design[0]), static_cast<int32_t>(design[1])) >= 0 &&
           FindLocalized(name, *kind, language, m_pWorld, out);
  }
  // The 16 extra units hold the 13 characters of the key's prefix and the terminator.
  char16_t key[16 + kGameNameUnits];
  char16_t file[kGameNameUnits] = {};
  *kind = TextureKindOf(m_pWorld);
  if (StringPrintf(key, 16 + kGameNameUnits, u"LOGO_TEXTURE_%s", GetGameData(m_pWorld)->LogoNames[index]) < 0) {
    return false;
  }
  m_pWorld->gameParameters->GetString(kLogosSection, key, u"", file, kGameNameUnits);
  return FindLocalized(file, *kind, language, m_pWorld, out);
}

// Reads no picture: it confirms that the logo's file exists and notes whether there is a splash
// picture. A missing splash is no error and leaves the flag as it was.
TResult CBackground::LoadLogo(int32_t index, int32_t splash, uint8_t* splashFound) {
  char16_t file[kTextureNameUnits];
  uint8_t kind = 0;
  // A logo that is named must be shown, so its picture must be there; the error box names it.
  const char16_t* name = GetGameData(m_pWorld)->LogoNames[index];
  if (name[0] != 0 && !FindPicture(index, 0, file, &kind)) {
    StringPrintf(m_pWorld->lastError, kWorldTextUnits, u"Missing file: LOGO_TEXTURE_%s", name);
    return RESULT_FAILED;
  }
  if (splash != 0 && splashFound != nullptr && FindPicture(index, splash, file, &kind)) *splashFound = 1;
  return RESULT_OK;
}

TResult CBackground::ShowLogo(int32_t index, int32_t splash) {
  // Showing the current logo again counts as a failure, as does calling this after
  // ReleaseLogoTexture.
  if (index < 0 || index >= kNoLogo || index == m_currentLogo || m_pLogoPicture == nullptr) return RESULT_FAILED;
  CGameData* game = GetGameData(m_pWorld);
  // A logo without a name can be shown only as a splash picture.
  if (game->LogoNames[index][0] == 0 && splash == 0) return RESULT_FAILED;
  char16_t file[kTextureNameUnits];
  uint8_t kind = 0;
  TResult result = RESULT_FAILED;
  // The shift applies to this one load; it is set back to 0 afterwards, whatever the result, so
  // that later textures are not affected.
  m_pWorld->downscaleShift = game->TextureShift[0];
  if (FindPicture(index, splash, file, &kind)) result = AutoLoadTexture(kind, m_pLogoPicture, file, m_pWorld);
  m_pWorld->downscaleShift = 0;
  // The index becomes current even when the load failed, so another call with it is refused.
  m_currentLogo = index;
  return result;
}

void CBackground::ReleaseLogoTexture() {
  if (m_pLogoPicture == nullptr) return;
  // Detached before deletion so that the mesh does not keep a pointer to a freed texture. The
  // layers exist whenever the logo texture does, because Load makes them first.
  m_pLayers->SetGroupTexture(nullptr, kLogoGroup, 0);
  RendererOf(m_pWorld)->DeleteTexture(m_pLogoPicture, 1);
  m_pLogoPicture = nullptr;
}

bool CBackground::TickLogo() {
  m_logoTimer = static_cast<float>(m_logoTimer + m_pWorld->timeFactor);
  // The time must be exceeded, not just reached: with a limit of 90 and a time factor of 1, the
  // 91st call is the first to answer true. Further calls stay true until the timer is reset.
  return m_logoTimer > m_logoTime;
}

// Restarts the count on expiry, so the next logo gets its full time.
bool CBackground::TickLogoAndReset() {
  if (!TickLogo()) return false;
  m_logoTimer = 0.0f;
  return true;
}

void CBackground::ShuffleLoadingPictures() {
  if (m_pLoadingPictures == nullptr) return;
  m_pLoadingPictures->Lock();
  const uint8_t random[kLoadingGroups] = {m_smallRandom, m_bigRandom};
  for (uint32_t group = 0; group < kLoadingGroups; ++group) {
    // A picture whose setting is off draws no random number, so it neither turns nor advances the
    // world's random sequence. The top bit of the number decides the side.
    if (random[group] != 0) SetMirrored(m_pLoadingPictures, group, (NextRandom(&m_pWorld->random) & kMirrorBit) != 0);
  }
  m_pLoadingPictures->Unlock(1);
}

TResult CBackground::LoadExtraBackground(const char16_t* name) {
  if (m_pSceneBackground == nullptr) return RESULT_FAILED;
  // The picture already loaded is not read again. The name is stored after a successful load, and
  // Release clears it so that a new texture is filled afresh.
  if (StringCompare(m_sceneName, name) == 0) return RESULT_OK;
  if (!platform::IsSafeDataName(name) ||
      Failed(AutoLoadTexture(TextureKindOf(m_pWorld), m_pSceneBackground, name, m_pWorld))) {
    return RESULT_FAILED;
  }
  StringCopy(m_sceneName, kTextureNameUnits, name);
  return RESULT_OK;
}

void CBackground::RenderLayer(uint32_t group, uint32_t color) {
  if (m_pLayers == nullptr) return;
  // The colour belongs to the whole mesh, which all layers share, so it is set before each group
  // is drawn.
  m_pLayers->SetColor(color);
  m_pLayers->RenderGroup(group);
}

void CBackground::RenderLogo() {
  if (ShowsLogo()) RenderLayer(kLogoGroup, kWhite);
}

void CBackground::RenderAbuseOverlay() { RenderLayer(kAbuseGroup, m_abuseColor); }

void CBackground::RenderBlackFade(uint8_t alpha) {
  // The alpha goes into the top byte over black: 128 gives 0x80000000, and 0 leaves the layer
  // fully transparent in its colour.
  RenderLayer(kBlackGroup, (uint32_t{alpha} << 24) | (kBlack & 0xFFFFFF));
}

void CBackground::RenderLoading() { RenderLayers(false, true, true, false); }

void CBackground::RenderLayers(bool small, bool big, bool black, bool scene) {
  // Later draws lie over earlier ones: the scene, then opaque black, then the loading pictures.
  // The scene is skipped until LoadExtraBackground has stored a name, as its texture has no
  // picture before that.
  if (scene && m_sceneName[0] != 0) RenderLayer(kSceneGroup, kWhite);
  if (black) RenderLayer(kBlackGroup, kBlack);
  if (m_pLoadingPictures == nullptr) return;
  if (small) m_pLoadingPictures->RenderGroup(kSmallPicture);
  if (big) m_pLoadingPictures->RenderGroup(kBigPicture);
}

TResult CBackground::Release() {
  // Without a renderer the pointers are just cleared. Meshes go before the textures attached to
  // them, and cleared pointers make a second call harmless.
  C3DEngine* renderer = RendererOf(m_pWorld);
  for (C3DObject** object : {&m_pLayers, &m_pLoadingPictures}) {
    if (*object != nullptr && renderer != nullptr) renderer->DeleteObject(*object);
    *object = nullptr;
  }
  for (C3DTexture** texture : {&m_pDialogBackground, &m_pSceneBackground, &m_pLogoPicture}) {
    if (*texture != nullptr && renderer != nullptr) renderer->DeleteTexture(*texture, 1);
    *texture = nullptr;
  }
  m_sceneName[0] = 0;
  // With no logo current, ShowLogo accepts any valid index again after a reload.
  m_currentLogo = kNoLogo;
  return RESULT_OK;
}
