#pragma once
// Every name pattern of the game's data, saves and log, shared by the game and the sample data
// builder so that the two cannot drift apart. Patterns are the game's formatter's: %s a UTF-16
// text, %d a number. Data-file patterns begin with the raw-data prefix.
namespace pelago::names {

// The data folder, relative to the working directory, and what lies in or beside it.
inline constexpr char16_t kDataFolder[] = u"Data_full_Win32\\";
inline constexpr char16_t kLogFile[] = u"%s..\\%s.log";                  // data folder, APP_NAME
inline constexpr char16_t kMainArchive[] = u"%s%s_full_%s.pak";          // data folder, APP_NAME, platform
inline constexpr char16_t kExternalArchive[] = u"%s%s_external_%s.pak";  // data folder, APP_NAME, platform
inline constexpr char16_t kPrefetchParams[] = u"prefetch.params";
inline constexpr char16_t kPlatformName[] = u"Win32";
inline constexpr char16_t kPlatformCode[] = u"WIN32";
inline constexpr char16_t kEdition[] = u"full";

// The raw-data prefix (edition, platform) and the raw data files named after it.
inline constexpr char16_t kRawPrefix[] = u"_raw.%s.%s/";
inline constexpr char16_t kConstructFile[] = u"%s_construct.raw";
inline constexpr char16_t kLevelFile[] = u"%s_level_%d.raw";
inline constexpr char16_t kTooltipFile[] = u"%s_tooltip_%d.raw";
inline constexpr char16_t kLabelsFile[] = u"%s_labels_%d.raw";
inline constexpr char16_t kTimerFile[] = u"%s_timer_%d.raw";
inline constexpr char16_t kMenuFile[] = u"%s_menu_%d.raw";
inline constexpr char16_t kMenuDialogFile[] = u"%s_menu_dialog.raw";
inline constexpr char16_t kMenuHintFile[] = u"%s_menu_hint.raw";
inline constexpr char16_t kMenuStarsFile[] = u"%s_menu_stars.raw";
inline constexpr char16_t kMenuTutoFile[] = u"%s_menu_tuto.raw";
inline constexpr char16_t kStartingProfileFile[] = u"%s_profile.full.raw";

// The screens' models (.obj.3dx), animation lists (.ani.3dx), collision meshes (.col.3dx) and
// silhouette models (.sil.3dx), numbered like their descriptions.
inline constexpr char16_t kLevelModelFile[] = u"%s_level_%d.obj.3dx";
inline constexpr char16_t kLevelAnimationFile[] = u"%s_level_%d.ani.3dx";
inline constexpr char16_t kLevelCollisionFile[] = u"%s_level_%d.col.3dx";
inline constexpr char16_t kLevelSilhouetteFile[] = u"%s_level_%d.sil.3dx";
inline constexpr char16_t kTooltipModelFile[] = u"%s_tooltip_%d.obj.3dx";
inline constexpr char16_t kTooltipAnimationFile[] = u"%s_tooltip_%d.ani.3dx";
inline constexpr char16_t kTooltipCollisionFile[] = u"%s_tooltip_%d.col.3dx";
inline constexpr char16_t kLabelsModelFile[] = u"%s_labels_%d.obj.3dx";
inline constexpr char16_t kLabelsAnimationFile[] = u"%s_labels_%d.ani.3dx";
inline constexpr char16_t kTimerModelFile[] = u"%s_timer_%d.obj.3dx";
inline constexpr char16_t kTimerAnimationFile[] = u"%s_timer_%d.ani.3dx";
inline constexpr char16_t kMenuModelFile[] = u"%s_menu_%d.obj.3dx";
inline constexpr char16_t kMenuAnimationFile[] = u"%s_menu_%d.ani.3dx";
inline constexpr char16_t kMenuCollisionFile[] = u"%s_menu_%d.col.3dx";

// Parameter entries of the archives.
inline constexpr char16_t kExternalParams[] = u"Pelago.External.ini";
inline constexpr char16_t kMoreGamesParams[] = u"Pelago.MoreGames.%s.ini";  // platform name

// The strings folder and its text files.
inline constexpr char16_t kStringsFolder[] = u"strings/";
inline constexpr char16_t kTextFile[] = u"_strings.%s%s%s";  // language code, part, suffix
inline constexpr char16_t kIndexedTextSuffix[] = u".utf8.indexed.ucs2.raw";
inline constexpr char16_t kPlainTextSuffix[] = u".utf8.ucs2.raw";
inline constexpr char16_t kCommonsPart[] = u".commons";
inline constexpr char16_t kSymbolTableFile[] = u"_symbols.utf8.indexed.ucs2.raw";
inline constexpr char16_t kSoundListFile[] = u"_sounds.ascii.ucs2.raw";

// The charset font's page pictures (MAIN_FONT_CHARSET_TEXTURE_PATH's default), numbered by page.
inline constexpr char16_t kCharsetPageFile[] = u"charset.%d.png";

// Loose sound and music files under the data folder, by name.
inline constexpr char16_t kSoundFile[] = u"sounds/%s.wav";
inline constexpr char16_t kMusicFile[] = u"music/%s.wav";

// Saved files: the folder under APPDATA, then "%s%s.v2.5.%s" (folder, APP_NAME, file).
inline constexpr char16_t kSaveFolder[] = u"%sPelago %s\\";  // APPDATA folder, APP_NAME
inline constexpr char16_t kSaveFile[] = u"%s%s.v2.5.%s";
inline constexpr char16_t kOptionsFile[] = u"options.sav";
inline constexpr char16_t kProfileFile[] = u"profile_%s_%d.sav";  // edition, slot

}  // namespace pelago::names
