#pragma once
// The game's block of settings and saved state, hung on the world record (gameData) so that
// every game object reaches it. The world allocates it zero-filled; the fields without an owner
// named here belong to the components that read and write them.
#include <cstddef>
#include <cstdint>

#include "Pelago/ProfileRecord.h"
#include "Tarnel3D/3DWorldData.h"

class CUtilsParametersBase;

constexpr size_t kGameNameUnits = 32;
constexpr size_t kGameUrlUnits = 260;
constexpr size_t kPartnerPages = 3;
constexpr size_t kGamePathUnits = 260;
constexpr size_t kTutorialEntries = 50;
constexpr size_t kIntroLogos = 4;
// Fixed-width texts of the saves: so many units in the file, one more (the terminator) in memory.
constexpr size_t kProfileNameUnits = 32;
constexpr size_t kAccountLoginUnits = 12;
constexpr size_t kAccountPasswordUnits = 12;
constexpr size_t kAccountEmailUnits = 32;
constexpr int32_t kFirstHelpPage = 56;
// The quiz's wrapped question and answers.
constexpr size_t kQuizTextUnits = 260;
constexpr size_t kQuizAnswers = 4;

// Play modes.
constexpr int32_t kPlayStory = 0;
constexpr int32_t kPlayReplay = 1;
constexpr int32_t kPlayNone = 2;  // no game since the program started

// Text sizes {width, height} and colours of the game's own texts, scaled by the text factor.
struct GameTextStyles {
  float timerWidth, timerHeight;
  float toolbarWidth, toolbarHeight;
  float moreGamesWidth, moreGamesHeight;
  uint32_t moreGamesColor;
  float legalsWidth, legalsHeight;
  uint32_t legalsColor;
  uint32_t legalsLinkColor;
};

struct CGameData {
  uint8_t DeveloperMode;
  uint8_t DeveloperNoScores;
  uint8_t DeveloperOverlayDetail;
  uint8_t DeveloperOverlay;
  uint8_t WebScoringEnabled;
  uint8_t WebLinksEnabled;
  uint8_t MoreGamesEnabled;
  uint8_t HasMiniGames;
  char16_t RawPrefix[kGamePathUnits];
  CUtilsParametersBase* pMoreGamesParams;  // owned
  int32_t AppName8Length;
  char AppName8[kGameNameUnits];
  int32_t ElementTotal;
  int32_t ParamTotal;
  int32_t DataBuild;
  float LayoutFactor[4];  // x, y, mixed, text
  uint8_t TextureShift[2];  // scene textures, font
  GameTextStyles TextStyles;
  uint16_t TextFormat;
  float MaxZoom;
  // The camera's matrices and its parallax offset (x, y, z), written by the camera every frame:
  // scene elements, screens anchored to a corner and interface elements are drawn and hit
  // through them.
  C3DMatrix SceneMatrix;
  C3DMatrix AnchoredCoverMatrix;
  C3DMatrix CentredCoverMatrix;
  float ParallaxOffset[3];
  float DesignSize[2];
  float BackgroundSize[4];  // object width, height, texture width, height
  int32_t HelpPage;
  uint8_t ToolbarFeature7;
  uint8_t ToolbarFeature8;
  int32_t TutorialTable[kTutorialEntries];
  float AbuseSecondsShowed;
  float AbusingUnderSeconds;
  uint8_t AbuseOverClick;
  float SolveCharge;
  float SolveChargeRunning;
  float SkipCharge;
  float SkipChargeRunning;
  uint8_t ButtonParticle;  // ON_BUTTON_PARTICULE_INDEX - 1
  float ObjectsFadeOutSpeed;
  float StarsFadeInSpeed;
  int32_t StarSeconds;
  uint16_t QuizQuestionBorder;
  uint16_t QuizAnswersBorder;
  char16_t QuizQuestion[kQuizTextUnits];
  char16_t QuizAnswers[kQuizAnswers][kQuizTextUnits];
  ProfileRecord ProfileRecords[kProfileSlots];
  char16_t ProfileNames[kProfileSlots][kProfileNameUnits + 1];
  uint8_t CurrentProfile;
  int32_t PlayMode;
  uint8_t LegalsEnabled;
  uint8_t TimeAttackEnabled;
  int32_t SecondsPerExtraObject;
  int32_t SecondsPerHiddenObject;
  int32_t SecondsPerCollectionObject;
  int32_t SecondsPerBonusObject;
  char16_t WebSiteUrl[kGameUrlUnits];
  char16_t ScoringServerUrl[kGameUrlUnits];
  uint8_t FacebookEnabled;
  char16_t FacebookUrl[kGameUrlUnits];
  uint8_t TwitterEnabled;
  char16_t TwitterUrl[kGameUrlUnits];
  uint8_t AccountRegistered;
  char16_t AccountLogin[kAccountLoginUnits + 1];
  char16_t AccountPassword[kAccountPasswordUnits + 1];
  char16_t AccountEmail[kAccountEmailUnits + 1];
  int32_t ScoringVersion;
  char16_t PendingUrl[kGameUrlUnits];
  // The partner pages of the credits' logos 6 to 8; empty ones open nothing.
  char16_t PartnerUrl[kPartnerPages][kGameUrlUnits];
  char16_t LogoNames[kIntroLogos][kGameNameUnits];
  int32_t GridLayoutBonus[2];
  int32_t GridLayoutGames[2];
};

// The game's block of a world record.
inline CGameData* GetGameData(const CWorldData* world) { return static_cast<CGameData*>(world->gameData); }
