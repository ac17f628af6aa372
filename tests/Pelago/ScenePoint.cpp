#include "ScenePoint.h"

#include <cmath>

#include "Pelago/GameData.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "Tarnel3D/3DMath.h"

namespace pelago_test {

WindowPoint ScenePoint(const CWorldData& world, const CScreenLayeredBase& screen, uint32_t element, float dx,
                       float dy) {
  const ScreenElement& e = screen.m_pElements[element];
  const CGameData& game = *GetGameData(&world);
  // The meshes are built around the position less the hit offset: a scene element's quad around
  // the origin, an interface object's where it stands.
  const C3DVector3 meshPoint(e.position.x - e.hitOffset.x + dx, e.position.y - e.hitOffset.y + dy,
                             e.position.z - e.hitOffset.z);
  const float offsetX = game.ParallaxOffset[0] * e.parallax.x + e.hitOffset.x;
  const float offsetY = game.ParallaxOffset[1] * e.parallax.y + e.hitOffset.y;
  C3DVector3 at;
  if (const auto* panel = dynamic_cast<const CScreenLayeredTooltipBase*>(&screen)) {
    // A panel is hit in screen units, slid in from the side as far as it is open.
    at = C3DVector3(meshPoint.x + offsetX + panel->m_SlideOffset, meshPoint.y + offsetY, meshPoint.z);
  } else if ((e.flags & kElementInterface) != 0) {
    world.math->TransformPointXYZ(&at, meshPoint.x, meshPoint.y, meshPoint.z, &game.CentredCoverMatrix);
    at.x += offsetX;
    at.y += offsetY;
  } else {
    // A scene element's offset turns and zooms with the scene, as its picture does.
    world.math->TransformPointXYZ(&at, meshPoint.x + offsetX, meshPoint.y + offsetY, meshPoint.z + e.hitOffset.z,
                                  &game.SceneMatrix);
  }
  // The window reports whole pixels, which the world divides by its factors.
  return {static_cast<int>(std::lround(at.x * world.factorX)), static_cast<int>(std::lround(at.y * world.factorY))};
}

}  // namespace pelago_test
