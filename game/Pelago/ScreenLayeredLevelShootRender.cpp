// The gallery's frame: scenery, targets with their fades, the score and its popups, the borders,
// the mini-game buttons and the developer's collision view.
#include "ManagedWorld/ManagedWorld.h"
#include "Font/Font.h"
#include "Pelago/Borders.h"
#include "Pelago/GameData.h"
#include "Pelago/MiniGameLevel.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelShoot.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsFormat.h"

namespace {

// Draws one frame from back to front: scenery, targets, score, popups, borders, then the buttons
// or, once the level is finished, the links. It reads the round's entries and popups without
// changing them. Score and popup texts are formatted into the world's one shared text buffer and
// printed at once by PrintBufferText, so each text must be printed before the next is formatted.
// The developer's collision view comes last and repeats the targets' positions with the collision
// model.
constexpr uint32_t kElementKindBackground = 11;
constexpr uint32_t kElementKindInterface = 13;
constexpr uint32_t kScoreFormat = 3;
constexpr uint32_t kPopupFormat = 0x100;
constexpr float kPopupTextScale = 1.5f;
constexpr int32_t kCharsetFontKind = 2;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kHitTargetColor = 0xFFFF9600;
constexpr uint32_t kGainTargetColor = 0xFF00FF00;
constexpr uint32_t kLossTargetColor = 0xFFFF0000;

}  // namespace

// Prints through the shared buffer, whose former content is lost, because SymbolsToText rewrites
// the text where it stands. Without a main font nothing is printed.
void CScreenLayeredLevelShoot::PrintBufferText(const char16_t* text, float x, float y, float z, uint32_t format,
                                               uint32_t color, float width, float height) {
  CManagedWorld* managed = ManagedWorld();
  if (managed == nullptr || managed->m_pMainFont == nullptr) return;
  char16_t* buffer = m_pWorld->sharedText;
  // Callers mostly format into the shared buffer themselves; printing a buffer into itself would
  // overlap, so the copy is made only for a text from elsewhere.
  if (text != buffer) StringPrintf(buffer, kWorldSharedTextUnits, u"%s", text);
  if (managed->m_fontKind == kCharsetFontKind && managed->m_pStringsManager != nullptr) {
    managed->m_pStringsManager->SymbolsToText(buffer);
  }
  managed->m_pMainFont->PrintText(buffer, x, y, z, format, color, width, height, nullptr, nullptr, 0);
}

void CScreenLayeredLevelShoot::Render() {
  const ShootStage* stage = CurrentShootStage();
  CPelagoWorld* world = PelagoWorld();
  CManagedWorld* managed = ManagedWorld();
  const CGameData* game = GetGameData(m_pWorld);
  if (stage == nullptr || world == nullptr || managed == nullptr || game == nullptr || m_pModel == nullptr) return;
  m_pModel->UseOwnMatrix();
  m_pModel->SetColor(kWhite);
  // An element and its model group share the same number, so the loop stops at the shorter of the
  // two counts.
  for (uint32_t i = 0; i < m_ElementCount && i < m_pModel->GetGroupCount(); ++i) {
    const uint32_t key = m_pElements[i].key;
    // Other kinds are left out here; targets are drawn below, and only while an entry shows them.
    if (key != kElementKindBackground && key != kElementKindInterface) continue;
    // The matrix starts from the scene's again for each group, so that one element's move doesn't
    // carry over to the next.
    m_pModel->SetMatrix(&game->SceneMatrix);
    m_pModel->Move(m_pElements[i].position);
    m_pModel->RenderGroup(i);
  }
  const uint32_t places = m_pEntries != nullptr ? PlaceCount() : 0;
  for (uint32_t i = 0; i < places; ++i) {
    const ShootEntry& entry = m_pEntries[i];
    if (entry.slot == kFreePlace) continue;
    m_pModel->SetMatrix(&game->SceneMatrix);
    m_pModel->Move(PlacePosition(entry, i));
    // The alpha is the model's, not the group's, so it is set for each target and put back to 255
    // after the loop; otherwise the last target's fade would stay on the model.
    m_pModel->SetAlpha(shoot::TargetAlpha(entry));
    m_pModel->RenderGroup(static_cast<uint32_t>(m_pSlots[entry.slot].element));
  }
  m_pModel->SetAlpha(255);

  const float textFactor = game->LayoutFactor[3];
  const float timerWidth = game->TextStyles.timerWidth;
  const float timerHeight = game->TextStyles.timerHeight;
  C3DVector3 at;
  // The score's anchor is a scene position, so it goes through the scene matrix and follows the
  // scenery.
  m_pWorld->math->TransformPointXYZ(&at, m_ScoreAnchor.x, m_ScoreAnchor.y, m_ScoreAnchor.z, &game->SceneMatrix);
  StringPrintf(m_pWorld->sharedText, kWorldSharedTextUnits, u"%d/%d", m_Score, stage->target);
  PrintBufferText(m_pWorld->sharedText, at.x, at.y, at.z, kScoreFormat,
                  static_cast<uint32_t>(managed->m_gameTextStyle.color), timerWidth * textFactor,
                  timerHeight * textFactor);
  // Uses the same list cursor as AdvancePopups, so the two walks must not be nested.
  for (uintptr_t value = m_Popups.GetHead(); value != 0; value = m_Popups.GetNext()) {
    const ScorePopup& popup = *reinterpret_cast<const ScorePopup*>(value);
    // A value of 0 has already been added to the score.
    if (popup.value == 0) continue;
    // Only gains need a sign written out: 25 becomes "+25", while -10 brings its own minus. With a
    // text height of 40 and an alpha of 0.25 the popup stands 15 above its start.
    StringPrintf(m_pWorld->sharedText, kWorldSharedTextUnits, popup.value > 0 ? u"+%d" : u"%d", popup.value);
    // A popup rises by half a line while it fades.
    PrintBufferText(m_pWorld->sharedText, popup.x, popup.y - (1.0f - popup.alpha) * timerHeight * 0.5f, popup.z,
                    kPopupFormat, shoot::PopupColor(popup), timerWidth * kPopupTextScale,
                    timerHeight * kPopupTextScale);
  }
  if (world->m_pBorders != nullptr) world->m_pBorders->Render();
  // The buttons act only during play and the links lead on from a finished level, so just one of
  // the two is drawn.
  if (m_State != kLevelStateFinished) {
    RenderMiniGameButtons(*this, m_Buttons, static_cast<int32_t>(kShootButtonCount));
  } else {
    RenderLinks(false, 0.0f);
  }
  if (game->DeveloperMode != 0 && game->DeveloperOverlay != 0) RenderCollisionView();
}

// Shows the collision shape of each target at the place where the target is drawn. Being hit
// decides the colour first; after that a kind with hit points above 0 gets the gain colour, and
// one with 0, less or no kind gets the loss colour.
void CScreenLayeredLevelShoot::RenderCollisionView() {
  const CGameData* game = GetGameData(m_pWorld);
  if (m_pCollision == nullptr || m_pEntries == nullptr) return;
  m_pCollision->UseOwnMatrix();
  m_pCollision->SetColor(kWhite);
  const uint32_t places = PlaceCount();
  for (uint32_t i = 0; i < places; ++i) {
    const ShootEntry& entry = m_pEntries[i];
    if (entry.slot == kFreePlace) continue;
    const ShootKind* kind = EntryKind(entry);
    const uint32_t color = entry.state == kTargetHit                  ? kHitTargetColor
                           : kind != nullptr && kind->hitPoints > 0 ? kGainTargetColor
                                                                      : kLossTargetColor;
    const uint32_t group = static_cast<uint32_t>(m_pSlots[entry.slot].element);
    // LayoutTargets checks the elements against the display model only, so the collision model's
    // own group count is checked here.
    if (group >= m_pCollision->GetGroupCount()) continue;
    m_pCollision->SetColor(color);
    m_pCollision->SetMatrix(&game->SceneMatrix);
    m_pCollision->Move(PlacePosition(entry, i));
    m_pCollision->RenderGroup(group);
  }
}
