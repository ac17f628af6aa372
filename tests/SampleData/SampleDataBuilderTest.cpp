// The builder refuses bad sources with the file and line of the fault, and builds the same
// bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "TarnelUtils/UtilsBuildKey.h"
#include "mkdata/DataBuilder.h"
#include "common/LittleEndianWriter.h"
#include "mkdata/Emitters.h"
#include "mkdata/References.h"
#include "mkdata/Resolver.h"
#include "mkdata/SampleSources.h"
#include "support/TempFolder.h"

namespace {

// A copy of the real sources with one file rewritten.
class SourceTree {
 public:
  // The whole source folder is copied, so a case may break any file: the real sources and the
  // trees of other cases stay as they were. The copy lies in "sample" and the build's output goes
  // to "out" beside it, so that output never lands among the sources being read.
  SourceTree() {
    std::filesystem::copy(SAMPLE_SOURCE_FOLDER, folder_.File("sample"), std::filesystem::copy_options::recursive);
  }
  std::string Root() const { return folder_.File("sample"); }
  std::string Read(const std::string& name) const { return test::ReadFileBytes(Root() + "/" + name); }
  // Const because it changes a file on disk and no member; the edits in the tables get their tree
  // as a const reference.
  void Write(const std::string& name, const std::string& bytes) const {
    test::WriteFileBytes(Root() + "/" + name, bytes);
  }
  // The first occurrence of from in the file becomes to.
  void Replace(const std::string& name, const std::string& from, const std::string& to) const {
    // Just the first match changes, so from has to be long enough to miss earlier places that look
    // alike. The row about unmasked pictures takes in the start of the following line, "\n  #
    // One", for that reason.
    std::string text = Read(name);
    const size_t at = text.find(from);
    // When a sample source has moved on and no longer holds the text, the case fails here by name,
    // rather than looking like a rule that did not fire. The assertion leaves Replace() alone:
    // nothing is written, and the case runs on over the unedited file, already marked as failed.
    ASSERT_NE(at, std::string::npos) << from << " not in " << name;
    Write(name, text.replace(at, from.size(), to));
  }
  // The key is the build's own, so that an unedited tree can be compared with the manifest the
  // build wrote. Both folders lie in this tree's temporary folder.
  mkdata::BuildOptions Options() const {
    mkdata::BuildOptions options;
    options.sourceFolder = Root();
    options.dataFolder = folder_.File("out");
    options.fontPath = SAMPLE_CHARSET_FONT;
    options.key = kBuildScrambleKey;
    return options;
  }

 private:
  test::TempFolder folder_;
};

// The line of the file on which text begins.
int LineOf(const std::string& file, const std::string& text) {
  const size_t at = file.find(text);
  return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(file.begin(), file.begin() + at, '\n'));
}

// One broken source. The edit makes the fault in a fresh copy, and the build must then report it
// for this file, on the marker's line, with this message. No row gives a line number: the line is
// worked out from the edited text, so the sample sources can grow without changes to the tables.
struct BadSource {
  // Shown in the trace and, through PrintTo(), as the parameter's value when a case fails.
  const char* rule;
  // Where the fault must be reported, which need not be the file edited: the row about the
  // bubble's pictures renames one in art/ui.art and expects the error for params/game.ini.
  const char* file;
  // Runs before the marker is looked up, so a marker may be text that the edit itself brings in,
  // such as "moving &ship".
  std::function<void(const SourceTree&)> edit;
  const char* marker;  // the faulty line holds it (nullptr: the file as a whole, line 0)
  // A part of the expected message is enough, but it should tell this rule from others that could
  // complain about the same line.
  const char* message;
};

// Names the case by its rule in the test's output.
void PrintTo(const BadSource& bad, std::ostream* out) { *out << bad.rule; }

// One character above the 4094 a line may have, so the value breaks the limit by itself, however
// long the key in front of it is.
const std::string kLong(4095, 'x');

// Where a rule has a limit, the row goes just past it: 32 letters for a name of at most 31, side=5
// for 0 to 4, 6 hints to start with for a stock of 5, 49 tutorial entries for 50. That pins the
// limit itself, not just the presence of a check. A new row needs a marker whose first occurrence
// in the edited file is on the faulty line; for an appended line that repeats an earlier one, end
// the marker in \xff.
const BadSource kBadSources[] = {
    {"7-bit ASCII", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "NORMAL_MODE_VERSION=1", "NORMAL_MODE_VERSION=\xC3\xA9"); },
     "NORMAL_MODE_VERSION", "7-bit ASCII"},
    {"LF line ends", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "[TWITTER]\n", "[TWITTER]\r\n"); }, "[TWITTER]", "CR"},
    {"last line ends", "params/external.ini",
     [](const SourceTree& t) { t.Write("params/external.ini", t.Read("params/external.ini") + "[SPARE]"); }, "[SPARE]",
     "does not end in LF"},
    {"line length", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "WEB_SCORING_SERVER_URL=", "WEB_SCORING_SERVER_URL=" + kLong); },
     "WEB_SCORING_SERVER_URL", "longer than 4094"},
    {"key before a header", "params/external.ini",
     [](const SourceTree& t) { t.Write("params/external.ini", "EARLY=1\n" + t.Read("params/external.ini")); }, "EARLY",
     "before the first section header"},
    {"indented header", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "[FACEBOOK]", " [FACEBOOK]"); }, " [FACEBOOK]",
     "indented"},
    {"trailing blank", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "DEFAULT_BRIGHTNESS=127", "DEFAULT_BRIGHTNESS=127 "); },
     "DEFAULT_BRIGHTNESS", "blank at the end"},
    {"section twice", "params/external.ini",
     [](const SourceTree& t) { t.Write("params/external.ini", t.Read("params/external.ini") + "[BRIGHTNESS]\n"); },
     "[BRIGHTNESS]\n\xff", "appears twice"},
    {"key twice", "params/engine.ini",
     [](const SourceTree& t) { t.Replace("params/engine.ini", "FOG_ENABLE=0\n", "FOG_ENABLE=0\nFOG_ENABLE=1\n"); },
     "FOG_ENABLE=1", "appears twice"},
    {"APP_NAME letters and digits", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "APP_NAME=Sample", "APP_NAME=Sam-ple"); }, "APP_NAME",
     "APP_NAME"},
    {"APP_NAME at most 31", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "APP_NAME=Sample", "APP_NAME=" + std::string(32, 'S')); },
     "APP_NAME", "APP_NAME"},
    {"FRAME_TIMER range", "params/engine.ini",
     [](const SourceTree& t) { t.Replace("params/engine.ini", "SLEEP_TIMER=1", "SLEEP_TIMER=1\nFRAME_TIMER=1001"); },
     "FRAME_TIMER", "FRAME_TIMER"},
    {"SLEEP_TIMER range", "params/engine.ini",
     [](const SourceTree& t) { t.Replace("params/engine.ini", "SLEEP_TIMER=1", "SLEEP_TIMER=-1"); }, "SLEEP_TIMER",
     "SLEEP_TIMER"},
    {"an id English lacks", "strings/de.txt",
     [](const SourceTree& t) { t.Replace("strings/de.txt", "[commons]\n", "[commons]\nmenu.extra = Mehr\n"); },
     "menu.extra", "not in the English"},
    {"BMP only", "strings/fr.txt",
     [](const SourceTree& t) { t.Replace("strings/fr.txt", "menu.credit = ", "menu.credit = \xF0\x9F\x98\x80"); },
     "menu.credit", "Basic Multilingual Plane"},
    {"a glyph for every character", "strings/ru.txt",
     [](const SourceTree& t) { t.Replace("strings/ru.txt", "menu.credit = ", "menu.credit = \xE0\xA4\x95"); },
     "menu.credit", "no glyph"},
    {"archive names under 260 bytes", "params/game.ini",
     [](const SourceTree& t) {
       // "font/" and 260 letters make a name of 265 bytes.
       t.Replace("params/game.ini", "font/main.charset", "font/" + std::string(260, 'c'));
     },
     "MAIN_FONT_CHARSET_FILE_PATH", "260 bytes"},
    {"no name begins another", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "font/main.charset", "Pelago"); },
     "MAIN_FONT_CHARSET_FILE_PATH", "the beginning of"},
    {"the toolbar's sized names carry a size", "params/game.ini",
     [](const SourceTree& t) {
       // The name is still a valid file name; what it loses is the 64x1024 part that the rule asks
       // for.
       t.Replace("params/game.ini", "MENUBAR_TEXTURE_FILE_NAME=menubar.64x1024.png", "MENUBAR_TEXTURE_FILE_NAME=menubar.png");
     },
     "MENUBAR_TEXTURE_FILE_NAME", "must carry its size"},
    {"the toolbar's sized names are made", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "switch_front.128x64.png", "switch_front.256x64.png"); },
     "SWITCH_TEXTURE_FRONT_FILE_NAME", "no art recipe makes switch_front.256x64.png"},
    {"the background's reference size is above 0", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "[CAMERA]\n", "[CAMERA]\nBACKGROUND_TEXTURE_HEIGHT=0\n"); },
     "BACKGROUND_TEXTURE_HEIGHT", "above 0"},
    {"the music named is made", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "music/menu.wav", "music/silence.wav"); },
     "MUSIC_FILE_NAME", "does not make"},
    {"a voice belongs to a sound", "audio/sounds.def",
     [](const SourceTree& t) { t.Write("audio/sounds.def", "voice wave=sine\n" + t.Read("audio/sounds.def")); },
     "voice wave=sine\n", "before the first sound"},
    {"no stray words", "game.def",
     [](const SourceTree& t) { t.Replace("game.def", "construct data_build", "construct harbour data_build"); },
     "construct harbour", "takes no word harbour"},
    {"known fields only", "audio/music.def",
     [](const SourceTree& t) { t.Replace("audio/music.def", "seed=11", "seed=11 tempo=3"); }, "tempo=3",
     "no field tempo"},
    {"an index names an element", "screens/menu_0.scn",
     [](const SourceTree& t) { t.Replace("screens/menu_0.scn", "moving &boat", "moving &ship"); }, "moving &ship",
     "&ship names no element"},
    {"a stage entry's values name elements", "screens/labels.scn",
     [](const SourceTree& t) { t.Replace("screens/labels.scn", "values=&captain_name", "values=&captain_hat"); },
     "values=&captain_hat", "&captain_hat names no element"},
    {"a side is 0 to 4", "screens/labels.scn",
     [](const SourceTree& t) { t.Replace("screens/labels.scn", "side=3", "side=5"); }, "side=5",
     "side: expected a whole number from 0 to 4"},
    {"a screen's picture is made", "screens/menu_0.scn",
     [](const SourceTree& t) { t.Replace("screens/menu_0.scn", "tex=menu_boat.png", "tex=menu_ship.png"); },
     "tex=menu_ship.png", "no art recipe makes the picture menu_ship.png"},
    {"the bubble's pictures are made", "params/game.ini",
     [](const SourceTree& t) { t.Replace("art/ui.art", "picture bubble_arrow.png", "picture bubble_arrow_0.png"); },
     nullptr, "bubble_arrow.png"},
    {"a language's picture has its plain picture", "art/ui.art",
     [](const SourceTree& t) {
       // No recipe makes menu_ship.png, so the French variant added here has no plain picture to
       // vary. It is a complete recipe with a size and a fill, which leaves the missing plain
       // picture as its one fault.
       t.Write("art/ui.art", t.Read("art/ui.art") + "picture menu_ship.fr.png size=64x64\nfill colour=#FFFFFFFF\n");
     },
     "picture menu_ship.fr.png", "variant of menu_ship.png, which no recipe makes"},
    {"picture sides are powers of two", "art/ui.art",
     [](const SourceTree& t) { t.Replace("art/ui.art", "timer_frame.png size=256x64", "timer_frame.png size=250x64"); },
     "timer_frame.png", "powers of two"},
    {"a sized name gives the real size", "art/ui.art",
     [](const SourceTree& t) { t.Replace("art/ui.art", "picture bubble_body.png", "picture bubble_body.32x32.png"); },
     "bubble_body.32x32.png", "is not the size its name gives"},
    {"fifty tutorial entries", "game.def",
     [](const SourceTree& t) { t.Replace("game.def", "tutorial @help.no_moves  # 49 no more moves\n", ""); },
     "# 48 ", "has 49 entries, not 50"},
    {"tutorial entries name strings", "game.def",
     [](const SourceTree& t) { t.Replace("game.def", "tutorial @help.flashlight  # 7 ", "tutorial @help.lamp  # 7 "); },
     "@help.lamp", "no string named help.lamp"},
    {"a gallery's spawn shows a target", "screens/gallery.scn",
     [](const SourceTree& t) { t.Replace("screens/gallery.scn", "bound=3", "bound=1"); }, "gallery spawn=",
     "never shows a target"},
    {"a gallery's ranges run upwards", "screens/gallery.scn",
     [](const SourceTree& t) { t.Replace("screens/gallery.scn", "lifetime=2,4", "lifetime=4,2"); }, "gallery spawn=",
     "minimum lies above its maximum"},
    {"a gallery kind's help slot is one of its slots", "screens/gallery.scn",
     [](const SourceTree& t) { t.Replace("screens/gallery.scn", "help_slot=4", "help_slot=6"); }, "kind bomb",
     "help_slot 6 is past the gallery's 6 slots"},
    {"a gallery kind's help text holds its two numbers", "strings/en.txt",
     [](const SourceTree& t) {
       // The English text loses the second of its two %d, so one is left for the two numbers
       // passed. The fault is in the string, and that is where the report is expected, not at the
       // gallery's kind that uses it.
       t.Replace("strings/en.txt", "It costs %d points when it gets away.", "It costs points when it gets away.");
     },
     "help.duck", "help.duck holds 1 %d, but a kind's help passes its hit and escape points"},
    {"a gallery's stage picture is made", "screens/gallery.scn",
     [](const SourceTree& t) { t.Replace("screens/gallery.scn", "picture=sh_targets.png", "picture=sh_none.png"); },
     "gallery spawn=", "no art recipe makes the stage picture sh_none.png"},
    {"a help text holds a %d for each number its page passes", "strings/fr.txt",
     [](const SourceTree& t) { t.Replace("strings/fr.txt", "gagne la manche, une fois toutes les %d minutes.", "gagne la manche."); }, "help.shoot.30",
     "holds 0 %d, but its help page passes 1"},
    {"108 menu item strings", "game.def",
     [](const SourceTree& t) { t.Replace("game.def", "menu_item @menu.107\n", ""); }, "menu_item @menu.106",
     "has 107 item strings, not 108"},
    {"menu items name strings", "game.def",
     [](const SourceTree& t) { t.Replace("game.def", "menu_item @menu.007", "menu_item @menu.lamp"); },
     "@menu.lamp", "no string named menu.lamp"},
    {"the menu sound is in the sound list", "game.def",
     [](const SourceTree& t) { t.Replace("game.def", "sound=$ui_click", "sound=$ui_bell"); }, "menu_dialog",
     "no sound named ui_bell"},
    {"the credits' logos are made", "params/game.ini",
     [](const SourceTree& t) { t.Replace("art/menu.art", "picture logo_dev.png", "picture logo_devs.png"); },
     nullptr, "LOGOS_CREDITS picture logo_dev.png"},
    {"a picture's literal text is UTF-8", "art/menu.art",
     [](const SourceTree& t) { t.Replace("art/menu.art", "value=\"\xC3\x89tendue\"", "value=\"\xC3tendue\""); },
     "tendue", "malformed UTF-8"},
    {"an atlas divides into its cells", "art/menu.art",
     [](const SourceTree& t) { t.Replace("art/menu.art", "buttons.nav.png size=256x256", "buttons.nav.png size=256x2"); },
     "picture buttons.nav.png", "do not divide into its 4 x 4 cells"},
    {"tag blocks list L, A, S in order", "strings/en.txt",
     [](const SourceTree& t) { t.Replace("strings/en.txt", "\\\\L=1,A=0\\\\", "\\\\A=0,L=1\\\\"); },
     "popup.captain", "must list L=, A= and S= in that order"},
    {"a tag block names a label", "strings/de.txt",
     [](const SourceTree& t) { t.Replace("strings/de.txt", "\\\\L=2\\\\", "\\\\L=3\\\\"); },
     "popup.librarian", "names no label"},
    {"a tag block names an arrow", "strings/fr.txt",
     [](const SourceTree& t) { t.Replace("strings/fr.txt", "L=1,A=0", "L=1,A=1"); }, "popup.captain",
     "names no arrow"},
    {"the main credits fit the game's buffer", "texts/de.credits_main.txt",
     [](const SourceTree& t) { t.Write("texts/de.credits_main.txt", std::string(2999, 'x') + "\n"); }, nullptr,
     "above 3000"},
    {"a link line is a web address", "texts/ru.copyrights.txt",
     [](const SourceTree& t) { t.Replace("texts/ru.copyrights.txt", "@https:", "@ftp:"); }, "@ftp:",
     "a link must be"},
    {"an address is a web address", "params/external.ini",
     [](const SourceTree& t) {
       // What follows the scheme is unchanged, so the address is refused for its scheme alone.
       t.Replace("params/external.ini", "LOGO_DEV_URL=https://", "LOGO_DEV_URL=javascript://");
     },
     "LOGO_DEV_URL", "an address must be"},
    {"an address has at most 259 characters", "params/moregames.ini",
     [](const SourceTree& t) {
       // "games/" and 240 letters already make 246 characters; with the scheme and host in front,
       // the address passes 259.
       t.Replace("params/moregames.ini", "games/reef", "games/" + std::string(240, 'r'));
     },
     "games/rrr", "an address must be"},
    {"a hint to spend", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "HINT_MAX_COUNT=5", "HINT_MAX_COUNT=0"); },
     "HINT_MAX_COUNT", "HINT_MAX_COUNT must be at least 1"},
    {"no more hints to start than the stock holds", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "HINT_START_COUNT=3", "HINT_START_COUNT=6"); },
     "HINT_START_COUNT", "HINT_START_COUNT must be 0 to HINT_MAX_COUNT"},
    {"a gauge that charges", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "TIMER_CHARGE_SECONDS=20", "TIMER_CHARGE_SECONDS=0"); },
     "TIMER_CHARGE_SECONDS", "TIMER_CHARGE_SECONDS must be above 0"},
    {"a star with a size", "params/external.ini",
     [](const SourceTree& t) { t.Replace("params/external.ini", "STARS_WIDTH=40", "STARS_WIDTH=x"); },
     "STARS_WIDTH", "STARS_WIDTH is no number"},
    {"the components' pictures are made", "params/game.ini",
     [](const SourceTree& t) { t.Replace("art/ui.art", "picture flashlight.png", "picture torch.png"); }, nullptr,
     "no art recipe makes the picture flashlight.png"},
    {"the gauge's picture divides into its cells", "art/ui.art",
     [](const SourceTree& t) { t.Replace("art/ui.art", "picture timer.png size=256x256", "picture timer.png size=256x2"); },
     "picture timer.png", "does not divide into 4 x 4 cells"},
    {"the hint's sound is in the list", "game.def",
     [](const SourceTree& t) { t.Replace("game.def", "hint sound=$hint", "hint sound=$whistle"); }, "hint sound=",
     "no sound named whistle"},
    {"the stars name their sound", "game.def",
     [](const SourceTree& t) { t.Replace("game.def", "stars sound=$star", "# no star sound"); }, nullptr,
     "no stars statement"},
    {"the extra credits are there in English", "params/game.ini",
     [](const SourceTree& t) {
       t.Replace("params/game.ini", "EXTRA_CREDITS_NAME_WIN32=extra_credits", "EXTRA_CREDITS_NAME_WIN32=thanks");
     },
     "EXTRA_CREDITS_NAME_WIN32", "texts/en.thanks.txt is missing"},
    {"a list grid has cells", "params/game.ini",
     [](const SourceTree& t) { t.Replace("params/game.ini", "MORE_GAMES_LINE_COUNT=1", "MORE_GAMES_LINE_COUNT=0"); },
     "MORE_GAMES_LINE_COUNT", "must be above 0"},
    {"a list atlas has its grid's size", "art/ui.art",
     [](const SourceTree& t) { t.Replace("art/ui.art", "more_games.png size=512x256", "more_games.png size=256x256"); },
     "picture more_games.png", "the construction file's grid size"},
    {"a list atlas divides into its cells", "art/ui.art",
     [](const SourceTree& t) { t.Replace("params/game.ini", "MORE_BONUS_ROW_COUNT=2", "MORE_BONUS_ROW_COUNT=3"); },
     "picture more_bonus.png", "does not divide into 3 x 2 cells"},
    {"an entry's application name fits", "params/game.ini",
     [](const SourceTree& t) {
       // "SampleTwo" has 9 letters and 23 more make 32, one above the limit. The text matched is
       // the end of the longer key MORE_GAMES_1_APP_NAME, which is the marker.
       t.Replace("params/game.ini", "APP_NAME=SampleTwo", "APP_NAME=SampleTwo" + std::string(23, 'o'));
     },
     "MORE_GAMES_1_APP_NAME", "more than 31 characters"},
    {"every language names the mini-games", "strings/fr.txt",
     [](const SourceTree& t) { t.Write("texts/fr.morebonus.txt", ""); }, nullptr, "fr.morebonus.txt is missing"},
    {"two more-games strings an entry", "texts/de.moregames.txt",
     [](const SourceTree& t) { t.Write("texts/de.moregames.txt", "a\nb\n"); }, nullptr, "must hold 6 strings"},
    {"a match-3 board deals three kinds", "screens/gems.scn",
     [](const SourceTree& t) { t.Replace("screens/gems.scn", "kinds=6", "kinds=2"); }, "board pictures",
     "at least 3 kinds"},
    {"a match-3 board's kinds are among its pictures", "screens/gems.scn",
     [](const SourceTree& t) { t.Replace("screens/gems.scn", "first_kind=0", "first_kind=3"); }, "board pictures",
     "at most its pictures"},
    {"a match-3 board has a side of three", "screens/gems.scn",
     [](const SourceTree& t) { t.Replace("screens/gems.scn", "size=8x8", "size=2x2"); }, "board pictures",
     "at least 2 x 2"},
    {"a match-3 board has a move", "screens/gems.scn",
     [](const SourceTree& t) { t.Replace("screens/gems.scn", "moves=5", "moves=2"); }, "board pictures",
     "moves hold 1"},
    {"a match-3 picture stays inside the data", "screens/gems.scn",
     [](const SourceTree& t) { t.Replace("screens/gems.scn", "file=m3_gems.png", "file=../m3_gems.png"); },
     "board pictures", "inside the data folder"},
    {"a match-3 sound is in the list", "screens/gems.scn",
     [](const SourceTree& t) { t.Replace("screens/gems.scn", "click=$mg_click", "click=$mg_clack"); }, "board pictures",
     "mg_clack"},
    {"a match-3 level places its board", "screens/gems.scn",
     [](const SourceTree& t) { t.Replace("screens/gems.scn", "match3 frame=&bg board=&board counter=450,64\n", ""); },
     "level gems", "needs its match3 statement"},
    {"a sliding block stays on the board", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "start kind=0 at=0,3", "start kind=0 at=3,3"); },
     "at=3,3", "is off the board or taken by another block"},
    {"sliding blocks do not overlap", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "start kind=2 at=2,0", "start kind=2 at=3,0"); },
     "kind=1 at=3,0", "is off the board or taken by another block"},
    {"a sliding block shows unmasked pictures", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "at=0,3 pictures=5,6\n  # One", "at=0,3 pictures=5,7\n  # One"); },
     "pictures=5,7", "picture 7 is not an unmasked picture"},
    {"a sliding block has a picture per cell", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "start kind=2 at=2,0 pictures=0", "start kind=2 at=2,0 pictures=0,1"); },
     "pictures=0,1", "takes 1 pictures"},
    {"a sliding kind has no cell twice", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "kind cells=0,0,1,0", "kind cells=0,0,0,0"); },
     "cells=0,0,0,0", "has at least one cell and none twice"},
    {"a sliding layout has a target", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "layout start exit=4 targets=2,1,3,1", "layout start exit=4"); },
     "layout start", "a target cell and a key piece"},
    {"a sliding layout is not solved as dealt", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "solution kind=0 at=1,1", "solution kind=0 at=2,1"); },
     "layout solution", "solved as dealt"},
    {"the sliding pieces' picture is made", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "file=slide_pieces.png", "file=slide_piece.png"); },
     "level slide", "no art recipe makes the level's picture slide_piece.png"},
    {"a sliding stage's level link names a level", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "level=level:gallery", "level=level:galery"); },
     "outcome", "level:galery names no level"},
};

// The level and panel sources: the base part of the levels, the panels, the construct's listing.
const BadSource kBadLevelSources[] = {
    {"a level's type is known", "screens/gems.scn",
     [](const SourceTree& t) { t.Replace("screens/gems.scn", "type=match3", "type=match4"); }, "type=match4",
     "is no level type"},
    {"each level index once", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "index=3", "index=1"); }, "level slide",
     "a second level of index 1"},
    {"the current stage is a stage", "screens/harbour.scn",
     [](const SourceTree& t) { t.Replace("screens/harbour.scn", "type=hidden_object", "type=hidden_object current_stage=1"); },
     "level harbour", "current_stage 1 is past the level's 1 stages"},
    {"a sound for every link", "screens/harbour.scn",
     [](const SourceTree& t) { t.Replace("screens/harbour.scn", "  link_sounds $link\n", ""); }, "stage 0 {",
     "gives 0 link sounds for the level's 1 links"},
    {"a link leads to a level or the end", "screens/harbour.scn",
     [](const SourceTree& t) { t.Replace("screens/harbour.scn", "link &arrow level:gems", "link &arrow level:reef"); },
     "link &arrow", "level:reef names no level"},
    {"a link starts at an element", "screens/harbour.scn",
     [](const SourceTree& t) { t.Replace("screens/harbour.scn", "link &arrow level:gems", "link &sign level:gems"); },
     "link &sign", "&sign names no element"},
    {"a stage's picture is made", "screens/mosaic.scn",
     [](const SourceTree& t) { t.Replace("screens/mosaic.scn", "picture=mosaic_bg.png", "picture=mosaic_sky.png"); },
     "stage 0 {", "no art recipe makes the stage picture mosaic_sky.png"},
    {"a stage's music is made", "screens/library.scn",
     [](const SourceTree& t) { t.Replace("screens/library.scn", "music=music/library.wav", "music=music/organ.wav"); },
     "stage 0 {", "makes no music file music/organ.wav"},
    {"a stage's files stay in the data folder", "screens/gems.scn",
     [](const SourceTree& t) { t.Replace("screens/gems.scn", "music=music/games.wav", "music=../music/games.wav"); },
     "stage 0 {", "relative, inside the data folder"},
    {"a stage's file names are under 260 bytes", "screens/slide.scn",
     [](const SourceTree& t) { t.Replace("screens/slide.scn", "picture=slide_bg.png", "picture=" + std::string(256, 's') + ".png"); },
     "stage 0 {", "under 260 bytes"},
    {"a list names panels", "screens/harbour.scn",
     [](const SourceTree& t) { t.Replace("screens/harbour.scn", "unlock_tooltips=panel:collection,panel:tools", "unlock_tooltips=panel:collection,panel:drawer"); },
     "on_entry", "panel:drawer names no panel"},
    {"a list names elements", "screens/tools.scn",
     [](const SourceTree& t) { t.Replace("screens/tools.scn", "hide=level:harbour.chest_closed", "hide=level:harbour.chest"); },
     "combination", "level:harbour.chest names no element"},
    {"a list names a level's stage", "screens/library.scn",
     [](const SourceTree& t) { t.Replace("screens/library.scn", "on_entry lock_tooltips=", "on_exit unlock_params=level:library.2\n  on_entry lock_tooltips="); },
     "on_exit", "names no stage of library, which has 2"},
    {"a stage's sounds are in the list", "screens/harbour.scn",
     [](const SourceTree& t) { t.Replace("screens/harbour.scn", "sound=$gull", "sound=$owl"); }, "sound=$owl",
     "no sound named owl"},
    {"a stage's texts are strings", "screens/gallery.scn",
     [](const SourceTree& t) { t.Replace("screens/gallery.scn", "text=@gallery.entry", "text=@gallery.welcome"); },
     "message entry", "no string named gallery.welcome"},
    {"an object's name is a game string", "screens/harbour.scn",
     [](const SourceTree& t) { t.Replace("screens/harbour.scn", "item=@name.anchor", "item=@menu.000"); },
     "element anchor", "must be a string of the game table"},
    {"an element's panel is a panel", "screens/harbour.scn",
     [](const SourceTree& t) { t.Replace("screens/harbour.scn", "panel=panel:tools", "panel=panel:bag"); },
     "element key", "panel:bag names no panel"},
    {"a collection picture is shown by a collection object", "screens/collection.scn",
     [](const SourceTree& t) { t.Replace("screens/collection.scn", "shown_by=level:harbour.coin", "shown_by=level:harbour.anchor"); },
     "key &coin", "is no collection (CO) element"},
    {"an accepted item is a hidden object the panel takes", "screens/tools.scn",
     [](const SourceTree& t) { t.Replace("screens/tools.scn", "accepts=level:harbour.key", "accepts=level:harbour.bottle"); },
     "key &padlock", "is no hidden object (HO) that panel:tools takes"},
    {"a combination names a key record", "screens/tools.scn",
     [](const SourceTree& t) { t.Replace("screens/tools.scn", "keys=&padlock", "keys=&title"); }, "combination",
     "&title has no key record"},
    {"the construct lists levels in index order", "game.def",
     [](const SourceTree& t) { t.Replace("game.def", "levels=harbour,gems,", "levels=gems,"); },
     "construct data_build", "as level 0, but its index is 1"},
    {"a listed panel names no level outside the construct", "screens/collection.scn",
     [](const SourceTree& t) {
       // The construct is left with its panels and no levels. first_level has to go along with the
       // list, or it would name an unlisted level itself and add a fault of its own.
       t.Replace("game.def", " levels=harbour,gems,library,slide,gallery,mosaic", "");
       t.Replace("game.def", " first_level=harbour", "");
     },
     "key &pearl", "names a level the construct file does not list"},
};

// The fault of bad found at its file and line when build runs over the edited sources.
void ExpectFaultAtItsLine(const BadSource& bad, bool (*build)(const SourceTree&, mkdata::Diagnostics*)) {
  // Names the rule beside each failure below, including one from a Replace() that did not find its
  // text.
  SCOPED_TRACE(bad.rule);
  // A tree of its own for each call, so the faults of different rows never add up.
  SourceTree tree;
  bad.edit(tree);
  const std::string edited = tree.Read(bad.file);
  // A marker ending in "\xff" means its last occurrence (a line appended at the end).
  std::string marker = bad.marker != nullptr ? bad.marker : "";
  // Stays 0 for a row without a marker, the line the builder gives to a fault of the file as a
  // whole.
  int line = 0;
  // The byte 0xFF occurs in no valid UTF-8 text, so it cannot be mistaken for a part of the marker
  // that is meant to be found.
  if (!marker.empty() && marker.back() == '\xff') {
    marker.pop_back();
    // For "[BRIGHTNESS]\n\xff" the first occurrence is the section's rightful header, while the
    // fault lies in the second one appended at the end. Searching from the back finds that one.
    // The marker has to be in the file, as the count below runs up to where it was found.
    const size_t at = edited.rfind(marker);
    line = 1 + static_cast<int>(std::count(edited.begin(), edited.begin() + at, '\n'));
  } else if (!marker.empty()) {
    // The first occurrence counts, so a marker must not appear earlier in the file, not even in a
    // comment.
    line = LineOf(edited, marker);
  }
  mkdata::Diagnostics diagnostics;
  // A reported error is not enough: the build also has to return false, or a caller would go on
  // with bad data.
  EXPECT_FALSE(build(tree, &diagnostics));
  bool found = false;
  // All errors are searched, because one edit can set off others: a renamed picture may be missed
  // in several places. File, line and message must match within the same finding, so that two
  // unrelated errors cannot make up a match between them.
  for (const mkdata::Finding& finding : diagnostics.Errors()) {
    found = found || (finding.origin.file == bad.file && finding.origin.line == line &&
                      finding.message.find(bad.message) != std::string::npos);
  }
  // The full report is printed on failure, which shows whether the rule did not fire, fired on
  // another line or changed its wording.
  EXPECT_TRUE(found) << "expected " << bad.file << ":" << line << " \"" << bad.message << "\", got\n"
                     << diagnostics.Report();
}

// The output is dropped: the callers look at the result and the diagnostics alone. The function
// has the signature that ExpectFaultAtItsLine() takes, as has EmitScreensOnly().
bool BuildAll(const SourceTree& tree, mkdata::Diagnostics* diagnostics) {
  mkdata::DataOutput output;
  return mkdata::BuildSampleData(tree.Options(), &output, diagnostics);
}

// The sources read and resolved, then only the screens emitted: their faults without the rest.
bool EmitScreensOnly(const SourceTree& tree, mkdata::Diagnostics* diagnostics) {
  mkdata::SampleSources sources;
  mkdata::Resolver resolver;
  // The order matters: names are resolved from the loaded sources, and the || keeps the resolver
  // from running when loading failed. A fault found this early also returns false, but the case
  // still fails unless it is the fault the row expects.
  if (!mkdata::LoadSampleSources(tree.Root(), &sources, diagnostics) || !resolver.Resolve(sources, diagnostics)) {
    return false;
  }
  // The screens' success is read from the number of errors, so it is taken before they are emitted
  // and compared afterwards; an unchanged count means that emitting added none.
  const size_t before = diagnostics->Errors().size();
  mkdata::DataOutput output;
  // "Sample" is the application name that the sample's game.ini sets, passed directly since the
  // rest of the build does not run here.
  mkdata::EmitScreens(sources, resolver, "Sample", &output, diagnostics);
  return diagnostics->Errors().size() == before;
}

// The hidden-object scenes' rules, found by emitting the screens alone.
const BadSource kBadScenes[] = {
    {"a scene state is one of the codes", "screens/harbour.scn",
     [](const SourceTree& t) { t.Replace("screens/harbour.scn", "scene first=HO", "scene first=GO"); },
     "scene first=GO", "no scene state GO"},
    {"the modes from the first one reach something to find", "screens/library.scn",
     [](const SourceTree& t) {
       // The scene now starts in mode CO, and the two modes put in below lead from CO to HO and
       // back again. The chain therefore goes round in a ring and never comes to a mode with
       // something to find. Both edits are needed: the start alone would not close the ring.
       t.Replace("screens/library.scn", "scene first=XO", "scene first=CO");
       t.Replace("screens/library.scn", "  interface objects", "  mode CO next=HO\n  mode HO next=CO\n  interface objects");
     },
     "stage 0 {", "never reach one with something to find"},
    {"a quiz has a right answer that leads on", "screens/library.scn",
     [](const SourceTree& t) { t.Replace("screens/library.scn", " right_level=level:slide", ""); }, "stage 1 {",
     "a quiz has a right answer with a link"},
    {"a stage link stays in the level", "screens/library.scn",
     [](const SourceTree& t) { t.Replace("screens/library.scn", "seconds=45 stage=1", "seconds=45 stage=2"); },
     "mode XO", "is past the level's stages"},
    {"a silhouette names a mask", "screens/library.scn",
     [](const SourceTree& t) { t.Replace("screens/library.scn", "silhouette=2", "silhouette=3"); }, "element plant",
     "is past the level's masks"},
    {"a found element goes to an inventory that accepts it", "screens/harbour.scn",
     [](const SourceTree& t) { t.Replace("screens/harbour.scn", "tex=item_key.png panel=panel:tools", "tex=item_key.png panel=panel:collection"); },
     "element key ", "is no inventory panel that accepts level:harbour.key"},
};
// One case per bad source, so that the sanitizer build runs them side by side.
class BadSourceTest : public testing::TestWithParam<BadSource> {};

// The rows go through the full build, so it makes no difference which stage of it finds the fault,
// at the price of up to one build per row.
TEST_P(BadSourceTest, StopsTheBuildAtItsLine) { ExpectFaultAtItsLine(GetParam(), BuildAll); }

// Both tables share this fixture and the full build. The prefixes keep their test names apart,
// since googletest numbers the cases of each table from 0.
INSTANTIATE_TEST_SUITE_P(EachRule, BadSourceTest, testing::ValuesIn(kBadSources));
INSTANTIATE_TEST_SUITE_P(EachLevelOrPanelRule, BadSourceTest, testing::ValuesIn(kBadLevelSources));

// The hidden-object scenes' rules, found by emitting the screens alone.
class BadSceneTest : public testing::TestWithParam<BadSource> {};

// These rows skip the fonts, pictures and sounds of a full build, so their faults have to be ones
// that loading, resolving or emitting the screens can find.
TEST_P(BadSceneTest, StopsItsLevelAtItsLine) { ExpectFaultAtItsLine(GetParam(), EmitScreensOnly); }

// A separate fixture rather than a third table on BadSourceTest, because the function that builds
// is fixed in the test's body.
INSTANTIATE_TEST_SUITE_P(EachSceneRule, BadSceneTest, testing::ValuesIn(kBadScenes));

// A text a language lacks is English's, with a warning, and the build goes on.
TEST(SampleDataBuilderTest, AMissingTextTakesTheEnglishOneWithAWarning) {
  SourceTree tree;
  // Turning the entry into a comment takes the id away from Japanese and keeps the number of
  // lines, so no other entry of the file moves.
  tree.Replace("strings/jp.txt", "credit.line", "# credit.line");
  mkdata::DataOutput output;
  mkdata::Diagnostics diagnostics;
  // A missing translation must not stop the build, unlike the reverse case in the table above,
  // where a language has an id that English lacks.
  ASSERT_TRUE(mkdata::BuildSampleData(tree.Options(), &output, &diagnostics)) << diagnostics.Report();
  // Exactly one: the sample is otherwise complete in all its languages, so a text left
  // untranslated there makes this test fail as well. It is an ASSERT because the lines below index
  // the first warning.
  ASSERT_EQ(diagnostics.Warnings().size(), 1u) << diagnostics.Report();
  EXPECT_EQ(diagnostics.Warnings()[0].origin.file, "strings/jp.txt");
  EXPECT_NE(diagnostics.Warnings()[0].message.find("credit.line"), std::string::npos);
  // Same text, same codes: the two tables hold the same first string.
  const std::string& english = output.entries.at("strings/_strings.en.utf8.indexed.ucs2.raw").bytes;
  // at() throws for a name that is not there, so a renamed table fails the test instead of
  // comparing two empty strings.
  const std::string& japanese = output.entries.at("strings/_strings.jp.utf8.indexed.ucs2.raw").bytes;
  // Serves for its length alone: its 43 characters take two bytes each, so 86 bytes are compared.
  // If credit.line changes in the English source, this text has to follow, or the comparison
  // covers too little or too much.
  const std::string line = "Sample data made by the project's own tools";
  // The tables are compared with each other and not with the text, since they hold codes rather
  // than readable characters.
  EXPECT_EQ(japanese.substr(10, 2 * line.size()), english.substr(10, 2 * line.size()));
}

// The command reports the fault as "file:line:" and fails.
TEST(SampleDataBuilderTest, TheCommandReportsFileAndLine) {
  SourceTree bad;
  // Leaves the key in place with an empty value, so the line is still there to be reported.
  bad.Replace("params/game.ini", "APP_NAME=Sample", "APP_NAME=");
  // Beside the source tree and not in it, so the log is not among the files the command reads.
  const std::string log = bad.Root() + "/../log.txt";
  // The shell sends standard error to the log, which is where the command has to report.
  const std::string command = std::string(MKDATA_PATH) + " " + bad.Root() + " " + bad.Root() + "/../out --font " +
                              SAMPLE_CHARSET_FONT + " --key 1 2>" + log;
  EXPECT_NE(std::system(command.c_str()), 0);
  // The whole prefix is checked, since editors and build tools jump to a fault by this form. The 3
  // is where APP_NAME stands in the sample's game.ini: a line added above it there means a new
  // number here.
  EXPECT_NE(test::ReadFileBytes(log).find("params/game.ini:3: error: APP_NAME"), std::string::npos)
      << test::ReadFileBytes(log);
}

// The real sources build the same bytes every time, the same the build itself wrote.
TEST(SampleDataBuilderTest, TheOutputIsDeterministic) {
  // Not edited, but a copy in another folder than the real sources. A path that found its way into
  // the output would therefore show as a difference from the build's manifest.
  SourceTree good;
  std::string manifests[2];
  for (std::string& manifest : manifests) {
    // A new output for each pass, so the second cannot pick up anything from the first.
    mkdata::DataOutput output;
    mkdata::Diagnostics diagnostics;
    ASSERT_TRUE(mkdata::BuildSampleData(good.Options(), &output, &diagnostics)) << diagnostics.Report();
    // The manifests stand for the outputs, which keeps the comparison and the message of a failure
    // short.
    manifest = mkdata::ManifestText(output);
  }
  EXPECT_EQ(manifests[0], manifests[1]);
  // Two runs in one process could agree and still differ from a separate run, for instance by an
  // order that depends on addresses; the build's own manifest comes from another process. It has
  // to be up to date with the sources for this to hold.
  EXPECT_EQ(manifests[0], test::ReadFileBytes(SAMPLE_MANIFEST));
}

// Sources name strings and sounds; the game reads indices: game strings first, then the commons
// strings after them, sounds in list order.
TEST(SampleDataBuilderTest, NamesResolveToTheIndicesTheGameReads) {
  mkdata::SampleSources sources;
  mkdata::Diagnostics diagnostics;
  ASSERT_TRUE(mkdata::LoadSampleSources(SAMPLE_SOURCE_FOLDER, &sources, &diagnostics)) << diagnostics.Report();
  mkdata::Resolver resolver;
  ASSERT_TRUE(resolver.Resolve(sources, &diagnostics)) << diagnostics.Report();
  const mkdata::Origin here{"screens/test.scn", 7};
  // The first game string has index 0 and the title index 1, the same string 1 that the English
  // title is read from in the program's start tests.
  EXPECT_EQ(resolver.StringIndex("credit.line", here, &diagnostics), 0);
  EXPECT_EQ(resolver.StringIndex("title", here, &diagnostics), 1);
  // The commons strings continue the game strings' count: with 200 game strings the first commons
  // string would be 200. The size is taken from the first language so that new game strings do not
  // break the test.
  EXPECT_EQ(resolver.StringIndex("menu.credit", here, &diagnostics),
            static_cast<int32_t>(sources.languages.front().game.size()));
  EXPECT_EQ(resolver.SoundIndex("ui_click", here, &diagnostics), 0);
  // Checked before the two failing lookups, so that the two errors counted below are known to be
  // theirs.
  EXPECT_FALSE(diagnostics.HasErrors());
  // An unknown name gives -1 and an error, and the lookup goes on working: a build can collect
  // several faults in one run.
  EXPECT_EQ(resolver.StringIndex("no.such", here, &diagnostics), -1);
  EXPECT_EQ(resolver.SoundIndex("no_such", here, &diagnostics), -1);
  ASSERT_EQ(diagnostics.Errors().size(), 2u);
  // The error carries the place the caller passed in, which is how a fault gets the line of the
  // statement that uses the name.
  EXPECT_EQ(diagnostics.Errors()[0].origin.line, 7);
}

// A screen's model, collision mesh and animation list must each hold its elements: a count that
// differs (or a file that does not read, -1) is an error naming it; a file the kind lacks is none.
TEST(SampleDataBuilderTest, ScreenFilesMustHoldTheDescriptionsElements) {
  // The counts stand in the order description, model, collision mesh, animation list. The first is
  // the one that the other three are held against.
  struct Case {
    mkdata::ScreenCounts counts;
    std::vector<std::string> faults;
  };
  // A file that the kind lacks and a file with no elements are different things: kNoFile passes,
  // while 0 animations for 3 elements is a fault. In the last row the list is a single byte, too
  // short for its count, so it does not read and is reported along with the model's -1: one bad
  // file does not hide the next.
  const Case cases[] = {
      {{3, 3, 3, 3}, {}},
      {{3, 3, mkdata::kNoFile, mkdata::kNoFile}, {}},
      {{3, 2, 3, 3}, {"the model"}},
      {{3, 3, 4, 3}, {"the collision mesh"}},
      {{3, 3, mkdata::kNoFile, 0}, {"the animation list"}},
      {{3, -1, 3, mkdata::AnimationListElements("\x03")}, {"the model", "the animation list"}},
  };
  for (const Case& test : cases) {
    mkdata::Diagnostics diagnostics;
    // The result has to agree with the report: true exactly for the rows that expect no fault.
    EXPECT_EQ(mkdata::CheckScreenCounts(test.counts, {"screens/menu_0.scn", 3}, &diagnostics), test.faults.empty());
    // An ASSERT, as the loop below indexes the errors by the expected faults.
    ASSERT_EQ(diagnostics.Errors().size(), test.faults.size()) << diagnostics.Report();
    // Compared by position, so the faults must also come in the order of the files: the model
    // before the animation list.
    for (size_t i = 0; i < test.faults.size(); ++i) {
      EXPECT_EQ(diagnostics.Errors()[i].origin.line, 3);
      EXPECT_NE(diagnostics.Errors()[i].message.find(test.faults[i]), std::string::npos) << diagnostics.Report();
    }
  }
  // The count is the first four bytes, lowest first: 7 + 1 * 256 = 263 = 0x107. The length 4 is
  // given because a string made from the literal alone would end at the first zero byte, after two
  // bytes.
  EXPECT_EQ(mkdata::AnimationListElements(std::string("\x07\x01\x00\x00", 4)), 0x107);
}

// The tile puzzle's part of the mosaic refuses, at the stage's grid line, a stage the game could
// not play, and a level that does not name its board.
TEST(SampleDataBuilderTest, TheTilePuzzlesPartRefusesWhatTheGameCouldNotPlay) {
  mkdata::SampleSources sources;
  // Kept apart from the diagnostics of the emits below, so that a warning or error of loading is
  // never counted as theirs.
  mkdata::Diagnostics loading;
  ASSERT_TRUE(mkdata::LoadSampleSources(SAMPLE_SOURCE_FOLDER, &sources, &loading)) << loading.Report();
  mkdata::Resolver resolver;
  ASSERT_TRUE(resolver.Resolve(sources, &loading)) << loading.Report();
  // Writes just the puzzle's part of the level and throws the bytes away. Faults reach the
  // diagnostics through the references, which are made anew in each call since they are bound to
  // one screen and one report.
  const auto emit = [&resolver](const mkdata::ScreenSource& mosaic, mkdata::Diagnostics* diagnostics) {
    const mkdata::References references(resolver, mosaic, diagnostics);
    toolcommon::LittleEndianWriter out;
    mkdata::PutLevelPart(mosaic, references, &out);
  };
  // Returns a copy each time, so a row can change it without spoiling the sources for the next.
  const auto mosaicOf = [&sources] {
    for (const mkdata::ScreenSource& screen : sources.screens) {
      if (screen.name == "mosaic") return screen;
    }
    // An empty screen if the sample no longer has a mosaic; the check of the name in the loop
    // below then fails.
    return mkdata::ScreenSource{};
  };
  mkdata::Diagnostics sample;
  // The unchanged mosaic comes first and has to pass. Otherwise an error in a row below could be
  // one that was there all along.
  emit(mosaicOf(), &sample);
  EXPECT_TRUE(sample.Errors().empty()) << sample.Report();
  // The rows change the parsed statements and not the text, so loading and resolving once is
  // enough for all of them. It also means that the values are checked as the emitter gets them,
  // after the parser.
  const struct {
    const char* name;
    const char* field;  // of the grid statement, or "" for the level's puzzle statement
    // The text as it would stand in the source. For the gap it is 9, the first number past the
    // cells, since 9 cells are numbered 0 to 8.
    const char* value;
    const char* message;
  } rows[] = {
      {"a gap among the cells", "gap", "9", "is not one of the 9 cells"},
      {"moves that can shuffle it", "moves", "horizontal", "no move of the stage can shuffle"},
      {"shifting only with the slide tool", "moves", "shift,vertical", "only with the slide tool"},
      {"flipping onto a back picture", "moves", "slide,horizontal,flip", "needs a back picture"},
      {"a shuffle", "shuffle", "0", "shuffle"},
      {"columns", "columns", "0", "columns"},
      {"its board named", "", "", "puzzle background=&ELEMENT board=&ELEMENT"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    mkdata::ScreenSource mosaic = mosaicOf();
    ASSERT_EQ(mosaic.name, "mosaic");
    // The level's own line, expected when the fault is a field missing from the level's puzzle
    // statement. A row that changes the grid moves it to the grid's line.
    mkdata::Origin at = mosaic.origin;
    if (row.field[0] != '\0') {
      for (mkdata::Statement& statement : mosaic.level.stages[0].typeStatements) {
        // The stage has other statements for the puzzle as well; the fields in the rows belong to
        // the grid.
        if (statement.keyword != "grid") continue;
        // Sets the field whether or not the sample gives it, so a row does not depend on the grid
        // naming all of them.
        statement.fields[row.field] = row.value;
        at = statement.origin;
      }
    } else {
      // Without its board the statement lacks one of the two elements that the message asks for.
      // Erasing a field that a statement does not have does nothing, so the loop need not look for
      // the right one.
      for (mkdata::Statement& statement : mosaic.level.typeStatements) statement.fields.erase("board");
    }
    mkdata::Diagnostics diagnostics;
    emit(mosaic, &diagnostics);
    bool found = false;
    for (const mkdata::Finding& finding : diagnostics.Errors()) {
      // The file is not compared, as nothing but the mosaic is emitted here. The line is: the same
      // message on the level's line would not lead the author of a source to the grid.
      found = found || (finding.origin.line == at.line && finding.message.find(row.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected line " << at.line << " \"" << row.message << "\", got\n" << diagnostics.Report();
  }
}

}  // namespace
