#pragma once
// The toolbox's world, the one a game derives from: which source each kind of data comes from,
// the game's raw data files opened by name with their header checked, an optional external
// archive and parameter store, the managers it owns, the speed factor, and the main window with
// its messages and display modes. The game implements the pure operations.
#include <cstddef>
#include <cstdint>

#include "Strings/RawStreamSource.h"
#include "Tarnel3D/3DWorld.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

class C3DTexture;
class CBrightnessManager;
class CMusicManager;
class CSoundsManager;
class CCursorCorner;
class CScreenshot;
class CTarnelFont;
class CTarnelFontEx;
class CStringsManager;
class CUtilsParametersBase;
class CUtilsStream;

// Source selector after construction: no kind chosen in the nibbles that matter.
constexpr int32_t kSourceSelectorNone = 0x40400;
// Platform index after construction (none) and the one the program sets.
constexpr int32_t kPlatformNone = 15;
constexpr int32_t kPlatformWin32 = 0;
// The font kind after construction: none.
constexpr int32_t kFontKindNone = 3;
// Units of the application title and names.
constexpr size_t kAppNameUnits = 32;
// Version of every raw data file of the program, and the longest name its header may carry.
constexpr uint16_t kRawFileVersion = 324;
constexpr uint32_t kRawFileNameMax = 260;

// The program entry's record of the main window.
struct ManagedWindowRecord {
  platform::HINSTANCE instance;
  platform::HWND window;
};

// A text style written by the game from its font keys and read by the menu layout.
struct TextStyle {
  float width = 0.0f;
  float height = 0.0f;
  int32_t color = -1;
};

using HostEventCallback = TResult (*)(int32_t code, uintptr_t argument);
// The main font's loaders by source kind (1 embedded, 2 archive, 4 loose file under the data
// folder; any other kind loads nothing and answers RESULT_OK). A failure logs, sets the last-error
// text "Missing file: <name>" and answers RESULT_FAILED.
TResult AutoLoadFontTTFFromParam(uint8_t kind, CTarnelFont* font, uint32_t charSize, int32_t spacing,
                                 CUtilsParametersBase* store, const char16_t* section, const char16_t* key,
                                 const char16_t* defaultName, CWorldData* world);
TResult AutoLoadFontGlyphFromParam(uint8_t kind, CTarnelFont* font, CUtilsParametersBase* store,
                                   const char16_t* textureSection, const char16_t* textureKey,
                                   const char16_t* textureDefault, const char16_t* tableSection,
                                   const char16_t* tableKey, const char16_t* tableDefault, CWorldData* world);
TResult AutoLoadFontCharsetFromParam(uint8_t kind, CTarnelFontEx* font, CUtilsParametersBase* store,
                                     const char16_t* section, const char16_t* key, const char16_t* defaultName,
                                     CWorldData* world);

// The host event callback until the program installs its own: RESULT_FAILED.
TResult DefaultHostEvent(int32_t code, uintptr_t argument);

class CManagedWorld : public CWorld, public CRawStreamSource {
 public:
  CManagedWorld();
  ~CManagedWorld() override = default;

  // With a virtual size given (not kWorldSizeFromVirtual) the factors become the window size over
  // it and the world is loaded at the design size. Then the speed factor is read.
  TResult Load(platform::HWND window, uint16_t width, uint16_t height, uint8_t colorDepth, uint8_t fullScreen,
               uint8_t resizable, uint8_t verticalSync, int32_t orientation, const char16_t* dataFolder,
               uint16_t virtualWidth, uint16_t virtualHeight) override;
  // The managers, the external archive's file (unless it is the main one) and store, then the
  // engine world.
  TResult Release() override;
  TResult OnMessage(const platform::WindowMessage* message) override;
  // Scales the frame time by the speed factor, updates the view and lets input through again.
  TResult Update() override;
  // The cursor and corner overlay, when there is one; the game draws its picture first.
  void Render() override;

  virtual void OnPreLoad(int32_t value) = 0;
  virtual TResult LoadOptions(const char16_t* appName, const char16_t* dataFolder, uint8_t switchA,
                              uint8_t switchB) = 0;
  virtual TResult SaveOptions() = 0;
  virtual void OnOrientationChanged(int32_t orientation) { (void)orientation; }
  virtual void OnTilt(float x, float y, float z) { (void)x, (void)y, (void)z; }
  virtual TResult OnSystemEvent(int32_t code, uintptr_t argument);
  virtual TResult OnHostNotify(int32_t value);
  virtual TResult OnScreenSizeChanged(uint16_t width, uint16_t height);
  virtual TResult OnSuspend() { return RESULT_FAILED; }
  // Rebuilds the window at the design size, full screen or not, with the renderer's mode.
  virtual TResult ChangeDisplayMode(const char16_t* className, const char16_t* appName, uint8_t fullScreen,
                                    platform::HMENU menu);
  // "title - application name"; false when it does not fit in capacity units.
  virtual TResult GetWindowTitle(const char16_t* title, const char16_t* appName, char16_t* out, size_t capacity);
  // Texts longer than their fields (or a data folder longer than the record's) are refused.
  virtual TResult SetPaths(int32_t selector, const char16_t* title, const char16_t* appName,
                           const char16_t* dataFolder, int32_t dataPathLength);
  virtual void SetWorldFlagA(uint8_t value) { m_worldFlagA = value; }
  virtual void SetWorldFlagB(uint8_t value) { m_worldFlagB = value; }
  virtual TResult LoadScreenshot();
  virtual TResult LoadBrightnessManager();
  virtual TResult LoadStringsManager();
  // Only with an audio module; without one RESULT_OK and no manager.
  virtual TResult LoadSoundsManager();
  virtual TResult LoadMusicManager();
  // flags: kCursorCornerMouse, kCursorCornerWindow.
  virtual TResult LoadCursorCorner(int32_t flags);
  // Handles of an input module; no input module here hands any out, so both answer
  // RESULT_FAILED.
  virtual TResult LoadInputHandleA();
  virtual TResult LoadInputHandleB();
  virtual TResult OnHostQuery(int32_t value);
  // The main font from the MAIN_FONT section; a non-zero low byte forces the charset font.
  virtual TResult LoadFont(int32_t forceCharset);
  // Charset font: the page textures the language needs get their device data, the others give
  // it back.
  virtual TResult LoadFontPages(int32_t language);
  // Without a file the path is opened; a missing file leaves the record without one.
  virtual TResult SetExternalPacker(const char16_t* path, int32_t startOffset, FILE* file);
  virtual TResult LoadExternalParam_FromPacker(const char16_t* name);
  virtual TResult LoadExternalParam_FromStatic(const char16_t* name);
  virtual TResult LoadExternalParam_FromFile(const char16_t* path);
  // Copies the 8-bit application name (kAppNameUnits bytes at most) and returns its length.
  virtual size_t GetAppName8(char* buffer);
  virtual void OnPointerDown(float x, float y, int32_t unused) = 0;
  virtual void OnPointerMove(float x, float y, int32_t unused) = 0;
  virtual void OnPointerCancel(float x, float y, int32_t unused) = 0;
  virtual void OnPointerUp(float x, float y, int32_t unused) = 0;
  virtual void OnPinch() = 0;
  virtual void OnZoom(float step) = 0;

  // The raw data source of bits 12-15 of the selector.
  int32_t GetRawSourceKind() override { return (m_sourceSelector >> 12) & 0xF; }
  // A raw data file as a stream opened for reading, or null. mode kRawOpenExternalOnly looks only
  // in the external archive while one is open.
  CUtilsStream* OpenRawStream(const char16_t* name, int32_t mode) override;
  // The stream positioned after a header of this version and application name, or null.
  CUtilsStream* OpenRawFile(const char16_t* name, uint16_t version, const char* appName, int32_t mode);

  // The main window.
  platform::RECT AdjustMainWindowRect(uint16_t width, uint16_t height, uint8_t fullScreen, uint8_t resizable,
                                      platform::HMENU menu);
  TResult CreateMainWindow(uint16_t width, uint16_t height, uint8_t fullScreen, uint8_t resizable,
                           const char16_t* className, const char16_t* appName, ManagedWindowRecord* record,
                           platform::HMENU menu);
  TResult ShowMainWindow(ManagedWindowRecord* record);
  TResult CenterMainWindow(ManagedWindowRecord* record);
  TResult DestroyMainWindow(ManagedWindowRecord* record);

  uint8_t m_charsetFontSwitch = 1;
  int32_t m_sourceSelector = kSourceSelectorNone;
  int32_t m_platformIndex = kPlatformNone;
  float m_speedFactor = 1.0f;
  uint8_t m_inputBlocked = 0;
  uint8_t m_worldFlagA = 0;
  uint8_t m_worldFlagB = 0;
  int32_t m_fontKind = kFontKindNone;
  uint16_t m_sideMargin = 0;
  TextStyle m_menuTextStyle;
  TextStyle m_gameTextStyle;
  CTarnelFont* m_pMainFont = nullptr;
  CScreenshot* m_pScreenshot = nullptr;
  CBrightnessManager* m_pBrightnessManager = nullptr;
  CStringsManager* m_pStringsManager = nullptr;
  CSoundsManager* m_pSoundsManager = nullptr;
  CMusicManager* m_pMusicManager = nullptr;
  CCursorCorner* m_pCursorCorner = nullptr;
  PackerEntry m_externalPacker;
  CUtilsParametersBase* m_pExternalParameters = nullptr;
  char16_t m_appTitle[kAppNameUnits] = {};
  char m_appName8[kAppNameUnits] = {};
  char16_t m_appName[kAppNameUnits] = {};
  HostEventCallback m_hostEvent = DefaultHostEvent;
  ManagedWindowRecord* m_pWindowRecord = nullptr;

 private:
  CUtilsStream* OpenPackerStream(const char16_t* name, int32_t mode);
  // Reads the header; false (the stream left to the caller) when it does not match.
  bool ReadRawHeader(CUtilsStream* stream, uint16_t version, const char* appName);
  TResult OnActivate(const platform::WindowMessage* message);
  void OnSysKeyDown(const platform::WindowMessage* message);
  // The message with its position turned into virtual coordinates; false while input is blocked.
  bool ToVirtualPointer(const platform::WindowMessage* message, platform::WindowMessage* out, float* x, float* y);
  bool IsPointerOrKeyMessage(uint32_t message) const;
  void CloseExternalPacker();
  void DeleteMainFont();
  TResult LoadCharsetStream(CTarnelFontEx* font);
  TResult LoadCharsetPages(CTarnelFontEx* font);
  // One page texture from the font-texture source; once a page came from the external archive
  // (*external set) every later one must.
  TResult LoadPageTexture(C3DTexture* texture, const char16_t* name, bool* external, bool log);
  void DeleteExternalParameters();
  // Whether the selected renderer is one of the DirectX modules.
  bool RendererIsDirectX() const;

  // Set by an Alt+Enter toggle until the next WM_SYSKEYUP, so a held key toggles once.
  bool m_altEnterToggled = false;
};

// The world that the window's "pWorld" property names, or null.
CManagedWorld* ManagedWorldOfWindow(platform::HWND window);

// A window procedure for the main window: the message goes to the window's world, whose negative
// answer makes the procedure answer -1; anything else goes on to the default procedure.
platform::LRESULT ManagedWorldWindowProcedure(platform::HWND window, uint32_t message, platform::WPARAM wParam,
                                              platform::LPARAM lParam);
