#pragma once
// The game's menu dialog: every menu, option page, question, text entry and message of the game,
// one dialog at a time, built from a fixed table of item rows on the toolbox's menu dialog. It
// also owns the clickable pictures that share the dialog's button atlas: the in-game buttons
// (the main menu's links, the mini-games' buttons) and the credits logos.
//
// Lifecycle: construction; ReadFromRaw with the menu file; Load; Layout whenever the dialog
// changes; Update and Render every frame of a menu state; Release (also done by the destructor).
#include <cstdint>

#include "Menus/DialogFrame.h"
#include "Menus/MenusManager.h"
#include "Pelago/ScoreboardDialog.h"

class C3DTexture;
class CPelagoWorld;
class CWebScoring;
struct CGameData;
struct ProfileRecord;

// Dialog ids.
constexpr int32_t kDialogMain = 0;
constexpr int32_t kDialogPause = 1;
constexpr int32_t kDialogBonus = 2;
constexpr int32_t kDialogLeave = 3;
constexpr int32_t kDialogOptions = 4;
constexpr int32_t kDialogPauseOptions = 5;
constexpr int32_t kDialogProfiles = 6;
constexpr int32_t kDialogDeleteProfile = 7;
constexpr int32_t kDialogRestartProfile = 9;
constexpr int32_t kDialogProfileName = 10;
constexpr int32_t kDialogLogin = 11;
constexpr int32_t kDialogPassword = 12;
constexpr int32_t kDialogEmail = 13;
constexpr int32_t kDialogCreateAccount = 14;
constexpr int32_t kDialogSendScores = 15;
constexpr int32_t kDialogForgetAccount = 16;
constexpr int32_t kDialogAccount = 17;
constexpr int32_t kDialogSendingScores = 18;
constexpr int32_t kDialogSendingAccount = 19;
constexpr int32_t kDialogLanguage = 36;
constexpr int32_t kDialogLevelFailed = 37;

// Item rows and the menu file's string count.
constexpr int32_t kMenuItemRows = 108;
// The chosen item when the world has nothing to do.
constexpr int32_t kNoChosenItem = -1;
// The chosen items the world acts on.
constexpr int32_t kChosenMoreGames = 9;
constexpr int32_t kChosenNewGame = 13;
constexpr int32_t kChosenContinueGame = 14;
constexpr int32_t kChosenReplay = 17;
constexpr int32_t kChosenCredits = 44;
constexpr int32_t kChosenLegals = 45;

// In-game buttons: the mini-games' 0 to 20, the main menu's links 21 to 28.
constexpr int32_t kInGameButtonCount = 29;
constexpr int32_t kButtonWebSite = 21;
constexpr int32_t kButtonWebScores = 22;
constexpr int32_t kButtonBadge = 23;
constexpr int32_t kButtonCorner = 24;
constexpr int32_t kButtonPlatform = 25;
constexpr int32_t kButtonFacebook = 27;
constexpr int32_t kButtonTwitter = 28;
constexpr int32_t kNoInGameButton = 30;
// The main menu's mask of in-game buttons, and the corner button's bit in such a mask.
constexpr uint32_t kMainMenuButtons = 0x3E5;
constexpr uint32_t kCornerButtonMask = 8;
// Credits logos.
constexpr int32_t kNoCreditsLogo = 108;
constexpr int32_t kCreditsLogoCount = 3;

// Scoreboard send steps.
constexpr int32_t kSendIdle = 0;
constexpr int32_t kSendAccountPending = 1;
constexpr int32_t kSendScoresPending = 4;

// Atlas quads.
constexpr uint32_t kAtlasQuads = 44;

// A text field of the dialogs 10 to 13: the most units typed, the characters allowed and the
// count of widest characters the field is sized for.
struct MenuTextField {
  int32_t dialog;
  uint8_t maximum;
  const char16_t* allowed;
  uint32_t sizedFor;
};

class CMenus : public CMenusManager, public CScoreboardDialog {
 public:
  explicit CMenus(CWorldData* world);
  // Releases what is still held.
  ~CMenus() override;

  TResult Load() override;
  TResult Release() override;
  // The chosen item is reset, then the base's update.
  void Update() override;
  // The panel, then this frame's clicks, slider drag, typing and scoreboard steps.
  void Render() override;
  // The frame border and menu sound, then the 108 string ids of the items.
  TResult ReadFromRaw(CUtilsStream* stream) override;
  void OnClose() override;
  void OnValidate() override;
  void OnPrevious() override;
  // The current dialog's items, adjusted to the game's state; null for a dialog without rows.
  MenuItem* BuildItems(uint32_t* count) override;
  void AddNavButtons(C3DContainer* panel) override;
  TResult GetItemText(const MenuItem* item, char16_t* out, uint32_t maximum, uint8_t measure) override;
  uint16_t GetItemMaxWidth(const MenuItem* item) override;
  uint16_t GetItemLineCount(const MenuItem* item) override;
  float GetVerticalAnchor() override;
  C3DVector3* GetShadowOffset(C3DVector3* out, int32_t kind) override;
  float GetSliderValue(const MenuItem* item) override;
  void SetupItemButton(uint32_t flag, const MenuItem* item, C3DContainer* container) override;
  void SetupNavButton(int32_t id, C3DContainer* container) override;

  // The badge in the language's picture when the archive has one, else the plain picture.
  TResult LoadBadgeTexture(int32_t language);

  // In-game buttons, every frame in this order: hide all, show some, update, the click, draw.
  void HideInGameButtons();
  // Bits 1 web site (else 2 the scores page), 4 badge, 64 and 128 the social links (main menu
  // only), 8 corner button, 16 platform logo; only 8 and 16 while a text is typed.
  void ShowMenuButtons(uint32_t mask);
  void ShowInGameButtons(const int32_t* ids, uint32_t count);
  void UpdateInGameButtons();
  // The button under both the press and the release of this frame, else kNoInGameButton.
  int32_t GetClickedButton();
  void RenderInGameButtons();
  // The mini-games' button picture, loaded once while it is wanted.
  TResult LoadGamesButtons();
  void ReleaseGamesButtons();

  // The credits' partner logos and the version line.
  TResult LoadCreditsLogos();
  void RenderCreditsLogos();
  // 6, 7 or 8 for the logo under the press and the release of this frame, else kNoCreditsLogo.
  int32_t GetClickedCreditsLogo();
  void ReleaseCreditsLogos();

  // The click dispatch: true when the picked item is one the dialog acts on.
  bool OnItemClick();
  // The sliders follow the pointer while the left button is down.
  bool OnSliderDrag();
  void OnProfileName(const char16_t* text);
  void OnLogin(const char16_t* text);
  void OnPassword(const char16_t* text);
  void OnEmail(const char16_t* text);
  // Starts sending the scores of every completed profile whose scores were not sent.
  void SendScores() override;
  // A reply or a failed request ends the sending on that dialog.
  void EndScoreboardSend(int32_t dialog) override;
  // The record's play time (started) or best time as "(hh:mm:ss)" into its time text.
  void FormatProfileTime(ProfileRecord* record);

  int32_t m_ChosenItem = kNoChosenItem;
  int32_t m_SendStep = kSendIdle;
  C3DContainer* m_pInGameButtons = nullptr;
  C3DContainer* m_pCreditsLogos = nullptr;

 private:
  CPelagoWorld* World() const;
  CGameData* Game() const;
  uint8_t TextureKind() const;
  // A texture made and loaded from a setting of [MENU_DIALOG] into *slot.
  TResult LoadDialogTexture(C3DTexture** slot, const char16_t* key, const char16_t* defaultName);
  // The nine frame pictures and both frames.
  TResult LoadFrames();
  // The web-site, badge, profile, modes, languages, platform and social pictures.
  TResult LoadButtonTextures();
  void ReadSettings();
  // The atlas's quads, quad q at vertices 4q to 4q + 3.
  void BuildAtlasMesh();
  TResult CreateInGameButtons();
  // A container object showing group of the atlas in texture at (x, y), with a hit box of half
  // size (hx, hy) when hx is above 0, added to parent.
  C3DContainer* AddAtlasButton(C3DContainer* parent, int32_t id, C3DTexture* texture, uint32_t group, float x,
                               float y, float hx, float hy);
  void DeleteTexture(C3DTexture** texture);
  // The item's text of the string table, "MISSING STRING !!!" outside it.
  const char16_t* ItemString(int32_t id) const;
  // For a charset font, characters to the font's codes and back, in place.
  void ToFontCodes(char16_t* text) const;
  void ToCharacters(char16_t* text) const;
  // The profile row's text: name, line feed, the item's text and the time, centred.
  void ProfileRowText(int32_t slot, char16_t* out, uint32_t maximum);
  // The text field of the current dialog, or null.
  const MenuTextField* CurrentField() const;
  // While the password is typed the field shows one '*' per unit and the cursor.
  void MaskPassword();
  // The id of the container of tree under both the press and (x, y); -1 for none or two.
  int32_t PickedId(C3DContainer* tree, float x, float y) const;
  void ToggleFullScreen();
  // The scoreboard client, or null when it or the network module is missing.
  CWebScoring* Scoring() const;
  // The client back to idle, when there is one.
  void ClearScoringRequest();
  // The account and score sending, a step a frame once the transition picture is gone.
  void RunSendSteps();
  bool AnyProfileInUse() const;
  bool AnyProfileStamped() const;
  bool AnyUnsentScores() const;

  C3DTexture* m_pNavTexture = nullptr;
  C3DTexture* m_pWebSiteTexture = nullptr;
  C3DTexture* m_pBadgeTexture = nullptr;
  C3DTexture* m_pProfileTexture = nullptr;
  C3DTexture* m_pModesTexture = nullptr;
  C3DTexture* m_pLanguagesTexture = nullptr;
  C3DTexture* m_pCreditsTextures[kCreditsLogoCount] = {};
  C3DTexture* m_pPlatformTexture = nullptr;
  C3DTexture* m_pGamesTexture = nullptr;
  C3DTexture* m_pSocialTexture = nullptr;
  C3DTexture* m_pFrameTextures[kDialogFrameParts] = {};
  float m_BigHalfSize = 0.0f;
  float m_CreditsHalfSize = 0.0f;
  float m_WebSiteHalf[2] = {};
  float m_BadgeHalf[2] = {};
  float m_PlatformHalf[2] = {};
  float m_LastSliderValues[3] = {-1.0f, -1.0f, -1.0f};
  MenuItem m_Items[kMenuItemRows] = {};
};
