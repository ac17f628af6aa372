#pragma once
// The game: the managed world with the game's interface components, menu scenes and dialog,
// levels and tooltip panels, popup texts, profiles and options, run as a machine of numbered
// screen states. It owns the game data block hung on the world record.
#include <cstddef>
#include <cstdint>

#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/GameData.h"
#include "Pelago/PasswordStore.h"
#include "Pelago/ProfileFile.h"
#include "TarnelUtils/FIFOList.h"

class CBackground;
struct StageMessage;
class CBubbleText;
class CBorders;
class CFlashlight;
class CHint;
class CInertiaPosition;
class CMenus;
class CMenusManager;
class CMoreBase;
class CMoreBonus;
class CMoreGames;
class CParticules;
class CPopupText;
class CScreenLayeredLabels;
class CScreenLayeredLevelBase;
class CScreenLayeredLevelVossik;
class CScreenLayeredMenu;
class CScreenLayeredTimer;
class CScreenLayeredTooltipBase;
class CUtilsStream;
class CStars;
class CToolbar;
class CTouchScreen;
class CUtilsStream;
class CWebScoring;

// Screen states the frame dispatches on.
enum ScreenState : int32_t {
  kStateNone = 0,
  kStateLogo0 = 1,
  kStateLogo1 = 2,
  kStateLogo2 = 3,
  kStateLogo3 = 4,
  kStateMenuLoading = 5,
  kStateMenuPrepare = 6,
  kStateMenuSettle = 9,
  kStateMenu = 10,
  kStateLanguage = 11,
  kStateMoreGamesLoading = 12,
  kStateMoreGames = 13,
  kStateReplayLoading = 14,
  kStateReplay = 15,
  kStateCreditsLoading = 16,
  kStateCredits = 17,
  kStateLegalsLoading = 18,
  kStateLegals = 19,
  kStateEndLoading = 20,
  kStateEndPrepare = 21,
  kStateEndPopup = 22,
  kStateEndZoom = 23,
  kStateEndSettle = 24,
  kStateEndIdle = 25,
  kStateLevelLoading = 26,
  kStateLevelText = 27,
  kStateLevelTextStart = 28,
  kStateLevelTextRunning = 29,
  kStateLevelStart = 30,
  kStateInGamePopup = 31,
  kStateObjective = 32,
  kStateLevel = 33,
  kStateLevelOverlay = 34,
  kStateAbuse = 35,
  kStatePause = 36,
  kStateHelp = 37,
};

// The host events around a load that takes longer than a frame.
constexpr int32_t kHostEventLoadBegins = 16;
constexpr int32_t kHostEventLoadEnds = 17;

// The language argument that keeps the current language.
constexpr int32_t kCurrentLanguage = 12;
constexpr size_t kCreditsTextUnits = 4096;
// Units of a plain text file's text buffer, terminator included, and of a legal line's texts.
constexpr size_t kPlainTextUnits = 4096;

// One laid-out line of the legal text, a block of the memory wrappers in m_LegalLines.
struct LegalLine {
  uint8_t isLink;
  float extent[3];
  char16_t laidOut[kPlainTextUnits];
  char16_t linkText[kPlainTextUnits];  // the unwrapped text of a link line, empty otherwise
};

class CPelagoWorld : public CManagedWorld {
 public:
  // Allocates the game data block (zero-filled, see the constructor) and hangs it on the record.
  CPelagoWorld();
  // Deletes every part still present and frees the game data block.
  ~CPelagoWorld() override;

  // Chooses the layout factors and the virtual size, loads the managed world, the screenshot,
  // the sounds manager and then the game's parts (LoadWorld).
  TResult Load(platform::HWND window, uint16_t width, uint16_t height, uint8_t colorDepth, uint8_t fullScreen,
               uint8_t resizable, uint8_t verticalSync, int32_t orientation, const char16_t* dataFolder,
               uint16_t virtualWidth, uint16_t virtualHeight) override;
  // UnloadWorld, then the managed world.
  TResult Release() override;
  TResult Update() override;
  void Render() override;

  void OnPreLoad(int32_t value) override { (void)value; }
  TResult LoadOptions(const char16_t* appName, const char16_t* dataFolder, uint8_t flagA, uint8_t flagB) override;
  TResult SaveOptions() override;
  // Orientation 1 or 2 only.
  void OnOrientationChanged(int32_t orientation) override;
  // Host event 11 re-opens the menu dialog's current dialog; others are ignored.
  TResult OnSystemEvent(int32_t code, uintptr_t argument) override;
  TResult OnScreenSizeChanged(uint16_t width, uint16_t height) override;
  // The options and, in story mode, the current profile.
  TResult OnSuspend() override;
  // String 1 of the current table, in characters.
  TResult GetWindowTitle(const char16_t* title, const char16_t* appName, char16_t* out, size_t capacity) override;

  // The managed world's handling, then in developer mode the developer keys.
  TResult OnMessage(const platform::WindowMessage* message) override;
  void OnPointerDown(float x, float y, int32_t unused) override;
  void OnPointerMove(float x, float y, int32_t unused) override;
  void OnPointerCancel(float x, float y, int32_t unused) override;
  void OnPointerUp(float x, float y, int32_t unused) override;
  // The host's pinch comes as the two-point operation below.
  void OnPinch() override {}
  void OnZoom(float step) override;
  // A two-point gesture: the first only records the points' distance, each next one zooms by
  // its change; the touch markers follow both points.
  TResult OnPinch(float x1, float y1, float x2, float y2);
  // The tabs of the tooltip panels first, then the panels; RESULT_OK when one took the click.
  TResult ClickTooltips(float x, float y);

  // The game's parts in kLoadWorldSteps steps; OnLoadWorldStep is told of each before it runs.
  TResult LoadWorld(int32_t argument);
  static constexpr size_t kLoadWorldSteps = 32;
  // Nothing here; a test follows the steps through it (to make one step alone short of memory).
  virtual void OnLoadWorldStep(size_t step) { (void)step; }
  TResult UnloadWorld();
  TResult SetPaths(const char16_t* appName, const char16_t* dataFolder, uint8_t flagA, uint8_t flagB);
  // The developer, scoreboard, link and force-charset-font bytes of the data folder's
  // prefetch.params; RESULT_FAILED when the file is missing.
  TResult ReadPrefetchParams();
  TResult SetLanguage(int32_t language);
  // Frees every laid-out legal line (blocks of the memory wrappers) and empties the list.
  void ClearLegals();
  // The "ingame" popup's next page and the change to state; RESULT_FAILED, state unchanged, when
  // it has no text. An idle popup first takes a queued text: the current level's once levels
  // queue texts, else the first panel's.
  TResult ShowNextGameText(int32_t state);
  // The "waiting" popup's first page; RESULT_FAILED when it has no text. The pending level's
  // intro text feeds it here once levels exist.
  TResult PrepareLevelText();
  // A plain text file of the strings folder's name into out (kPlainTextUnits units, always
  // zero-ended), its zeros and line separators but the last unit turned into line feeds.
  TResult OnWhoisTextEx(const char16_t* name, char16_t* out);
  // The credits before their layout: the main credits file, the extra one when named and present,
  // then the title, the commons' first string, the version and the sizes.
  TResult ReadCreditsText(int32_t language, char16_t* out);
  // The credits laid out into m_pCreditsText, measured, scrolled in from below.
  TResult LoadCredits(int32_t language);
  // The copyrights file laid out line by line into m_LegalLines.
  TResult Load_Legals(int32_t language);
  // The more-games list of the external archive, else the main one; always RESULT_OK.
  TResult LoadMoreGamesParams();

  // A web address remembered for the leave-the-game question; the empty text forgets it, null
  // opens the remembered one. Anything but a web address (platform::IsWebAddress) does nothing.
  void OpenUrl(const char16_t* address);
  // Saves, opens the remembered address and asks the program to end, whatever the save gave.
  void QuitGame();
  // The desktop's default handler for a web address; anything else is not handed on.
  void ShellOpenFile(const char16_t* address);
  // Reads the construction file and builds every level and tooltip panel by its type code, the
  // labels and timer screens with their descriptions, and the tutorial table. On failure what was
  // made stays in the world's arrays for UnloadWorld.
  TResult OnPrepareGame(int32_t argument);
  // The data file of the pattern (with index for a numbered one) opened past its raw file header;
  // null, with missingLine issued for the file's name (its %s), when it is not there or its
  // header does not match.
  CUtilsStream* OpenDataFile(const char16_t* pattern, int32_t index, const char16_t* missingLine);

  // State changes: immediate, or at the end of the next Render under a captured picture.
  void SetScreenState(int32_t state, bool transition);
  void CommitScreenState();
  void SetSoundVolume(float volume);
  void SetMusicVolume(float volume, bool stopWhenSilent);

  // Loads one menu scene, frees what the menu does not show (the other scene, the current
  // level), restarts the menu music and leaves no game in play; answers the scene, which the
  // caller makes the current one. After a finished story the level's last text goes into the in-game popup.
  CScreenLayeredMenu* PrepareIntroMenu();
  CScreenLayeredMenu* PrepareOutroMenu();
  // Panel index (low 8 bits): locking starts closing one that is not closed; unlocking starts
  // opening one that is not open. Both ask the frame to let the panels settle.
  void LockTooltip(uint32_t panel);
  void UnlockTooltip(uint32_t panel);
  // The panel of that index, or null.
  CScreenLayeredTooltipBase* Panel(uint32_t index) const;
  // The level has an element of that index.
  bool HasLevelElement(uint32_t level, uint32_t element) const;
  // Every index the panels' descriptions hold names a level, panel, element or stage the game
  // has; else false after a log line naming the panel.
  bool CheckPanelIndices() const;
  // The level of that index (-1 none), or null.
  CScreenLayeredLevelBase* Level(int32_t index) const;
  // Every level's list targets against the screens read; a bad one fails after a line naming
  // its level.
  TResult CheckLevelTargets() const;
  // Makes the level current and puts it into play (its stage in progress when it is the level in
  // use and no stage is pending), marks and saves the story's slot. A level that cannot be
  // loaded stops the entry: no level is current, nothing is saved, the menu follows.
  void StartLevel(int32_t level);
  // The timer ran out or its restart was clicked: the timer hides.
  void OnTimeOver();
  // Stores the offset as the parallax offset, x and y clamped to -1..1.
  void SetParallax(const float offset[3]);

  // The camera of the current level. The free area is the screen less the toolbar's side column
  // and bar (each 0 when the level hides it, or when asked to leave it out).
  float GetCoverZoom(float w, float h, bool noBar, bool noSide) const;
  float GetCoverZoomX(float w, bool noSide) const;
  float GetCoverZoomY(float h, bool noBar) const;
  // The background's reference size fitted into the free area, a little larger by the column.
  void GetFittedSize(float out[2], bool noBar, bool noSide) const;
  // No level, a level whose zoom mode is not free, or a maximum zoom of exactly 1.
  bool IsZoomFixed() const;
  // The current level is a hidden-object scene with its parallax byte set.
  bool IsParallaxLevel() const;
  // Keeps the position (fractions of the free range with fraction set) inside the scene and the
  // zoom inside its range, applying a zoom step or the zoom button's cycle; margin (null: none)
  // lets a pressed camera go past the edges and relaxes when not pressed. Nothing for a level
  // without a scene size above 0.
  void ClampCamera(float position[3], bool fraction, float* zoom, float step, bool reset, float* margin,
                   bool pressed);
  // An eased move that shows the scene point (x, y); zoom -1 = cover.
  void MoveCameraTo(float x, float y, float zoom);
  void MoveCameraToTopRight();
  void MoveCameraToBottomRight();
  // The camera at once at (x, y) read as fractions of the free range; the move's zoom is cover.
  void SetCameraFraction(float x, float y);
  // The toolbar's side column width and bar height, each 0 without a toolbar, when the current
  // level hides it or when asked to leave it out.
  void FreeAreaInsets(bool noBar, bool noSide, float* side, float* bar) const;
  void StopCameraMove();
  // Unless a move runs: the level's start, clamped, and the matrices.
  void ResetCamera();
  void ApplyCamera();
  // In the states after the menu, but the abuse overlay, with no pending state: the next clamp
  // steps the zoom.
  void RequestZoomReset();
  // Developer mode: the skip of the current text, objective, help page or the level's own step;
  // nothing in other states.
  void DevSkip();
  // The element of the current hidden-object scene handed to the inventory panel it names, on
  // the first of that panel's visible targets that waits for it; RESULT_FAILED when none does.
  TResult DevGiveToPanel(uint32_t element);

  // The slot's profile file, read (a missing file fails; wholeGame reads the saved game too) or
  // written whole through a crash-safe save.
  TResult LoadProfileSlot(uint8_t slot, bool wholeGame);
  TResult SaveProfileSlot(uint8_t slot);
  // The slot's record written into its file, the saved game after it kept as it is; fails, the
  // file untouched, without a save of this game.
  TResult SaveProfileRecord(uint8_t slot);
  // Nothing in replay mode, which keeps the slot's save as the story left it.
  TResult SaveCurrentProfile(uint8_t slot);
  // Leaves an empty file, clears the name when asked, resets the record and its option bytes.
  TResult ResetProfileSlot(uint8_t slot, bool clearName);
  // Progress and play and level times cleared; the stamp and the best time stay.
  static void ResetProfileRecord(ProfileRecord* record, size_t levelCount);
  // The starting profile gives the world and its screens their first state and the slot its
  // play and level times; a replay plays on the starting profile alone and the slot keeps its
  // times.
  TResult OnLoadVirginProfile(uint8_t slot, bool replay = false);
  // A damaged or foreign save changes neither the record nor the level members: the record is
  // read into a scratch one, copied only once the whole read succeeded.
  TResult LoadProfile(CUtilsStream* stream, ProfileRecord* record, bool wholeGame, bool force);
  TResult SaveProfile(CUtilsStream* stream, const ProfileRecord& record);
  // This frame's time added to the slot's play time and the current level's time.
  void AddPlayTime(uint8_t slot);
  static void StampProfileDate(ProfileRecord* record);

  // The game's flow. A request only records a pending level, stage or screen state; the frame
  // and the level entry carry it out. Each play mode is set only once its game was read.
  TResult NewGame();
  // The current slot's saved game; its current level requested, or its pending level left
  // requested. RESULT_FAILED when the save cannot be read or neither level can be played.
  TResult ContinueGame();
  // One level from the starting profile without touching the slot; RESULT_FAILED when the level
  // cannot be requested.
  TResult ReplayLevel(int32_t level);
  // The current level leaves its stage when another level or a stage is asked for, even if the
  // request then fails; a level that is not there or not available fails.
  TResult RequestLevel(int32_t level);
  // The stage stays pending even when the current level cannot be requested.
  TResult RequestStage(int32_t stage);
  // A finished story is stamped, keeps its best time and is saved, unless skip is set or no
  // story is played; the end of the story follows in every case.
  void EndGame(bool skip);
  void ShowMoreBonus();
  void RequestLanguage(int32_t language);
  // The list screens opened in that language, an open one closed first; RESULT_FAILED, with
  // none left open, when the screen cannot be loaded.
  TResult OpenMoreGames(int32_t language);
  void CloseMoreGames();
  TResult OpenMoreBonus(int32_t language);
  // The replay's level is no longer current, its models freed, then the replay screen goes.
  void CloseMoreBonus();

  // The screens over the level in play.
  // The pause dialog over the level.
  void PauseGame();
  // The objective's text in its popup over the level.
  void ShowObjective();
  // A level's objective record: its first byte set clears the objective, else a text other than
  // -1 becomes it; the toolbar's buttons follow.
  void SetObjective(const StageMessage& objective);
  // A running game is saved, a replayed level freed, and the main menu loads with its dialog.
  void ReturnToMenu();
  // The main dialog, then the menu's loading screen.
  void ShowMainMenu();
  void ResumeLevel();
  // The current level's models freed and no level current.
  void ForgetCurrentLevel();
  void ShowLevelOverlay();
  // The current level's help pages of that id, over the level (at once from the pause dialog).
  void ShowHelpPager(int32_t helpId);
  // The countdown with its restart button, which is a time over.
  void RenderTimer();
  // Open and moving panels, then the closed ones, each in index order.
  void RenderTooltips();

  CGameData* GameData() const { return m_pGameData; }
  // The current profile's help-seen byte of the help id, or null when the record has none.
  uint8_t* HelpSeenByte(int32_t helpId) const;
  // The character in the strings manager's symbol alphabet.
  char16_t TextSymbol(char16_t character) const;
  // The break character of wrapped texts: the space, or none for languages that break anywhere.
  char16_t WrapBreakCharacter(int32_t language) const;
  // The navigation buttons the list screens use; null while there are none.
  CMenusManager* MenuNavigation() const;
  // "_strings.<code><part><suffix>" of the strings folder, behind the data folder for loose
  // files; false when the language has no code or the name does not fit.
  bool TextFilePath(int32_t language, const char16_t* part, char16_t* out, size_t capacity);

  uint8_t m_RenderFlag = 0;
  int32_t m_ScreenState = kStateMenuLoading;
  int32_t m_PreviousScreenState = kStateNone;
  int32_t m_PendingScreenState = kStateNone;
  uint8_t m_ScrollRestart = 1;
  float m_ScrollPos = 0.0f;
  float m_TextBlockSize[3] = {};
  CInertiaPosition* m_pInertiaCredits = nullptr;
  float m_PointerLast[3] = {};
  float m_PointerPress[3] = {};
  float m_PinchDistance = 0.0f;
  float m_CameraZoom = -1.0f;
  float m_ZoomStepRequest = 0.0f;
  uint8_t m_ZoomResetRequest = 0;
  float m_CameraPos[3] = {};
  uint8_t m_Pressed = 0;
  float m_OverscrollMargin = 0.0f;
  uint8_t m_CameraMoveRunning = 0;
  float m_CameraMoveProgress = 0.0f;
  float m_CameraMoveTarget[3] = {};
  float m_CameraMoveZoom = -1.0f;
  float m_AutoCenterSpeed = 0.0f;
  uint8_t m_TiltCalibrated = 0;
  float m_TiltState[4] = {};
  float m_WrongClickTime = 0.0f;
  float m_AbuseTime = 0.0f;
  uint8_t m_WrongClickCount = 1;
  int32_t m_RequestedLanguage = kCurrentLanguage;
  CInertiaPosition* m_pInertiaPosition = nullptr;
  CWebScoring* m_pWebScoring = nullptr;
  CHint* m_pHint = nullptr;
  CStars* m_pStars = nullptr;
  CToolbar* m_pToolbar = nullptr;
  CBorders* m_pBorders = nullptr;
  CBackground* m_pBackground = nullptr;
  CParticules* m_pParticules = nullptr;
  CFlashlight* m_pFlashlight = nullptr;
  CBubbleText* m_pBubbleText = nullptr;
  CTouchScreen* m_pTouchScreen = nullptr;
  CMoreGames* m_pMoreGames = nullptr;
  CMoreBonus* m_pMoreBonus = nullptr;
  CScreenLayeredMenu* m_pIntroMenu = nullptr;
  CScreenLayeredMenu* m_pOutroMenu = nullptr;
  CScreenLayeredMenu* m_pCurrentMenu = nullptr;  // not owned
  CMenus* m_pMenuDialog = nullptr;
  CScreenLayeredLevelBase** m_ppLevels = nullptr;
  uint32_t m_LevelCount = 0;
  int32_t m_FirstLevel = 0;
  int32_t m_CurrentLevel = -1;
  int32_t m_PendingLevel = -1;
  int32_t m_PendingStage = -1;
  int32_t m_LevelEndCode = 0;
  CScreenLayeredTooltipBase** m_ppTooltips = nullptr;
  uint32_t m_TooltipCount = 0;
  int32_t m_PanelEndCode = 0;
  CScreenLayeredLabels* m_pLabels = nullptr;
  CScreenLayeredTimer* m_pTimer = nullptr;
  CFIFOList m_LegalLines;
  CPopupText* m_pPopupObjective = nullptr;
  int32_t m_ObjectiveText = -1;
  CPopupText* m_pPopupWaiting = nullptr;
  CPopupText* m_pPopupInGame = nullptr;
  CPopupText* m_pPopupTuto = nullptr;
  char16_t* m_pCreditsText = nullptr;  // kCreditsTextUnits
  int32_t m_Language = kCurrentLanguage;
  float m_MusicVolume = 1.0f;
  float m_SoundVolume = 1.0f;
  uint16_t m_Brightness = 0xFFFF;
  // Where the scoreboard password is kept between runs; not owned.
  CPasswordStore* m_pPasswordStore = PlatformPasswordStore();

 private:
  // The options file after its version and marker, applied field by field.
  TResult ReadOptionsFields(CUtilsStream* stream);
  TResult WriteOptionsFields(CUtilsStream* stream, bool audio);
  // The password of an older file, else the store's when the scoreboard can use it.
  void LoadPassword(const char16_t* legacyPassword);
  // Hands a changed password to the store, or removes it there when it was emptied.
  void SavePassword();
  // The store's password in the menus' form, once the strings that make it are loaded.
  void ApplyStoredPassword();

  // The steps of LoadWorld, in their order; each issues its own failure line.
  TResult LoadExternalParamStep();
  TResult LoadFontStep();
  TResult LoadSoundListStep();
  TResult LoadMusicStep();
  TResult LoadBrightnessStep();
  TResult LoadStringsStep();
  TResult ReadBackgroundSizeStep();
  TResult LoadBackgroundStep();
  // The menu dialog made and given its file; loaded once the menu scenes are.
  TResult CreateMenuDialogStep();
  TResult LoadMenuDialogStep();
  TResult ReadGameSettingsStep();
  TResult ReadMoreGamesStep();
  TResult LoadIntroMenuStep();
  TResult LoadOutroMenuStep();
  TResult PrepareGameStep();
  TResult LoadBordersStep();
  TResult LoadHintStep();
  TResult LoadStarsStep();
  TResult LoadParticulesStep();
  TResult LoadFlashlightStep();
  TResult LoadToolbarStep();
  TResult LoadBubbleTextStep();
  TResult CreateTouchScreenStep();
  TResult LoadCameraInertiaStep();
  TResult LoadCreditsInertiaStep();
  // An inertia made into *slot and loaded; failureLine is issued when it cannot be.
  TResult LoadInertia(CInertiaPosition** slot, const char16_t* failureLine);
  TResult CreatePopupObjectiveStep();
  TResult CreatePopupWaitingStep();
  TResult CreatePopupInGameStep();
  TResult CreatePopupTutoStep();
  // A popup text made into *slot and created at the game text size; name goes into the failure
  // line.
  TResult CreatePopup(CPopupText** slot, const char16_t* name);
  TResult UniqueIdentifierStep();
  TResult LoadProfilesStep();
  ProfileCounts CurrentProfileCounts() const;
  // The level in play, or null when there is none.
  CScreenLayeredLevelBase* CurrentLevel() const;
  TResult ProfileFilePath(uint8_t slot, bool createFolders, char16_t* path, size_t capacity) const;
  // The saved popup text of that string index, "MISSING STRING !!!" for one the strings lack.
  void ShowSavedPopupText(CPopupText* popup, int32_t index);
  // The first queued text of the first panel that has one, in panel order, into the popup and
  // off the panel's queue.
  void ShowNextPanelText(CPopupText* popup);
  // The components' blocks after the head, the current level's own and the panels' at its end
  // when the save has a current level.
  TResult LoadProfileBlocks(CUtilsStream* stream, int32_t currentLevel);
  // The text sizes of the main font's keys, scaled by the text factor.
  void ReadTextStyles();
  // Gives every profile slot a level-time array of m_LevelCount times, all "none".
  TResult MakeLevelTimes();
  void FreeLevelTimes();
  // Deletes the levels, tooltip panels, labels and timer, each released first when release is
  // set, and frees the arrays.
  void DeleteScreens(bool release);
  // Deletes every part that LoadWorld made, in the order of the release, and frees the texts and
  // stores: the shared end of UnloadWorld (release set: the screens are released first) and the
  // destructor.
  void DeleteParts(bool release);
  // A menu scene of that number made and given its description; createFailure is the line
  // issued when the scene cannot be made.
  TResult LoadMenuScene(CScreenLayeredMenu** scene, uint16_t index, const char16_t* createFailure);
  // Releases and deletes the scene when there is one.
  void ReleaseMenuScene(CScreenLayeredMenu** scene);
  CScreenLayeredMenu* PrepareMenuScene(CScreenLayeredMenu* scene, CScreenLayeredMenu* other);

  // Developer mode with Ctrl held: every change is immediate.
  bool ChangesAreImmediate() const;
  // The key is down as the world's messages left it.
  bool KeyHeld(uint32_t virtualKey) const;
  void OnDeveloperKey(uintptr_t key);
  void OnDeveloperEscape();
  // In story mode: the current slot saved when asked, read back whole and its current level
  // requested again, which the blank state then loads.
  void DevReloadLevel(bool save);
  // The names of the level in play, or of every level with the detail byte, over the level.
  void RenderDeveloperOverlay();
  // The line in the main font at the game's text style times scale; line is remapped in place
  // for a charset font.
  void PrintOverlayLine(char16_t* line, float x, float y, uint32_t format, float scale);
  // The transition picture's alpha; 0 while no transition runs.
  float TransitionAlpha() const;
  void TickFrameTimer();
  // Host event with the main window.
  void RaiseHostEvent(int32_t code);
  // After a load inside a frame: the frame timer ticks and queued pointer input is dropped.
  void EndLongLoad();
  void DrawTransitionOpaque();
  // The transition picture opaque under the black layer and the big loading picture.
  void RenderLoadingScreen();

  // The release offered in turn to the interface and the level; false when it goes on to end a
  // drag. click: the release counts as a click.
  bool ClickRoad(CScreenLayeredLevelBase* level, CScreenLayeredLevelVossik* scene, float x, float y, bool click);
  // A missed click in a hidden-object scene; enough of them close together show the abuse overlay.
  void CountWrongClick(CScreenLayeredLevelBase* level);
  // The frames in which misses count together.
  float WrongClickWindow() const;

  // Steps of Update that every state shares.
  void AdvanceWrongClickTime();
  void RelaxOverscroll();
  void UpdateMusicFade();
  // Lets a music other than this one (null: the menu's) fade out.
  void FadeOutOtherMusic(const char16_t* music);
  void FadeIdleSoundsWithTransition();
  // A requested level is loaded once no transition runs and no change is pending.
  void StartPendingLevelLoad();

  // The steps of StartLevel: back to the stage in progress, or the full entry of a level.
  TResult ReturnToLevel();
  TResult EnterLevel(int32_t index);
  void StopLevelEntry();
  // The stage's sounds of the level and the panels made ready, the others let go.
  void PrepareStageSounds();
  // One line of the copyrights text laid out and measured; null when out of memory.
  LegalLine* LayOutLegalLine(const char16_t* text, const char16_t* end, int32_t language);

  // The state's own part of Update and Render, one operation per state.
  void UpdateState();
  void RenderState();
  // Logo index's state: the logo's time runs, then the next logo or the menu follows.
  void UpdateLogo(int32_t index);
  void RenderLogo(int32_t index);
  // The state of the first logo after index that is shown, else the menu's loading screen.
  int32_t NextLogoState(int32_t index) const;
  // The music of the menu fades in, the previous screen's sounds with the picture.
  void UpdateMenuLoading();
  // The loading screen until the transition is over, then the next state.
  void RenderLoadingUntil(int32_t next);
  void RenderMenuPrepare();
  // The menu scene settles from its stored offset, then the next state.
  void UpdateMenuSettle(int32_t next);
  void RenderMenuSettle();
  // The end of the story: the outro scene, the in-game popup's last text over it, the zoom out.
  void RenderEndPrepare();
  void UpdateEndPopup();
  void UpdateEndZoom();
  void RenderEndZoom();
  void UpdateEndIdle();
  void RenderEndIdle();
  // The parallax offset from the pointer, stored in the menu scene too.
  void FollowPointerParallaxInScene();
  // The level loading: its music, its start text or none, the level put into play.
  void UpdateLevelLoading();
  void RenderLevelLoading();
  void RenderLevelText(bool loading);
  void RenderLevelTextWaiting();
  void RenderLevelTextStart();
  void UpdateLevelTextRunning();
  void RenderLevelStart();
  // A popup over the level that returns to it when the popup ends.
  void UpdateLevelPopup(CPopupText* popup);
  // The popup over the transition picture darkened.
  void RenderDimmedPopup(CPopupText* popup);
  // This frame's navigation buttons, those of the popup or the close button alone without one,
  // and the answer: the popup's (kNavNone while it goes on) or the button pressed.
  int32_t UpdateNavigation(CPopupText* popup);
  // The navigation shows back (995), ok (997) and close (998 beside ok, else 999) as asked and
  // answers the button pressed this frame, kNavNone without the menu dialog.
  int32_t UpdateNavigationButtons(uint8_t back, uint8_t ok, uint8_t close);
  int32_t PressedNavigationButton();
  void RenderNavigationButtons();
  void PlayNavigationSound();
  // The language the texts are shown in, 0 without strings.
  int32_t ShownLanguage() const;
  // Credits and legal text: loading, scroll, drawing and closing.
  void RenderCreditsLoading();
  void UpdateCredits();
  void RenderCredits();
  void RenderLegalsLoading();
  void UpdateLegals();
  void RenderLegals();
  // A quarter of this frame's glide of the credits' inertia, which the legal text shares.
  float CreditsInertiaStep();
  // The level in play: its panels, itself, the particles, the hint and the timer, then the
  // drawing in layers around the interface.
  void UpdateLevelFrame();
  void RenderLevelFrame();
  // Once the level and its panels go on: a queued text in the in-game popup, the quiz hidden
  // behind what comes first, or the level's help the profile has not seen.
  void ShowWaitingTexts(CScreenLayeredLevelBase* level);
  // The level in play pauses once each time the window loses focus.
  void PauseOnFocusLoss();
  void UpdateLevelOverlay();
  void RenderLevelOverlay();
  // The wrong-click penalty's time runs out, then the level goes on.
  void UpdateAbuse();
  void RenderAbuse();
  void RenderPause();
  // A page back or on; past either end, or on close, the help counts as seen.
  void UpdateHelp();
  void RenderHelpPages();
  void UpdateMenu();
  void RenderMenu();
  // The menu scene at the parallax offset, without the dialog and its buttons.
  void RenderMenuScene();
  // The requested language loaded behind the loading screen, the current one kept when it
  // fails; then back to the state before.
  void RenderLanguage();
  // States 12 and 14: under the loading picture the list screen opens in the current language,
  // else the first; then it is shown, or the menu again when neither loads.
  void RenderListLoading(TResult (CPelagoWorld::*open)(int32_t language), int32_t shownState);
  // States 13 and 15.
  void UpdateList(CMoreBase* screen);
  // The screen over the menu scene; its close button closes it and shows the menu.
  void RenderList(CMoreBase* screen, void (CPelagoWorld::*close)());
  // Twice the height below the navigation's bottom line.
  float ListReservedHeight() const;
  template <typename Screen>
  TResult OpenListScreen(Screen** screen, int32_t language);
  template <typename Screen>
  void CloseListScreen(Screen** screen);
  // The parallax offset from the pointer's place on the design screen.
  void FollowPointerParallax();

  // Frame steps of the camera: the drag's glide, the move and the clamp in play, the matrices.
  void UpdateCamera();
  void AdvanceCameraMove();
  // The clamp with the pending zoom step and reset, the overscroll margin and the pressed flag;
  // the requests are cleared.
  void ClampCameraRequests();
  void ZoomWithin(float position[3], float* zoom, float step, bool reset, float cover, float maxZoom);
  float LevelMaxZoom(CScreenLayeredLevelBase* level) const;
  float FittedScale(bool noBar, bool noSide) const;
  float ScreenWidth() const;
  float ScreenHeight() const;

  CGameData* m_pGameData;
  // Set by the end of the story's preparation: the in-game popup is drawn over the new state at
  // once, without the transition.
  uint8_t m_EndTextOverlay = 0;
  // Set while the window has no focus once its loss was seen.
  uint8_t m_FocusLossPaused = 0;
  // What the store holds as far as this run knows, in characters: what it gave or took.
  char16_t m_StoredPassword[kAccountPasswordUnits + 1] = {};
};

// The one game world of the program; null when it cannot be allocated.
CPelagoWorld* CreateWorld();

// The record's play time becomes its best time unless the best time is shorter ("none" counts as
// the longest): RESULT_OK when it was replaced, RESULT_FAILED when it was kept.
TResult KeepBestTime(ProfileRecord* record);
// The stamped byte, the play time and the first levelCount level times.
void CopyProfileRecord(ProfileRecord* destination, const ProfileRecord& source, size_t levelCount);
