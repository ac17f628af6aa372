// The credits' partner logos and the version line under them, shown while the credits scroll.
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/GameData.h"
#include "Pelago/Menus.h"
#include "Pelago/PopupText.h"
#include "Strings/SystemLanguage.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "Textures/TextureLoaders.h"

namespace {

// Builds, draws, hit-tests and frees one container that holds the partner logos and the version
// text. LoadCreditsLogos loads the textures first, then makes the container and fills it through
// AddAtlasButton, so the logos share the button mesh whose quad 42 BuildAtlasMesh sizes for them.
// While m_pCreditsLogos is null, drawing does nothing and a click query reports no logo.
constexpr uint32_t kLogoFlags = 1;
constexpr uint32_t kLogoKey = 82;
constexpr uint32_t kCreditsGroup = 42;
constexpr uint32_t kNoId = static_cast<uint32_t>(-1);
// The version line: major, minor, then the data build, system language and renderer.
constexpr int32_t kVersionMajor = 2;
constexpr int32_t kVersionMinor = 539;
constexpr uint32_t kVersionUnits = 128;

struct CreditsLogo {
  int32_t id;
  const char16_t* key;
  const char16_t* defaultName;
  float x, y;  // fractions of the design screen
};

// The ids are what GetClickedCreditsLogo hands back. On an 800 by 600 design screen the first logo
// is centred at (120, 105). A row left out would be zero-filled, with null names, so the table
// must stay as long as kCreditsLogoCount.
constexpr CreditsLogo kLogos[kCreditsLogoCount] = {
    {6, u"LOGO_EDITOR_TEXTURE_FILE_NAME", u"logo_editor.png", 0.15f, 0.175f},
    {7, u"LOGO_GRAPH_TEXTURE_FILE_NAME", u"logo_graph.png", 0.15f, 0.825f},
    {8, u"LOGO_DEV_TEXTURE_FILE_NAME", u"logo_dev.png", 0.15f, 0.5f},
};

}  // namespace

TResult CMenus::LoadCreditsLogos() {
  if (m_pCreditsLogos != nullptr) return RESULT_OK;
  C3DEngine* renderer = Renderer();
  if (renderer == nullptr) return RESULT_FAILED;
  for (int32_t i = 0; i < kCreditsLogoCount; ++i) {
    m_pCreditsTextures[i] = AutoLoadTextureFromParamEx(TextureKind(), kLogoFlags, kLogoKey, u"LOGOS_CREDITS",
                                                       kLogos[i].key, kLogos[i].defaultName,
                                                       m_pWorld->gameParameters, m_pWorld);
    if (m_pCreditsTextures[i] == nullptr) return RESULT_FAILED;
  }
  m_pCreditsLogos = renderer->CreateContainer(kNoId, 1);
  if (m_pCreditsLogos == nullptr) return RESULT_FAILED;
  const float w = static_cast<float>(m_pWorld->virtualWidth);
  const float h = static_cast<float>(m_pWorld->virtualHeight);
  // A zero half size makes AddAtlasButton skip the hit box, so without web links the logos still
  // show but get no extents of their own.
  const float hit = Game()->WebLinksEnabled != 0 ? m_CreditsHalfSize : 0.0f;
  for (int32_t i = 0; i < kCreditsLogoCount; ++i) {
    if (AddAtlasButton(m_pCreditsLogos, kLogos[i].id, m_pCreditsTextures[i], kCreditsGroup, kLogos[i].x * w,
                       kLogos[i].y * h, hit, hit) == nullptr) {
      return RESULT_FAILED;
    }
  }

  const CManagedWorld* world = ManagedWorld();
  const ModuleDescriptor* renderModule = m_pWorld->modules.selected[MODULE_3D].descriptor;
  char16_t version[kVersionUnits];
  // With data build 7 and language 0x409 this gives "v 2,539 [7] (0x409) " followed by the
  // renderer's short name. The minor number is padded to three digits.
  StringPrintf(version, kVersionUnits, u"v %d,%03d [%d] (0x%x) %s%s", kVersionMajor, kVersionMinor,
               Game()->DataBuild, static_cast<uint32_t>(GetSystemDefaultLangID()),
               renderModule != nullptr ? renderModule->shortName : u"", u"");
  ToFontCodes(version);
  auto* text = static_cast<C3DContainerText*>(renderer->CreateContainerText(kNoId, 0));
  if (text == nullptr) return RESULT_FAILED;
  text->SetDrawCallback(PopupTextDrawCallback);
  text->SetUserData(ManagedWorld());
  text->SetSize(0.6f * world->m_menuTextStyle.width, 0.6f * world->m_menuTextStyle.height);
  text->SetFormat(0);
  text->SetTextCopy(version);
  text->SetPosition(
      {0.5f * world->m_gameTextStyle.width, h - 0.75f * world->m_gameTextStyle.height, 0.0f});
  if (Failed(m_pCreditsLogos->AddChild(text, 1))) {
    // The container has not taken the text when AddChild fails, so it is deleted here.
    renderer->DeleteContainer(text);
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

void CMenus::RenderCreditsLogos() {
  if (m_pCreditsLogos != nullptr) m_pCreditsLogos->Draw(0);
}

int32_t CMenus::GetClickedCreditsLogo() {
  if (m_pCreditsLogos == nullptr) return kNoCreditsLogo;
  // Done before the mouse test, so the matrices are refreshed on every call and not just on a
  // click.
  m_pCreditsLogos->UpdateMatrix();
  if (m_pWorld->mouseReleased[kMouseLeft] == 0) return kNoCreditsLogo;
  const int32_t id = PickedId(m_pCreditsLogos, m_pWorld->mouseX, m_pWorld->mouseY);
  // kNoId reads as -1 when signed, so neither the container's nor the version text's id can pass
  // for a logo.
  return id >= 0 ? id : kNoCreditsLogo;
}

void CMenus::ReleaseCreditsLogos() {
  C3DEngine* renderer = Renderer();
  if (m_pCreditsLogos != nullptr && renderer != nullptr) renderer->DeleteContainer(m_pCreditsLogos);
  // The container goes before the textures its buttons point to, and the null pointer lets
  // LoadCreditsLogos build everything again.
  m_pCreditsLogos = nullptr;
  for (C3DTexture*& texture : m_pCreditsTextures) DeleteTexture(&texture);
}
