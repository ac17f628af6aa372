// The menu dialog's button atlas and the in-game buttons drawn from it: the main menu's links
// and pictures and the mini-games' buttons.
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/GameData.h"
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "Textures/TextureLoaders.h"

namespace {

// A texture cell: left, top, right, bottom in texture coordinates.
struct Cell {
  float left, top, right, bottom;
};

constexpr Cell kWhole = {0.0f, 0.0f, 1.0f, 1.0f};

// Row 1, column 2 of a four-cell grid gives left 0.5, top 0.25, right 0.75, bottom 0.5.
Cell GridCell(int32_t row, int32_t column, int32_t cells) {
  const float size = 1.0f / static_cast<float>(cells);
  return {static_cast<float>(column) * size, static_cast<float>(row) * size, static_cast<float>(column + 1) * size,
          static_cast<float>(row + 1) * size};
}

// Writes four vertices per quad, so quad 42 fills vertices 168 to 171. The quad is centred on the
// origin, which makes a button's position its centre, and the corner order must be the same for
// all quads to suit the mesh's triangles.
void SetQuad(C3DObject* mesh, uint32_t quad, float hx, float hy, const Cell& cell) {
  const uint32_t v = quad * 4;
  constexpr uint32_t kWhite = 0xFFFFFFFF;
  mesh->SetVertex(v + 0, -hx, -hy, 0.0f, kWhite, cell.left, cell.top, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(v + 1, hx, -hy, 0.0f, kWhite, cell.right, cell.top, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(v + 2, -hx, hy, 0.0f, kWhite, cell.left, cell.bottom, 0.0f, 0.0f, 0.0f, 0);
  mesh->SetVertex(v + 3, hx, hy, 0.0f, kWhite, cell.right, cell.bottom, 0.0f, 0.0f, 0.0f, 0);
}

// The mini-games' button pairs 0 to 13: their atlas groups and heights in the fitted rectangle.
constexpr uint32_t kGameButtonGroups[14] = {29, 33, 32, 36, 30, 34, 22, 26, 21, 25, 23, 27, 24, 28};
// Indexed by id / 2, so both buttons of a pair share one height.
constexpr float kGameButtonHeights[7] = {0.65f, 0.77f, 0.89f, 0.1f, 0.22f, 0.34f, 0.46f};
// The large pictures 14 to 20.
constexpr uint32_t kGamePictureGroups[7] = {29, 32, 30, 22, 21, 23, 24};

// Becomes 0.0f as a half width and so fails the hx > 0 test in AddAtlasButton, leaving the button
// without a box.
constexpr uint32_t kNoHit = 0;

}  // namespace

// Lays out quads 0 to 43, so the mesh needs room for 176 vertices. The quad numbers are the group
// numbers given to AddAtlasButton; moving a quad means changing the group tables and the literal
// groups in CreateInGameButtons and kCreditsGroup too.
void CMenus::BuildAtlasMesh() {
  C3DObject* mesh = m_pButtonObject;
  const float normal = m_outerButtonHitSize;
  const float small = m_innerButtonHitSize;
  SetQuad(mesh, 0, normal, normal, kWhole);
  // Quads 1 to 4 are the quarters of a two by two texture; Facebook uses the top left one, Twitter
  // the top right.
  for (int32_t q = 0; q < 4; ++q) SetQuad(mesh, 1 + q, normal, normal, GridCell(q / 2, q % 2, 2));
  for (int32_t q = 0; q < 16; ++q) {
    SetQuad(mesh, 5 + q, normal, normal, GridCell(q / 4, q % 4, 4));
    // The same sixteen cells as quads 5 to 20, at the big size for the mini-games. Group 29, for
    // example, is cell 8: row 2, column 0.
    SetQuad(mesh, 21 + q, m_BigHalfSize, m_BigHalfSize, GridCell(q / 4, q % 4, 4));
  }
  // Quads 37 to 39 repeat the pictures of quads 15, 16 and 20 at the inner size.
  SetQuad(mesh, 37, small, small, GridCell(2, 2, 4));
  SetQuad(mesh, 38, small, small, GridCell(2, 3, 4));
  SetQuad(mesh, 39, small, small, GridCell(3, 3, 4));
  SetQuad(mesh, 40, m_WebSiteHalf[0], m_WebSiteHalf[1], kWhole);
  SetQuad(mesh, 41, m_BadgeHalf[0], m_BadgeHalf[1], kWhole);
  SetQuad(mesh, 42, m_CreditsHalfSize, m_CreditsHalfSize, kWhole);
  SetQuad(mesh, 43, m_PlatformHalf[0], m_PlatformHalf[1], kWhole);
}

// Makes one button that draws a single quad of the shared mesh with the given texture. The new
// button belongs to parent on success; on failure it is deleted and null is returned. The renderer
// must exist, as it is used unchecked.
C3DContainer* CMenus::AddAtlasButton(C3DContainer* parent, int32_t id, C3DTexture* texture, uint32_t group, float x,
                                     float y, float hx, float hy) {
  C3DEngine* renderer = Renderer();
  auto* button = static_cast<C3DContainerObject*>(renderer->CreateContainerObject(static_cast<uint32_t>(id), 1));
  if (button == nullptr) return nullptr;
  button->SetObject(m_pButtonObject);
  button->SetTexture(texture);
  button->SetGroup(static_cast<int32_t>(group));
  button->SetPosition({x, y, 0.0f});
  // Only hx decides whether there is a hit box; a positive hy with a zero hx is ignored, which the
  // web site button relies on when links are off.
  if (hx > 0.0f) {
    const ContainerExtents box = {hx, hy, hx, hy};
    button->SetExtents(&box);
  }
  if (Failed(parent->AddChild(button, 1))) {
    renderer->DeleteContainer(button);
    return nullptr;
  }
  return button;
}

TResult CMenus::CreateInGameButtons() {
  m_pInGameButtons = Renderer()->CreateContainer(static_cast<uint32_t>(-1), 0);
  if (m_pInGameButtons == nullptr) return RESULT_FAILED;
  C3DContainer* parent = m_pInGameButtons;
  const CGameData* game = Game();
  const float w = static_cast<float>(m_pWorld->virtualWidth);
  const float h = static_cast<float>(m_pWorld->virtualHeight);
  const float normal = m_outerButtonHitSize;
  const bool links = game->WebLinksEnabled != 0;
  bool made = true;
  const auto add = [&](int32_t id, C3DTexture* texture, uint32_t group, float x, float y, float hx, float hy) {
    // Once one button fails, made stays false and the && skips the remaining creations; the
    // failure is reported at the end.
    made = made && AddAtlasButton(parent, id, texture, group, x, y, hx, hy) != nullptr;
  };
  float linkY = 0.93f * h;
  if (m_pWebSiteTexture != nullptr) {
    add(kButtonWebSite, m_pWebSiteTexture, 40, 0.07f * w, 0.93f * h, links ? m_WebSiteHalf[0] : kNoHit,
        m_WebSiteHalf[1]);
    add(kButtonWebScores, m_pWebSiteTexture, 40, 0.5f * w, 0.93f * h, m_WebSiteHalf[0], m_WebSiteHalf[1]);
    // Lifts the social links clear of the web site button. With h at 600 and a half height of 20,
    // linkY goes from 558 to 498. Twitter raises it again only if it is added, so Facebook takes
    // the lower place when Twitter is off.
    linkY -= 3.0f * m_WebSiteHalf[1];
  }
  add(kButtonBadge, m_pBadgeTexture, 41, w - m_BadgeHalf[0], m_BadgeHalf[1], kNoHit, kNoHit);
  add(kButtonCorner, m_pNavTexture, 38, w - 3.0f * m_frameBorder * m_innerInset,
      3.0f * m_frameBorder * m_innerHeight, normal, normal);
  add(kButtonPlatform, m_pPlatformTexture, 43, 0.5f * w, h - m_PlatformHalf[1], m_PlatformHalf[0], m_PlatformHalf[1]);
  if (links && game->TwitterEnabled != 0) {
    add(kButtonTwitter, m_pSocialTexture, 2, 0.07f * w, linkY, normal, normal);
    linkY -= 3.0f * normal;
  }
  if (links && game->FacebookEnabled != 0) add(kButtonFacebook, m_pSocialTexture, 1, 0.07f * w, linkY, normal, normal);

  float fitted[2];
  World()->GetFittedSize(fitted, true, false);
  // Top edge of the fitted rectangle when centred on the screen. With h at 600 and a fitted height
  // of 450 it is 75, and buttons 0 and 1 land at 75 + 0.65 * 450 = 367.5.
  const float top = h / 2.0f - fitted[1] / 2.0f;
  // The two buttons of a pair lie exactly on top of each other, so at most one of them should be
  // shown at a time.
  for (int32_t id = 0; id < 14; ++id) {
    add(id, m_pGamesTexture, kGameButtonGroups[id], 0.95f * w, top + kGameButtonHeights[id / 2] * fitted[1],
        m_BigHalfSize, m_BigHalfSize);
  }
  // All seven pictures share one spot and have no hit box, so they too are meant to be shown
  // singly.
  for (int32_t id = 14; id <= 20; ++id) {
    add(id, m_pGamesTexture, kGamePictureGroups[id - 14], 0.5f * w, top + 0.15f * fitted[1], kNoHit, kNoHit);
  }
  return made ? RESULT_OK : RESULT_FAILED;
}

void CMenus::HideInGameButtons() {
  if (m_pInGameButtons == nullptr) return;
  // Hidden since the load; from now on only the children say what shows. Showing the container
  // shows its children, so they are hidden after it.
  m_pInGameButtons->SetVisible(1);
  for (int32_t id = 0; id < kInGameButtonCount; ++id) {
    // Not every id has a button: the web site pair and the social links are made only under
    // conditions, so a failed lookup is normal.
    if (C3DContainer* button = m_pInGameButtons->FindById(static_cast<uint32_t>(id))) button->SetVisible(0);
  }
}

// Only switches buttons on. Whatever was visible before stays so until HideInGameButtons is
// called.
void CMenus::ShowInGameButtons(const int32_t* ids, uint32_t count) {
  if (m_pInGameButtons == nullptr || ids == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) {
    if (C3DContainer* button = m_pInGameButtons->FindById(static_cast<uint32_t>(ids[i]))) button->SetVisible(1);
  }
}

void CMenus::ShowMenuButtons(uint32_t mask) {
  const CGameData* game = Game();
  // Six is the most that can be collected: one of the two web buttons, the badge, two social
  // links, the corner and the platform button. A further button needs a larger array.
  int32_t shown[6];
  uint32_t count = 0;
  // While a text is being typed the links and the badge are held back; the corner and platform
  // buttons are not.
  if (m_pTextEntryTarget == nullptr) {
    // Bit 1 wins over bit 2, so the two web buttons are never switched on together.
    if ((mask & 1) != 0) {
      shown[count++] = kButtonWebSite;
    } else if ((mask & 2) != 0) {
      shown[count++] = kButtonWebScores;
    }
    if ((mask & 4) != 0) shown[count++] = kButtonBadge;
    if (m_dialogKind == kDialogMain && game->WebLinksEnabled != 0) {
      if ((mask & 64) != 0 && game->FacebookEnabled != 0) shown[count++] = kButtonFacebook;
      if ((mask & 128) != 0 && game->TwitterEnabled != 0) shown[count++] = kButtonTwitter;
    }
  }
  if ((mask & kCornerButtonMask) != 0) shown[count++] = kButtonCorner;
  if ((mask & 16) != 0) shown[count++] = kButtonPlatform;
  ShowInGameButtons(shown, count);
}

void CMenus::UpdateInGameButtons() {
  if (m_pInGameButtons != nullptr) m_pInGameButtons->UpdateMatrix();
}

void CMenus::RenderInGameButtons() {
  if (m_pInGameButtons != nullptr) m_pInGameButtons->Draw(0);
}

int32_t CMenus::GetClickedButton() {
  if (m_pWorld->mouseReleased[kMouseLeft] == 0) return kNoInGameButton;
  const int32_t id = PickedId(m_pInGameButtons, m_pWorld->mouseX, m_pWorld->mouseY);
  return id >= 0 ? id : kNoInGameButton;
}

TResult CMenus::LoadGamesButtons() {
  if (m_pGamesTexture == nullptr) return RESULT_FAILED;
  // The texture object already exists and the mini-game buttons hold its pointer, so the picture
  // is loaded into it instead of a new object. Having a size counts as loaded and makes repeated
  // calls harmless.
  if (m_pGamesTexture->HasSize()) return RESULT_OK;
  return AutoLoadTextureFromParam(TextureKind(), m_pGamesTexture, u"MENU_DIALOG", u"BUTTONS_GAMES_TEXTURE_FILE_NAME",
                                  u"buttons.games.png", m_pWorld->gameParameters, m_pWorld);
}

void CMenus::ReleaseGamesButtons() {
  if (m_pGamesTexture != nullptr) m_pGamesTexture->Release();
}
