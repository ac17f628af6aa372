// The game world's loading and release: the layout and the managed world, then every part of
// the game in a fixed order, and their release.

#include "Brightness/BrightnessManager.h"
#include "Music/MusicManager.h"
#include "Pelago/Background.h"
#include "Pelago/Borders.h"
#include "Pelago/BubbleText.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/Flashlight.h"
#include "Pelago/Hint.h"
#include "Pelago/InertiaPosition.h"
#include "Pelago/Menus.h"
#include "Pelago/MiniGameCharge.h"
#include "Pelago/MoreBonus.h"
#include "Pelago/Particules.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/PopupText.h"
#include "Pelago/ProfileFile.h"
#include "Pelago/Stars.h"
#include "Pelago/Toolbar.h"
#include "Pelago/TouchScreen.h"
#include "Pelago/WebScoring.h"
#include "Pelago/WindowLayout.h"
#include "Sounds/SoundsManager.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/TimerFactor.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "TarnelUtils/UtilsStream.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/window/Cursor.h"

namespace {

// Brings the game up and takes it down again. Load works out the layout, loads the managed world,
// the screenshot and the sounds, then LoadWorld runs a table of step methods in order and stops at
// the first failure. The steps pass results on through m_pGameData and the world's members, so
// their order matters: the external parameters and text styles come early, and the levels must be
// in place before the profiles. UnloadWorld saves options and progress before it deletes the
// parts, and Release then releases the managed world.
constexpr uint8_t kNoLog = 0;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOrange = 0xFFFF9600;
constexpr float kFramesPerSecond = 30.0f;
constexpr uint16_t kGameTextFormat = 12;
constexpr int32_t kButtonParticleCount = 4;
// Serves both as the fallback for a missing key and as the lower limit for a value that is set too
// small.
constexpr int32_t kLeastAbuseClicks = 2;

// Whole units of a parameter that is a float in the data.
float WholePart(float value) { return static_cast<float>(static_cast<int32_t>(value)); }

// The web site, the scoreboard server and the social links of the external parameters.
void ReadWebLinks(CUtilsParametersBase* external, CGameData* data) {
  data->ScoringVersion = external->GetInt(u"WEB_SCORING", u"NORMAL_MODE_VERSION", 0);
  external->GetString(u"WEB_SCORING", u"MAIN_WEB_SITE_URL", u"", data->WebSiteUrl, kGameUrlUnits);
  external->GetString(u"WEB_SCORING", u"WEB_SCORING_SERVER_URL", u"", data->ScoringServerUrl, kGameUrlUnits);
  data->FacebookEnabled = external->GetBool(u"FACEBOOK", u"ENABLE_FACEBOOK", false);
  external->GetString(u"FACEBOOK", u"FACEBOOK_URL", u"", data->FacebookUrl, kGameUrlUnits);
  data->TwitterEnabled = external->GetBool(u"TWITTER", u"ENABLE_TWITTER", false);
  external->GetString(u"TWITTER", u"TWITTER_URL", u"", data->TwitterUrl, kGameUrlUnits);
  static constexpr const char16_t* kPartnerKeys[kPartnerPages] = {u"LOGO_EDITOR_URL", u"LOGO_GRAPH_URL",
                                                                  u"LOGO_DEV_URL"};
  // The keys are matched to the pages by position. If kPartnerPages grows without a new key in the
  // array, the added entry is a null pointer.
  for (size_t page = 0; page < kPartnerPages; ++page) {
    external->GetString(u"LOGOS_CREDITS", kPartnerKeys[page], u"", data->PartnerUrl[page], kGameUrlUnits);
  }
}

// The settings of play in the game's store: legals, quiz borders, fades, stars, wrong clicks and
// the mini-games' charges.
void ReadPlaySettings(CUtilsParametersBase* store, CGameData* data) {
  data->LegalsEnabled = store->GetBool(u"LEGALS", u"ENABLE_LEGALS", false);
  // The fraction is dropped, so 50.9 gives 50. Going through int32_t keeps a negative value
  // defined by the language, though it then wraps: -1 becomes 65535.
  data->QuizQuestionBorder =
      static_cast<uint16_t>(static_cast<int32_t>(store->GetFloat(u"QUIZZ", u"QUIZZ_QUESTION_TEXT_BORDER", 50.0f)));
  data->QuizAnswersBorder =
      static_cast<uint16_t>(static_cast<int32_t>(store->GetFloat(u"QUIZZ", u"QUIZZ_ANSWERS_TEXT_BORDER", 25.0f)));
  data->ObjectsFadeOutSpeed = store->GetFloat(u"TOOLBAR", u"OBJECTS_FADE_OUT_SPEED", 0.05f);
  data->StarsFadeInSpeed = store->GetFloat(u"STARS", u"STARS_FADE_IN_SPEED", 0.01f);
  // Only the low eight bits are kept, so 300 would become 44.
  data->StarSeconds = store->GetInt(u"STARS", u"ADD_SECONDS_PER_STAR_IN_TIMED_MODE", 5) & 0xFF;
  // Both abuse times are cut to whole seconds, so 2.7 counts as 2. UpdateAbuse and
  // ReadGameSettingsStep turn the second one into frames.
  data->AbuseSecondsShowed = WholePart(store->GetFloat(u"ABUSE", u"ABUSE_SECONDS_SHOWED", 2.0f));
  data->AbusingUnderSeconds = WholePart(store->GetFloat(u"ABUSE", u"IS_ABUSING_UNDER_SECONDS", 2.0f));
  const int32_t overClick = store->GetInt(u"ABUSE", u"ABUSE_OVER_CLICK", kLeastAbuseClicks);
  // The value is limited to 2 to 255 before the cast: 0 becomes 2 and 300 becomes 255. A bare cast
  // would turn 256 into 0.
  data->AbuseOverClick = static_cast<uint8_t>(overClick < kLeastAbuseClicks ? kLeastAbuseClicks
                                              : overClick > 0xFF            ? 0xFF
                                                                            : overClick);
  // The minutes are cut to a whole number before they are multiplied, so 1.9 charges like 1, and
  // 0.5 gives a charge of zero.
  data->SolveCharge = WholePart(store->GetFloat(u"MINI_GAMES", u"SOLVE_CHARGE_MINUTES", 1.0f)) * kChargeFramesPerMinute;
  data->SkipCharge = WholePart(store->GetFloat(u"MINI_GAMES", u"SKIP_CHARGE_MINUTES", 3.0f)) * kChargeFramesPerMinute;
}

// The seconds are read even when time attack is off. The switch decides later, in
// UniqueIdentifierStep, whether the scenes read their own time keys.
void ReadTimeAttack(CUtilsParametersBase* external, CGameData* data) {
  data->TimeAttackEnabled = external->GetBool(u"TIME_ATTACK", u"ENABLE_TIME_ATTACK", false);
  data->SecondsPerExtraObject = external->GetInt(u"TIME_ATTACK", u"SECONDS_PER_EXTRA_OBJECT", 10);
  data->SecondsPerHiddenObject = external->GetInt(u"TIME_ATTACK", u"SECONDS_PER_HIDDEN_OBJECT", 10);
  data->SecondsPerCollectionObject = external->GetInt(u"TIME_ATTACK", u"SECONDS_PER_COLLECTION_OBJECT", 10);
  data->SecondsPerBonusObject = external->GetInt(u"TIME_ATTACK", u"SECONDS_PER_BONUS_OBJECT", 10);
}

// The sparks' blend setting, beside the base's texture key bits.
constexpr uint32_t kParticuleKeySpangle = 0x8;

constexpr char16_t kMissingFileLine[] = u"# CPelagoWorld::Load failed! \"%s\" is missing !!!\n";

// A component made into *slot, given its raw file of the data, then loaded. The failure line
// when it cannot be made or loaded; the missing-file line when its file is not there; none when
// its reader refuses the file.
template <typename Component>
TResult LoadRawComponent(CPelagoWorld* world, Component** slot, const char16_t* pattern, const char16_t* failure) {
  // On failure the component stays in *slot and is not deleted here; it still belongs to the
  // world. Callers must not take a filled slot as a sign that it loaded.
  CWorldData* data = world->GetWorldData();
  *slot = new Component(data);
  if (*slot == nullptr) {
    LogPrint(data->logPath, kNoLog, failure);
    return RESULT_FAILED;
  }
  CUtilsStream* stream = world->OpenDataFile(pattern, 0, kMissingFileLine);
  if (stream == nullptr) return RESULT_FAILED;
  // The raw description is read before Load runs. The stream is closed and deleted before the
  // result is looked at, so a refused file does not leak it.
  const TResult read = (*slot)->ReadRaw(stream);
  stream->Close();
  delete stream;
  if (Failed(read)) return RESULT_FAILED;
  if (Failed((*slot)->Load())) {
    LogPrint(data->logPath, kNoLog, failure);
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

}  // namespace

// Returns at the first part that fails and does not undo what was made before it; that is left to
// the release. The layout must be settled before the managed world loads, because it can change
// the virtual size handed on.
TResult CPelagoWorld::Load(platform::HWND window, uint16_t width, uint16_t height, uint8_t colorDepth,
                           uint8_t fullScreen, uint8_t resizable, uint8_t verticalSync, int32_t orientation,
                           const char16_t* dataFolder, uint16_t virtualWidth, uint16_t virtualHeight) {
  CWorldData* world = m_pWorldData;
  CUtilsParametersBase* store = world->gameParameters;
  // Every size and setting of the game comes from its store; a world without one cannot start.
  if (store == nullptr) {
    LogPrint(world->logPath, kNoLog, u"# CPelagoWorld::Load failed! no game parameters\n");
    return RESULT_FAILED;
  }
  world->powerOfTwoRequired = 1;
  CGameData* data = m_pGameData;
  data->DesignSize[0] = store->GetFloat(u"CAMERA", u"DEFAULT_WIDTH", 1024.0f);
  data->DesignSize[1] = store->GetFloat(u"CAMERA", u"DEFAULT_HEIGHT", 768.0f);
  // The four factors are stored for the later steps: the text factor at index 3 scales every font
  // size, and the one at index 0 scales the popup margin. TextureShift[0] comes from here, while
  // LoadFontStep fills TextureShift[1].
  const WindowLayout layout = ChooseWindowLayout(width, height, data->DesignSize[0], data->DesignSize[1]);
  data->LayoutFactor[0] = layout.factorX;
  data->LayoutFactor[1] = layout.factorY;
  data->LayoutFactor[2] = layout.mixedFactor;
  data->LayoutFactor[3] = layout.textFactor;
  data->TextureShift[0] = layout.textureShift;
  // When scaling up, the design size replaces the virtual size the caller passed, and the managed
  // world below is loaded with it.
  if (layout.scaleUp) {
    virtualWidth = layout.designWidth;
    virtualHeight = layout.designHeight;
  }

  LogPrint(world->logPath, kNoLog, u"# CPelagoWorld::Load - CManagedWorld::Load\n");
  if (Failed(CManagedWorld::Load(window, width, height, colorDepth, fullScreen, resizable, verticalSync, orientation,
                                 dataFolder, virtualWidth, virtualHeight))) {
    LogPrint(world->logPath, kNoLog, u"# CWorld::Load failed! internal error\n");
    return RESULT_FAILED;
  }
  LogPrint(world->logPath, kNoLog, u"# CPelagoWorld::Load - LoadScreenshot\n");
  if (Failed(LoadScreenshot())) return RESULT_FAILED;
  LogPrint(world->logPath, kNoLog, u"# CPelagoWorld::Load - LoadSoundsManager\n");
  // A machine without audio still starts: no sounds manager is made here, and the sound and music
  // steps return success without doing anything.
  if (AudioOf(world) != nullptr) {
    if (Failed(LoadSoundsManager())) return RESULT_FAILED;
    m_pSoundsManager->SetVolume(m_SoundVolume);
  }
  LogPrint(world->logPath, kNoLog, u"# CPelagoWorld::Load - LoadWorld\n");
  if (Failed(LoadWorld(0))) return RESULT_FAILED;
  platform::ShowCursor(true);
  // The first frame must not count the time the load took.
  if (m_pTimerFactor != nullptr) m_pTimerFactor->Update();
  return RESULT_OK;
}

// Each table row pairs a log name with a step method, and either may be null.
// ReadBackgroundSizeStep runs without a line, while OnLoadPartners only writes its line. When
// adding or moving a row, check which members the step reads and which earlier row fills them. The
// int32_t argument is not used.
TResult CPelagoWorld::LoadWorld(int32_t) {
  struct Step {
    const char16_t* name;            // null: the step issues no line
    TResult (CPelagoWorld::*run)();  // null: the step only issues its line
  };
  // The background and the menu dialog come after the background size; the interface
  // components, menu scenes, popup texts and the construction file after the more-games list.
  static constexpr Step kSteps[] = {
      {u"LoadExternalParam", &CPelagoWorld::LoadExternalParamStep},
      {u"LoadFont", &CPelagoWorld::LoadFontStep},
      {u"OnRawSounds", &CPelagoWorld::LoadSoundListStep},
      {u"LoadMusicManager", &CPelagoWorld::LoadMusicStep},
      {u"LoadBrightnessManager", &CPelagoWorld::LoadBrightnessStep},
      {u"OnLoadPartners", nullptr},  // nothing of the partners lasts
      {u"LoadStringsManager", &CPelagoWorld::LoadStringsStep},
      {nullptr, &CPelagoWorld::ReadBackgroundSizeStep},
      {u"CBackground", &CPelagoWorld::LoadBackgroundStep},
      {u"CMenus", &CPelagoWorld::CreateMenuDialogStep},
      {u"CWebScoring", &CPelagoWorld::ReadGameSettingsStep},
      {u"GET_PARAMETERS_MORE_GAMES", &CPelagoWorld::ReadMoreGamesStep},
      {u"CToolbar", &CPelagoWorld::LoadToolbarStep},
      {u"CBorders", &CPelagoWorld::LoadBordersStep},
      {u"CHint", &CPelagoWorld::LoadHintStep},
      {u"CStars", &CPelagoWorld::LoadStarsStep},
      {u"CParticules", &CPelagoWorld::LoadParticulesStep},
      {u"CFlashlight", &CPelagoWorld::LoadFlashlightStep},
      {u"CBubbleText", &CPelagoWorld::LoadBubbleTextStep},
      {u"CTouchScreen", &CPelagoWorld::CreateTouchScreenStep},
      {u"CInertiaPosition pos", &CPelagoWorld::LoadCameraInertiaStep},
      {u"CInertiaPosition credits", &CPelagoWorld::LoadCreditsInertiaStep},
      {u"CScreenLayeredMenu intro", &CPelagoWorld::LoadIntroMenuStep},
      {u"CScreenLayeredMenu outro", &CPelagoWorld::LoadOutroMenuStep},
      {u"m_pMenuDialog->Load", &CPelagoWorld::LoadMenuDialogStep},
      {u"CPopupText objectif", &CPelagoWorld::CreatePopupObjectiveStep},
      {u"CPopupText waiting", &CPelagoWorld::CreatePopupWaitingStep},
      {u"CPopupText ingame", &CPelagoWorld::CreatePopupInGameStep},
      {u"CPopupText tuto", &CPelagoWorld::CreatePopupTutoStep},
      {u"OnPrepareGame", &CPelagoWorld::PrepareGameStep},
      {u"UniqueIdentifier", &CPelagoWorld::UniqueIdentifierStep},
      {u"OnLoadProfile", &CPelagoWorld::LoadProfilesStep},
  };
  // kLoadWorldSteps is declared elsewhere, so a row added or removed here must be matched there or
  // the build stops.
  static_assert(sizeof kSteps / sizeof kSteps[0] == kLoadWorldSteps);
  for (size_t i = 0; i < kLoadWorldSteps; ++i) {
    const Step& step = kSteps[i];
    // Called for every row before its step runs, including rows without a name or a method, so the
    // index always counts table rows.
    OnLoadWorldStep(i);
    if (step.name != nullptr) LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::LoadWorld - %s\n", step.name);
    if (step.run != nullptr && Failed((this->*step.run)())) return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CPelagoWorld::LoadExternalParamStep() {
  char16_t name[kWorldTextUnits];
  if (StringPrintf(name, kWorldTextUnits, pelago::names::kExternalArchive, m_pWorldData->dataPath, m_appName,
                   pelago::names::kPlatformName) < 0) {
    return RESULT_FAILED;
  }
  // The archive has to be set before the parameter file can be read out of it. Brightness, web
  // links and time attack all read m_pExternalParameters later, which is why this step comes
  // first.
  SetExternalPacker(name, 0, nullptr);
  return LoadExternalParam_FromPacker(pelago::names::kExternalParams);
}

// Needs the layout factors that Load stored. The popups are later created with the game style set
// here, so this must run before CreatePopup.
void CPelagoWorld::ReadTextStyles() {
  CUtilsParametersBase* store = m_pWorldData->gameParameters;
  const float text = m_pGameData->LayoutFactor[3];
  // Every font size falls back to 30 and is scaled by the text factor: with a factor of 0.5 a
  // missing key gives 15.
  auto size = [store, text](const char16_t* key) { return store->GetFloat(u"MAIN_FONT", key, 30.0f) * text; };
  // The margin follows the horizontal layout factor, not the text factor, and is cut to whole
  // units: 100 at 0.75 gives 75.
  m_sideMargin = static_cast<uint16_t>(static_cast<int32_t>(
      static_cast<float>(store->GetInt(u"MAIN_FONT", u"POPUP_TEXT_SIZE_BORDER", 100)) * m_pGameData->LayoutFactor[0]));
  // The colour field is signed, so white is stored as -1; the bits are the same.
  m_menuTextStyle = {size(u"MENU_FONT_SIZE_WIDTH"), size(u"MENU_FONT_SIZE_HEIGHT"), static_cast<int32_t>(kWhite)};
  m_gameTextStyle = {size(u"GAME_FONT_SIZE_WIDTH"), size(u"GAME_FONT_SIZE_HEIGHT"), static_cast<int32_t>(kWhite)};
  GameTextStyles& styles = m_pGameData->TextStyles;
  styles.timerWidth = size(u"TIMER_FONT_SIZE_WIDTH");
  styles.timerHeight = size(u"TIMER_FONT_SIZE_HEIGHT");
  styles.toolbarWidth = size(u"TOOLBAR_FONT_SIZE_WIDTH");
  styles.toolbarHeight = size(u"TOOLBAR_FONT_SIZE_HEIGHT");
  styles.moreGamesWidth = size(u"MOREGAMES_FONT_SIZE_WIDTH");
  styles.moreGamesHeight = size(u"MOREGAMES_FONT_SIZE_HEIGHT");
  styles.moreGamesColor = kOrange;
  styles.legalsWidth = size(u"LEGALS_FONT_SIZE_WIDTH");
  styles.legalsHeight = size(u"LEGALS_FONT_SIZE_HEIGHT");
  styles.legalsColor = kWhite;
  styles.legalsLinkColor = kOrange;
}

TResult CPelagoWorld::LoadFontStep() {
  ReadTextStyles();
  CWorldData* world = m_pWorldData;
  const float text = m_pGameData->LayoutFactor[3];
  // The font's shift is worked out from the design size after text scaling, so it can differ from
  // the shift used for the other textures.
  const uint8_t fontShift = TextureShiftFor(m_pGameData->DesignSize[0] * text, m_pGameData->DesignSize[1] * text,
                                            world->virtualWidth, world->virtualHeight);
  m_pGameData->TextureShift[1] = fontShift;
  // The shift lives in the shared world data and is meant for the font alone. It is set back to 0
  // even when LoadFont fails, which is why the result is kept in a variable; otherwise later
  // textures would be loaded with the font's shift.
  world->downscaleShift = fontShift;
  const TResult result = LoadFont(m_charsetFontSwitch);
  world->downscaleShift = 0;
  return result;
}

TResult CPelagoWorld::LoadSoundListStep() {
  if (AudioOf(m_pWorldData) == nullptr) return RESULT_OK;
  // The manager was made by Load before the table started; this step only gives it the list of
  // sounds.
  if (m_pSoundsManager == nullptr || Failed(m_pSoundsManager->OnRawSounds(pelago::names::kStringsFolder))) {
    return RESULT_FAILED;
  }
  m_pSoundsManager->SetVolume(m_SoundVolume);
  return RESULT_OK;
}

TResult CPelagoWorld::LoadMusicStep() {
  if (AudioOf(m_pWorldData) == nullptr) return RESULT_OK;
  if (Failed(LoadMusicManager())) {
    StringCopy(m_pWorldData->lastError, kWorldTextUnits, u"Missing music file");
    return RESULT_FAILED;
  }
  // Only the volume: the music starts when a screen asks for it.
  m_pMusicManager->m_volume = m_MusicVolume;
  return RESULT_OK;
}

TResult CPelagoWorld::LoadBrightnessStep() {
  if (Failed(LoadBrightnessManager())) return RESULT_FAILED;
  // A brightness already chosen is used as it is. Only kBrightnessKeep, meaning no choice yet,
  // takes the default from the external parameters.
  if (m_Brightness == kBrightnessKeep) {
    // The archive's value is kept to the levels the screen has; -1 would read as "keep".
    const int32_t level = m_pExternalParameters->GetInt(u"BRIGHTNESS", u"DEFAULT_BRIGHTNESS", kBrightnessDefault);
    m_Brightness = static_cast<uint16_t>(level < 0 ? 0 : level > kBrightnessMax ? kBrightnessMax : level);
  }
  // A screen without a gamma ramp keeps its brightness; that is no failure of the start.
  m_pBrightnessManager->SetGammaLevel(m_Brightness);
  return RESULT_OK;
}

TResult CPelagoWorld::LoadStringsStep() {
  if (Failed(LoadStringsManager())) return RESULT_FAILED;
  CStringsManager* strings = m_pStringsManager;
  // With kCurrentLanguage the manager keeps the language it has. The SetLanguage call at the end
  // then applies whichever language is in place by that time.
  if (m_Language != kCurrentLanguage) strings->m_language = m_Language;
  if (Failed(strings->OnRawSymbols(m_fontKind, pelago::names::kStringsFolder)) ||
      Failed(strings->InitBreakRules(m_fontKind)) ||
      Failed(strings->ProbeLanguages(m_fontKind, pelago::names::kStringsFolder, 0))) {
    return RESULT_FAILED;
  }
  ApplyStoredPassword();
  return SetLanguage(kCurrentLanguage);
}

TResult CPelagoWorld::ReadBackgroundSizeStep() {
  CUtilsParametersBase* store = m_pWorldData->gameParameters;
  // Indexes 0 and 1 hold the size of the background object, 2 and 3 that of its texture.
  // LoadProfilesStep uses the texture pair to work out the greatest zoom.
  float* size = m_pGameData->BackgroundSize;
  size[0] = store->GetFloat(u"CAMERA", u"BACKGROUND_OBJECT_WIDTH", 1024.0f);
  size[1] = store->GetFloat(u"CAMERA", u"BACKGROUND_OBJECT_HEIGHT", 1024.0f);
  size[2] = store->GetFloat(u"CAMERA", u"BACKGROUND_TEXTURE_WIDTH", 1024.0f);
  size[3] = store->GetFloat(u"CAMERA", u"BACKGROUND_TEXTURE_HEIGHT", 768.0f);
  return RESULT_OK;
}

TResult CPelagoWorld::LoadBackgroundStep() {
  CGameData* data = m_pGameData;
  // kNoLogo is both the number of logos and the index that means none, so the loop fills exactly
  // the valid entries.
  for (int32_t i = 0; i < kNoLogo; ++i) {
    GetLogoTextureName(i, m_pWorldData->gameParameters, data->LogoNames[i], kGameNameUnits);
  }
  // The logo names must be filled before this. The screen state set below is kStateLogo0 plus the
  // logo's index, so the logo states have to be numbered in a row: logo 1 is shown in kStateLogo0
  // + 1.
  delete m_pBackground;
  m_pBackground = new CBackground(m_pWorldData);
  if (m_pBackground == nullptr || Failed(m_pBackground->Load())) return RESULT_FAILED;
  // The intro starts with the first logo shown, or without logos at the menu's loading screen.
  m_ScreenState = m_pBackground->CurrentLogo() != kNoLogo ? kStateLogo0 + m_pBackground->CurrentLogo()
                                                           : kStateMenuLoading;
  return RESULT_OK;
}

// Only makes the dialog and reads its description. Its Load waits for LoadMenuDialogStep, after
// the intro and outro menu scenes, and relies on the object made here.
TResult CPelagoWorld::CreateMenuDialogStep() {
  delete m_pMenuDialog;
  m_pMenuDialog = new CMenus(m_pWorldData);
  if (m_pMenuDialog == nullptr) return RESULT_FAILED;
  CUtilsStream* stream =
      OpenDataFile(pelago::names::kMenuDialogFile, 0, u"# CPelagoWorld::Load failed! \"%s\" is missing !!!\n");
  if (stream == nullptr) return RESULT_FAILED;
  const TResult read = m_pMenuDialog->ReadFromRaw(stream);
  stream->Close();
  delete stream;
  return Failed(read) ? RESULT_FAILED : RESULT_OK;
}

TResult CPelagoWorld::LoadMenuDialogStep() {
  // The scoreboard's replies open the dialog's result dialogs.
  if (m_pWebScoring != nullptr) m_pWebScoring->SetDialog(m_pMenuDialog);
  if (Succeeded(m_pMenuDialog->Load())) return RESULT_OK;
  LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::Load failed! CMenuDialog error\n");
  return RESULT_FAILED;
}

TResult CPelagoWorld::ReadGameSettingsStep() {
  CGameData* data = m_pGameData;
  // Without a network module or prefetch.params' switch the game runs without a scoreboard.
  if (m_pNetworkEngine != nullptr && data->WebScoringEnabled != 0) {
    m_pWebScoring = new CWebScoring(this);
    if (m_pWebScoring == nullptr || Failed(m_pWebScoring->Load())) {
      LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::Load failed! CWebScoring error\n");
      return RESULT_FAILED;
    }
  }
  ReadWebLinks(m_pExternalParameters, data);
  data->PlayMode = kPlayNone;
  // The arrays are freed first because the reset on the next line overwrites the records, and with
  // them the only pointers shown to those arrays. MakeLevelTimes gives the records new ones once
  // the number of levels is known.
  FreeLevelTimes();
  for (ProfileRecord& record : data->ProfileRecords) record = ProfileRecord{};
  data->ElementTotal = 0;
  data->ParamTotal = 0;

  CUtilsParametersBase* store = m_pWorldData->gameParameters;
  m_AutoCenterSpeed = store->GetFloat(u"CAMERA", u"AUTO_CENTER_SPEED", 0.005f);
  ReadPlaySettings(store, data);
  // Must follow ReadPlaySettings, which fills the seconds. The window is counted in frames: 2
  // seconds become 60.
  m_WrongClickTime = data->AbusingUnderSeconds * kFramesPerSecond;
  // The fallback 0 lies outside the accepted range of 1 to 4, so a store without this key stops
  // the load.
  const int32_t particle = store->GetInt(u"MINI_GAMES", u"ON_BUTTON_PARTICULE_INDEX", 0);
  // Negative indexes are refused too: stored minus one they would name no particle.
  if (particle < 1 || particle > kButtonParticleCount) {
    LogPrint(m_pWorldData->logPath, kNoLog,
             u"# CPelagoWorld::Load error ON_BUTTON_PARTICULE_INDEX invalid index !!!\n");
    return RESULT_FAILED;
  }
  // The data counts from 1 and the game from 0, so 4 is stored as 3.
  data->ButtonParticle = static_cast<uint8_t>(particle - 1);
  ReadTimeAttack(m_pExternalParameters, data);
  return RESULT_OK;
}

TResult CPelagoWorld::ReadMoreGamesStep() {
  m_pGameData->TextFormat = kGameTextFormat;
  return LoadMoreGamesParams();
}

// Has to succeed before the last two steps, since both walk the levels up to m_LevelCount.
TResult CPelagoWorld::PrepareGameStep() {
  if (Succeeded(OnPrepareGame(0))) return RESULT_OK;
  LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::Load failed! OnPrepareGame error\n");
  return RESULT_FAILED;
}

TResult CPelagoWorld::LoadBordersStep() {
  m_pBorders = new CBorders(m_pWorldData);
  if (m_pBorders == nullptr || Failed(m_pBorders->Load())) {
    LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::Load failed! CBorders error\n");
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Unlike the borders or the flashlight, the hint and the stars have a raw file of their own, so
// they go through LoadRawComponent, which reads that file before Load.
TResult CPelagoWorld::LoadHintStep() {
  return LoadRawComponent(this, &m_pHint, pelago::names::kMenuHintFile, u"# CPelagoWorld::Load failed! CHint error\n");
}

TResult CPelagoWorld::LoadStarsStep() {
  return LoadRawComponent(this, &m_pStars, pelago::names::kMenuStarsFile,
                          u"# CPelagoWorld::Load failed! CStars error\n");
}

TResult CPelagoWorld::LoadParticulesStep() {
  m_pParticules = new CParticules(m_pWorldData);
  if (m_pParticules == nullptr) return RESULT_FAILED;
  // The callback draws text for the particles and gets the world as its data. Both are set before
  // Create.
  m_pParticules->SetTextCallback(PopupTextDrawCallback);
  m_pParticules->SetTextData(m_pWorldData->world);
  CUtilsParametersBase* store = m_pWorldData->gameParameters;
  // One bit is set for each kind to be blended this way. The switches fall back to true, so a
  // store without them sets all three bits.
  uint32_t blend = 0;
  if (store->GetBool(u"PARTICULES", u"BLEND_ONE_ON_STARS", true)) blend |= kParticuleKeyStar;
  if (store->GetBool(u"PARTICULES", u"BLEND_ONE_ON_SPANGLE", true)) blend |= kParticuleKeySpangle;
  if (store->GetBool(u"PARTICULES", u"BLEND_ONE_ON_PULSE", true)) blend |= kParticuleKeyPulse;
  m_pParticules->SetKindMask(kParticuleMaskSpin | kParticuleMaskLoop | kParticuleMaskSpark);
  return m_pParticules->Create(kParticuleSizeTable, blend);
}

TResult CPelagoWorld::LoadFlashlightStep() {
  m_pFlashlight = new CFlashlight(m_pWorldData);
  if (m_pFlashlight == nullptr || Failed(m_pFlashlight->Load())) {
    LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::Load failed! CFlashlight error\n");
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CPelagoWorld::LoadBubbleTextStep() {
  m_pBubbleText = new CBubbleText(m_pWorldData);
  if (m_pBubbleText == nullptr || Failed(m_pBubbleText->Load())) {
    LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::Load failed! CBubbleText error\n");
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CPelagoWorld::LoadToolbarStep() {
  m_pToolbar = new CToolbar(m_pWorldData);
  if (m_pToolbar == nullptr || Failed(m_pToolbar->Load())) {
    LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::Load failed! CToolbar error\n");
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CPelagoWorld::CreateTouchScreenStep() {
  CUtilsParametersBase* store = m_pWorldData->gameParameters;
  auto channel = [store](const char16_t* key, int32_t fallback) {
    // Masking to eight bits keeps an oversized value from spilling into the neighbouring channel:
    // 256 becomes 0.
    return static_cast<uint32_t>(store->GetInt(u"TOUCH_SCREEN", key, fallback)) & 0xFF;
  };
  // Packed as alpha, red, green, blue from the top byte down. The fallbacks give 0xFFFFFF00, an
  // opaque yellow.
  const uint32_t color = channel(u"TOUCH_COLOR_A", 255) << 24 | channel(u"TOUCH_COLOR_R", 255) << 16 |
                         channel(u"TOUCH_COLOR_G", 255) << 8 | channel(u"TOUCH_COLOR_B", 0);
  m_pTouchScreen = new CTouchScreen(m_pWorldData);
  if (m_pTouchScreen == nullptr) return RESULT_FAILED;
  // The store holds the full width but half of it is passed on, so the fallback 32 becomes 16.
  return m_pTouchScreen->Create(store->GetFloat(u"TOUCH_SCREEN", u"TOUCH_WIDTH", 32.0f) * 0.5f, color,
                                u"TOUCH_SCREEN", u"TOUCH_TEXTURE_FILE_NAME");
}

// Shared by the camera and the credits, which each own a separate object. On failure the object
// stays in its slot.
TResult CPelagoWorld::LoadInertia(CInertiaPosition** slot, const char16_t* failureLine) {
  *slot = new CInertiaPosition(m_pWorldData);
  if (*slot == nullptr || Failed((*slot)->Load())) {
    LogPrint(m_pWorldData->logPath, kNoLog, failureLine);
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CPelagoWorld::LoadCameraInertiaStep() {
  return LoadInertia(&m_pInertiaPosition, u"# CPelagoWorld::Load failed! CInertiaPosition error\n");
}

TResult CPelagoWorld::LoadCreditsInertiaStep() {
  return LoadInertia(&m_pInertiaCredits, u"# CPelagoWorld::Load failed! CInertiaPosition credits error\n");
}

// Uses the game text size from ReadTextStyles, so the font step must have run. The name appears
// only in the failure line.
TResult CPelagoWorld::CreatePopup(CPopupText** slot, const char16_t* name) {
  *slot = new CPopupText(m_pWorldData);
  if (*slot == nullptr || Failed((*slot)->Create(m_gameTextStyle.width, m_gameTextStyle.height))) {
    LogPrint(m_pWorldData->logPath, kNoLog, u"# CPelagoWorld::Load failed! CPopupText %s error\n", name);
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CPelagoWorld::CreatePopupObjectiveStep() { return CreatePopup(&m_pPopupObjective, u"objectif"); }
TResult CPelagoWorld::CreatePopupWaitingStep() { return CreatePopup(&m_pPopupWaiting, u"waiting"); }
TResult CPelagoWorld::CreatePopupInGameStep() { return CreatePopup(&m_pPopupInGame, u"ingame"); }
TResult CPelagoWorld::CreatePopupTutoStep() { return CreatePopup(&m_pPopupTuto, u"tuto"); }

TResult CPelagoWorld::UniqueIdentifierStep() {
  m_pGameData->AppName8Length = static_cast<int32_t>(GetAppName8(m_pGameData->AppName8));
  // The levels are read by now: a game with a mini-game offers the replay screen in its menu.
  m_pGameData->HasMiniGames = 0;
  for (uint32_t i = 0; i < m_LevelCount; ++i) {
    if (IsMiniGameLevel(m_ppLevels[i])) m_pGameData->HasMiniGames = 1;
  }
  // The switch is part of the loop condition, so with time attack off no level is visited at all.
  for (uint32_t i = 0; m_pGameData->TimeAttackEnabled != 0 && i < m_LevelCount; ++i) {
    // The type code is checked before the cast, and a level of another class still gives null, so
    // only real hidden object scenes read time keys.
    auto* scene = m_ppLevels[i] != nullptr && m_ppLevels[i]->m_TypeCode == kScreenTypeHiddenObject
                      ? dynamic_cast<CScreenLayeredLevelVossik*>(m_ppLevels[i])
                      : nullptr;
    // The keys count levels from 1: the level at index 0 reads those of number 1.
    if (scene != nullptr) scene->ReadTimeKeys(m_pExternalParameters, static_cast<int32_t>(i) + 1);
  }
  return RESULT_OK;
}

TResult CPelagoWorld::LoadProfilesStep() {
  // The arrays must exist before the slots are loaded; a slot without a file then keeps the empty
  // times written here.
  const TResult made = MakeLevelTimes();
  if (Failed(made)) return made;
  // A slot without a usable file keeps "none".
  for (uint8_t slot = 0; slot < kProfileSlots; ++slot) LoadProfileSlot(slot, false);
  m_pMenuDialog->Layout(kDialogMain);
  // At least the ratio, and enough to show the background's texture pixel for pixel.
  const float ratio = m_pWorldData->gameParameters->GetFloat(u"CAMERA", u"MAX_ZOOM_REF_RATIO", 1.0f);
  const float* background = m_pGameData->BackgroundSize;
  const float factor = m_pWorldData->factorZ;
  // The texture size is scaled by factorZ before the zoom that covers the screen is worked out
  // from it.
  const float cover = GetCoverZoom(background[2] * factor, background[3] * factor, false, false);
  // Takes the larger of the two values. A cover zoom of 0.5 gives 2, which beats a ratio of 1; a
  // cover zoom of 1.25 gives 0.8, so the ratio of 1 is used.
  m_pGameData->MaxZoom = 1.0f / cover > ratio ? 1.0f / cover : ratio;
  return RESULT_OK;
}

// Frees each record's old array before making the new one, so it can run again without leaking.
// When memory runs out, the record at hand is left with a null array and the records after it are
// not touched.
TResult CPelagoWorld::MakeLevelTimes() {
  // At least one entry, so that a game without levels still has an array to save.
  const size_t count = m_LevelCount > 0 ? m_LevelCount : 1;
  for (ProfileRecord& record : m_pGameData->ProfileRecords) {
    MemoryFree(record.levelTimes, __FILE__, __LINE__);
    record.levelTimes = static_cast<LevelTime*>(MemoryCalloc(count, sizeof(LevelTime), __FILE__, __LINE__));
    if (record.levelTimes == nullptr) return RESULT_OUT_OF_MEMORY;
    // The play time, the best time and each level's time are marked as not set, so a new record
    // differs from one that was really played.
    SetNoTime(&record.playTimePart, &record.playMinutes, &record.playHours);
    SetNoTime(&record.bestTimePart, &record.bestMinutes, &record.bestHours);
    for (size_t i = 0; i < count; ++i) {
      LevelTime& time = record.levelTimes[i];
      SetNoTime(&time.part, &time.minutes, &time.hours);
    }
  }
  return RESULT_OK;
}

void CPelagoWorld::FreeLevelTimes() {
  for (ProfileRecord& record : m_pGameData->ProfileRecords) {
    MemoryFree(record.levelTimes, __FILE__, __LINE__);
    // Clearing the pointer keeps a later call from freeing the same array twice.
    record.levelTimes = nullptr;
  }
}

TResult CPelagoWorld::UnloadWorld() {
  // A settings file that cannot be written does not stop the release.
  SaveOptions();
  // The dialog is made before the game settings are read. If loading stopped before that point,
  // there is no dialog and no profile is written.
  if (m_pMenuDialog != nullptr) {
    // A level that failed to start leaves its game to fail again: that slot starts over. The
    // other players' games stay as they were saved.
    if (m_pMenuDialog->m_dialogKind == kDialogLevelFailed) {
      // The slot is checked first because CurrentProfile may name no slot, and the reset would
      // then have no record to work on.
      if (m_pGameData->CurrentProfile < kProfileSlots) ResetProfileSlot(m_pGameData->CurrentProfile, false);
    } else if (m_pGameData->PlayMode != kPlayNone) {
      // Saves only while a game is in play. The result is not looked at, so a failed save does not
      // hold up the release.
      SaveCurrentProfile(m_pGameData->CurrentProfile);
    }
  }
  // Must come last: the code above still reads the menu dialog and the profile.
  DeleteParts(true);
  return RESULT_OK;
}

TResult CPelagoWorld::Release() {
  // The parts were made with the managed world's data, so they go before it, in the reverse order
  // of Load.
  if (Failed(UnloadWorld())) return RESULT_FAILED;
  return Failed(CManagedWorld::Release()) ? RESULT_FAILED : RESULT_OK;
}
