// The link elements of a finished level: drawn with the parallax offset, followed on a click.
#include <cmath>
#include <numbers>

#include "Pelago/GameData.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"

// The game data must exist here: it is read without a test, and RenderLinks checks it before
// calling.
C3DVector3 CScreenLayeredLevelBase::ParallaxPlace(C3DVector3 position, C3DVector2 parallax, bool swing,
                                                  float phase) const {
  const CGameData* game = GetGameData(m_pWorld);
  const float* camera = game->ParallaxOffset;
  if (!swing || !(phase > 0.0f)) {
    position.x += camera[0] * parallax.x;
    position.y += camera[1] * parallax.y;
    return position;
  }
  // The swing of a scene that opens: one slow sway from side to side over the phase.
  const double pi = std::numbers::pi;
  // The sway starts and ends at the camera's own offset, since the outer cosine is 0 at phase 0
  // and at phase 1. In between it swings towards +1 and then -1: phase 0.5 adds about 0.96, phase
  // 2/3 is back at 0. The clamp keeps the sum with the camera within one full parallax, and y
  // stays as given.
  double sway = camera[0] + std::cos((1.0 - std::cos(phase * pi / 2.0)) * 2.0 * pi - pi / 2.0);
  sway = sway < -1.0 ? -1.0 : sway > 1.0 ? 1.0 : sway;
  position.x = static_cast<float>(position.x + parallax.x * sway);
  return position;
}

void CScreenLayeredLevelBase::RenderLinks(bool swing, float phase) {
  const CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr) return;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    const ScreenElement& element = m_pElements[i];
    if (element.key != kElementKeyLink) continue;
    DrawElement(i, ParallaxPlace(element.position, element.parallax, swing, phase), &game->SceneMatrix);
  }
}

TResult CScreenLayeredLevelBase::ClickLink(float x, float y) {
  const CPelagoWorld* world = PelagoWorld();
  if (m_State != kLevelStateFinished || world == nullptr) return RESULT_FAILED;
  // Runs against the drawing order of RenderLinks, so where links overlap the one drawn last, on
  // top, gets the click.
  for (uint32_t i = m_ElementCount; i-- > 0;) {
    const ScreenElement& element = m_pElements[i];
    if (element.key != kElementKeyLink || (element.flags & kElementActive) == 0 ||
        (element.flags & kElementPendingToggle) != 0) {
      continue;
    }
    if (Succeeded(HitTestClick(i, world->m_PointerPress[0], world->m_PointerPress[1], x, y))) return FollowLink(i);
  }
  return RESULT_FAILED;
}
