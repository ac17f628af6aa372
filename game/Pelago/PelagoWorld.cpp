#include "Pelago/PelagoWorld.h"

#include <initializer_list>
#include <new>

#include "Pelago/Background.h"
#include "Pelago/Borders.h"
#include "Pelago/BubbleText.h"
#include "Pelago/Flashlight.h"
#include "Pelago/Hint.h"
#include "Pelago/InertiaPosition.h"
#include "Pelago/Menus.h"
#include "Pelago/MoreBonus.h"
#include "Pelago/MoreGames.h"
#include "Pelago/Particules.h"
#include "Pelago/PopupText.h"
#include "Pelago/ScreenLayeredLabels.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredMenu.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/ScreenLayeredTooltipBase.h"
#include "Pelago/Stars.h"
#include "Pelago/Toolbar.h"
#include "Pelago/TouchScreen.h"
#include "Pelago/WebScoring.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParametersBase.h"

CPelagoWorld::CPelagoWorld() {
  void* block = MemoryCalloc(1, sizeof(CGameData), __FILE__, __LINE__);
  m_pGameData = block != nullptr ? new (block) CGameData() : nullptr;
  if (m_pGameData != nullptr) {
    m_pGameData->HelpPage = kFirstHelpPage;
    m_pGameData->ToolbarFeature7 = 1;
    m_pGameData->ToolbarFeature8 = 1;
    m_pGameData->MaxZoom = 1.0f;
    // No game yet: a release before any game starts has no profile to save.
    m_pGameData->PlayMode = kPlayNone;
  }
  if (m_pWorldData != nullptr) m_pWorldData->gameData = m_pGameData;
}

CPelagoWorld::~CPelagoWorld() {
  if (m_pGameData != nullptr) DeleteParts(false);
  if (m_pWorldData != nullptr) m_pWorldData->gameData = nullptr;
  MemoryFree(m_pGameData, __FILE__, __LINE__);
}

namespace {

// Levels, panels, labels and timer are layered screens: deleted through their base.
template <typename Screen>
void DeleteScreen(Screen* screen, bool release) {
  if (screen == nullptr) return;
  if (release) screen->Release();
  delete screen;
}

template <typename Screen>
void DeleteScreenArray(Screen*** screens, uint32_t* count, bool release) {
  for (uint32_t i = 0; *screens != nullptr && i < *count; ++i) DeleteScreen((*screens)[i], release);
  MemoryFree(*screens, __FILE__, __LINE__);
  *screens = nullptr;
  *count = 0;
}

}  // namespace

void CPelagoWorld::DeleteScreens(bool release) {
  DeleteScreenArray(&m_ppLevels, &m_LevelCount, release);
  m_CurrentLevel = -1;
  DeleteScreenArray(&m_ppTooltips, &m_TooltipCount, release);
  DeleteScreen(m_pLabels, release);
  m_pLabels = nullptr;
  DeleteScreen(m_pTimer, release);
  m_pTimer = nullptr;
}

void CPelagoWorld::DeleteParts(bool release) {
  // In the order of the release: the interface components (each destructor releases its part),
  // the menu scenes, the screens, then the profiles' times, the popup texts, texts and stores.
  delete m_pHint;
  m_pHint = nullptr;
  delete m_pStars;
  m_pStars = nullptr;
  delete m_pToolbar;
  m_pToolbar = nullptr;
  delete m_pBorders;
  m_pBorders = nullptr;
  delete m_pBackground;
  m_pBackground = nullptr;
  // The particle system's sprite and textures go with its release only.
  if (release && m_pParticules != nullptr) m_pParticules->Release();
  delete m_pParticules;
  m_pParticules = nullptr;
  delete m_pFlashlight;
  m_pFlashlight = nullptr;
  delete m_pBubbleText;
  m_pBubbleText = nullptr;
  delete m_pTouchScreen;
  m_pTouchScreen = nullptr;
  DeleteScreen(m_pMoreGames, release);
  m_pMoreGames = nullptr;
  DeleteScreen(m_pMoreBonus, release);
  m_pMoreBonus = nullptr;
  delete m_pInertiaPosition;
  m_pInertiaPosition = nullptr;
  delete m_pWebScoring;
  m_pWebScoring = nullptr;
  delete m_pInertiaCredits;
  m_pInertiaCredits = nullptr;
  for (CScreenLayeredMenu** scene : {&m_pIntroMenu, &m_pOutroMenu}) {
    if (release) {
      ReleaseMenuScene(scene);
    } else {
      delete *scene;
      *scene = nullptr;
    }
  }
  m_pCurrentMenu = nullptr;
  delete m_pMenuDialog;
  m_pMenuDialog = nullptr;
  DeleteScreens(release);
  FreeLevelTimes();
  // A popup's release cannot fail, so none of them stops the release.
  for (CPopupText** popup : {&m_pPopupObjective, &m_pPopupWaiting, &m_pPopupInGame, &m_pPopupTuto}) {
    delete *popup;
    *popup = nullptr;
  }
  MemoryFree(m_pCreditsText, __FILE__, __LINE__);
  m_pCreditsText = nullptr;
  ClearLegals();
  delete m_pGameData->pMoreGamesParams;
  m_pGameData->pMoreGamesParams = nullptr;
}

CPelagoWorld* CreateWorld() {
  CPelagoWorld* world = new CPelagoWorld();
  if (world != nullptr && (world->GetWorldData() == nullptr || world->GameData() == nullptr)) {
    delete world;
    return nullptr;
  }
  return world;
}
