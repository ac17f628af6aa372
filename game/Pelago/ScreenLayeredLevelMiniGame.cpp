/*
 * Short-circuit evaluation stops the chain at the first load that fails; a null world or menu
 * dialog counts as success and only skips the buttons' picture.
 */
#include "Pelago/ScreenLayeredLevelMiniGame.h"

#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"

TResult CScreenLayeredLevelMiniGame::LoadReleaseModel() {
  if (Succeeded(CScreenLayeredLevelBase::LoadReleaseModel()) && Succeeded(LoadGameModels())) {
    const CPelagoWorld* world = PelagoWorld();
    if (world == nullptr || world->m_pMenuDialog == nullptr || Succeeded(world->m_pMenuDialog->LoadGamesButtons())) {
      return RESULT_OK;
    }
  }
  UnloadReleaseModel();
  return RESULT_FAILED;
}
