/*
 * Tests the parsed sources against what the game expects at run time, and the finished output
 * names against how they are looked up. Each check is independent: it reads the sources, adds
 * errors to the shared diagnostics and changes nothing, so all of them run even after one has
 * failed. Where a store leaves a key out, many checks test the fallback value, and so cover what
 * the game would use. The source checks need the font face the charset is baked from; the name
 * checks need the complete output.
 */
#include "mkdata/Validator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>

#include "Pelago/DataFileNames.h"
#include "TarnelUtils/UtilsTables.h"
#include "common/NamePattern.h"

namespace mkdata {
namespace {

// The engine's window and path buffers hold 32 units with the terminator.
constexpr size_t kLongestAppName = 31;
// The upper limit also appears as text in CheckTimer's message, so the two must change together.
constexpr int kLongestTimer = 1000;
// A name of 259 bytes passes and one of 260 is refused.
constexpr size_t kLongestName = 259;

// Without the key the error has no line to point at, so it goes to the file's start.
void CheckAppName(const ParameterFile& game, Diagnostics* diagnostics) {
  const ParameterValue* name = game.Find("PATH", "APP_NAME");
  if (name == nullptr) {
    diagnostics->Error(game.Source().At(0), "[PATH] APP_NAME is missing: the game stops at once without it");
    return;
  }
  bool plain = !name->text.empty() && name->text.size() <= kLongestAppName;
  // The cast matters: isalnum is undefined for the negative values a plain char can have. One
  // other character turns plain false for good.
  for (char c : name->text) plain = plain && std::isalnum(static_cast<unsigned char>(c));
  if (!plain) diagnostics->Error(game.Source().At(name->line), "APP_NAME must be 1 to 31 letters and digits");
}

// An absent key is fine, as the engine then uses its own value; only a given text is tested.
void CheckTimer(const ParameterFile& engine, const std::string& key, Diagnostics* diagnostics) {
  const ParameterValue* value = engine.Find("WORLD", key);
  if (value == nullptr) return;
  char* end = nullptr;
  const long number = std::strtol(value->text.c_str(), &end, 10);
  // The empty text is tested by itself because strtol reads it as 0 with nothing left over. A rest
  // such as the "ms" of "16ms" fails through end, and a number too large for long is clamped by
  // strtol and so exceeds the limit.
  if (value->text.empty() || *end != 0 || number < 0 || number > kLongestTimer) {
    diagnostics->Error(engine.Source().At(value->line), key + " must be a whole number from 0 to 1000");
  }
}

void CheckNamedFiles(const SampleSources& sources, Diagnostics* diagnostics) {
  const ParameterFile& game = sources.gameParams;
  const ParameterValue* charset = game.Find("MAIN_FONT", "MAIN_FONT_CHARSET_FILE_PATH");
  if (charset == nullptr || charset->text.empty()) {
    // A key that is present but empty gets its own line in the message; an absent one gets the
    // start of the file.
    diagnostics->Error(game.Source().At(charset != nullptr ? charset->line : 0),
                       "[MAIN_FONT] MAIN_FONT_CHARSET_FILE_PATH must name the charset font");
  }
  const ParameterValue* music = game.Find("MUSIC", "MUSIC_FILE_NAME");
  if (music == nullptr) return;
  for (const MusicTrack& track : sources.music) {
    // The store holds a finished file name while a track has only its bare name, so the track's
    // name goes through the output pattern before the two are compared.
    if (toolcommon::NameOf(pelago::names::kMusicFile, {track.name}) == music->text) return;
  }
  diagnostics->Error(game.Source().At(music->line), "MUSIC_FILE_NAME names " + music->text +
                                                        ", which audio/music.def does not make");
}

// Reports each character the face cannot draw at the text that uses it. One unit is one whole
// character here, because ParseStringsFile refuses surrogates.
void CheckGlyphs(const SampleSources& sources, const toolcommon::FontFace& face, Diagnostics* diagnostics) {
  for (const LanguageStrings& language : sources.languages) {
    for (const auto* section : {&language.game, &language.commons}) {
      for (const StringEntry& entry : *section) {
        for (char16_t unit : entry.text) {
          // Units below the blank, such as a line break, are control codes and need no glyph; the
          // blank itself does.
          if (unit < u' ' || face.HasGlyph(unit)) continue;
          char code[16];
          // A 16-bit unit prints as four digits, so "U+00E9" with its terminator takes 7 of the 16
          // bytes.
          std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unit));
          diagnostics->Error(entry.origin, std::string("character ") + code + " of " + entry.id +
                                               " has no glyph in the charset's face");
        }
      }
    }
  }
}

// A picture the store may rename. With grid at 1 each size divides, so the cell test matters only
// for the entries that set it.
struct NamedPicture {
  const char* section;
  const char* key;
  const char* fallback;  // empty: only a picture the store names is needed
  int grid = 1;          // the cells across and down an atlas has
};
// Both dialogs use the same DLG_ keys, so only the section tells their pictures apart.
constexpr char kBubbleSection[] = "BUBBLE_TEXT";
constexpr char kMenuSection[] = "MENU_DIALOG";
// The pictures the game store names, else these: the speech bubble's, the menu dialog's and the
// credits' logos.
constexpr NamedPicture kNamedPictures[] = {
    {kBubbleSection, "DLG_UPPER_LEFT_TEXTURE_FILE_NAME", "bubble_up_left.png"},
    {kBubbleSection, "DLG_UPPER_TEXTURE_FILE_NAME", "bubble_up.png"},
    {kBubbleSection, "DLG_UPPER_RIGHT_TEXTURE_FILE_NAME", "bubble_up_right.png"},
    {kBubbleSection, "DLG_LEFT_TEXTURE_FILE_NAME", "bubble_left.png"},
    {kBubbleSection, "DLG_BODY_TEXTURE_FILE_NAME", "bubble_body.png"},
    {kBubbleSection, "DLG_RIGHT_TEXTURE_FILE_NAME", "bubble_right.png"},
    {kBubbleSection, "DLG_LOWER_LEFT_TEXTURE_FILE_NAME", "bubble_bottom_left.png"},
    {kBubbleSection, "DLG_LOWER_TEXTURE_FILE_NAME", "bubble_bottom.png"},
    {kBubbleSection, "DLG_LOWER_RIGHT_TEXTURE_FILE_NAME", "bubble_bottom_right.png"},
    {kBubbleSection, "BUBBLE_ARROW_DEFAULT_TEXTURE_FILE_NAME", "bubble_arrow.png"},
    {kMenuSection, "DLG_UPPER_LEFT_TEXTURE_FILE_NAME", "dlg_up_left.png"},
    {kMenuSection, "DLG_UPPER_TEXTURE_FILE_NAME", "dlg_up.png"},
    {kMenuSection, "DLG_UPPER_RIGHT_TEXTURE_FILE_NAME", "dlg_up_right.png"},
    {kMenuSection, "DLG_LEFT_TEXTURE_FILE_NAME", "dlg_left.png"},
    {kMenuSection, "DLG_BODY_TEXTURE_FILE_NAME", "dlg_body.png"},
    {kMenuSection, "DLG_RIGHT_TEXTURE_FILE_NAME", "dlg_right.png"},
    {kMenuSection, "DLG_LOWER_LEFT_TEXTURE_FILE_NAME", "dlg_bottom_left.png"},
    {kMenuSection, "DLG_LOWER_TEXTURE_FILE_NAME", "dlg_bottom.png"},
    {kMenuSection, "DLG_LOWER_RIGHT_TEXTURE_FILE_NAME", "dlg_bottom_right.png"},
    {kMenuSection, "BUTTONS_NAV_TEXTURE_FILE_NAME", "buttons.nav.png", 4},
    {kMenuSection, "BUTTONS_PROFILES_TEXTURE_FILE_NAME", "buttons.profiles.png", 2},
    {kMenuSection, "BUTTONS_MODES_TEXTURE_FILE_NAME", "buttons.modes.png"},
    {kMenuSection, "BUTTONS_LANGS_TEXTURE_FILE_NAME", "buttons.langs.png", 4},
    {kMenuSection, "BUTTONS_SLIDER_TEXTURE_FILE_NAME", "buttons.slider.png"},
    {kMenuSection, "BUTTONS_GAMES_TEXTURE_FILE_NAME", "buttons.games.png", 4},
    {kMenuSection, "EXTENDED_EDITION_BUTTON_TEXTURE_FILE_NAME", "extended.edition.png"},
    {kMenuSection, "COLLECTION_BUTTON_TEXTURE_FILE_NAME", ""},
    {"MORE_GAMES", "PLATFORM_TEXTURE_FILE_NAME_WIN32", "logo_platform.png"},
    {"LOGOS_CREDITS", "LOGO_EDITOR_TEXTURE_FILE_NAME", "logo_editor.png"},
    {"LOGOS_CREDITS", "LOGO_GRAPH_TEXTURE_FILE_NAME", "logo_graph.png"},
    {"LOGOS_CREDITS", "LOGO_DEV_TEXTURE_FILE_NAME", "logo_dev.png"},
};

// The interface components' pictures, each an atlas of cells x cells parts.
struct AtlasPicture {
  // The cell count is the same across and down; the store can change the picture's name but not
  // this count.
  const char* section;
  const char* key;
  const char* fallback;
  int cells;
};
constexpr AtlasPicture kComponentPictures[] = {
    {"HINT", "TIMER_TEXTURE_FILE_NAME", "timer.png", 4},
    {"HINT", "HINT_TEXTURE_FILE_NAME", "hint.png", 1},
    {"STARS", "STARS_TEXTURE_FILE_NAME", "stars.png", 2},
    {"PARTICULES", "STAR_TEXTURE_FILE_NAME", "star.png", 2},
    {"PARTICULES", "PULSE_TEXTURE_FILE_NAME", "pulse.png", 2},
    {"FLASHLIGHT", "FLASHLIGHT_TEXTURE_FILE_NAME", "flashlight.png", 1},
};

// Each component picture made, and dividing into its cells.
void CheckComponentPictures(const SampleSources& sources, Diagnostics* diagnostics) {
  const ParameterFile& game = sources.gameParams;
  for (const AtlasPicture& atlas : kComponentPictures) {
    const ParameterValue* value = game.Find(atlas.section, atlas.key);
    const std::string name = value != nullptr ? value->text : atlas.fallback;
    const auto recipe = std::find_if(sources.pictures.begin(), sources.pictures.end(),
                                     [&name](const PictureRecipe& picture) { return picture.name == name; });
    if (recipe == sources.pictures.end()) {
      // A missing picture is reported at the store's key, which names it; a wrong size below is
      // reported at the recipe, where it can be changed. With 4 cells a side of 256 passes, while
      // 250 leaves 2 over.
      diagnostics->Error(game.OriginOf(atlas.section, atlas.key), "no art recipe makes the picture " + name);
    } else if (recipe->width % atlas.cells != 0 || recipe->height % atlas.cells != 0) {
      diagnostics->Error(recipe->origin, "picture " + name + " does not divide into " + std::to_string(atlas.cells) +
                                             " x " + std::to_string(atlas.cells) + " cells");
    }
  }
}

// A number of the external store's section HINT, with its fallback when the key is not there;
// false, with an error, for a text that is not a number.
bool HintNumber(const ParameterFile& external, const char* key, double fallback, double* number) {
  // An absent key is a success with the fallback. On failure number may hold only the part that
  // was read, 12 for "12a", so the caller has to replace it.
  const ParameterValue* value = external.Find("HINT", key);
  *number = fallback;
  if (value == nullptr) return true;
  char* end = nullptr;
  *number = std::strtod(value->text.c_str(), &end);
  return !value->text.empty() && *end == 0;
}

// The hint counts leave a gauge to fill and a hint to spend; the charge and the star have a size.
void CheckHintSettings(const ParameterFile& external, Diagnostics* diagnostics) {
  // The order is fixed: the rules below address these settings by index, and the second compares
  // itself with the first.
  const struct {
    const char* key;
    double fallback;
    const char* rule;
  } kSettings[] = {{"HINT_MAX_COUNT", 9, "HINT_MAX_COUNT must be at least 1"},
                   {"HINT_START_COUNT", 9, "HINT_START_COUNT must be 0 to HINT_MAX_COUNT"},
                   {"TIMER_CHARGE_SECONDS", 10, "TIMER_CHARGE_SECONDS must be above 0"},
                   {"STARS_WIDTH", 32, "STARS_WIDTH must be above 0"}};
  double values[4];
  for (size_t i = 0; i < 4; ++i) {
    if (!HintNumber(external, kSettings[i].key, kSettings[i].fallback, &values[i])) {
      diagnostics->Error(external.OriginOf("HINT", kSettings[i].key), std::string(kSettings[i].key) + " is no number");
      // Gives the rules below a usable number in place of a half-read one.
      values[i] = kSettings[i].fallback;
    }
  }
  // Fallbacks are tested as well: a HINT_MAX_COUNT of 5 with no HINT_START_COUNT fails the second
  // rule, because the start count is then 9. A NaN fails each rule, since its comparisons are
  // false.
  const bool good[4] = {values[0] >= 1, values[1] >= 0 && values[1] <= values[0], values[2] > 0, values[3] > 0};
  for (size_t i = 0; i < 4; ++i) {
    if (!good[i]) diagnostics->Error(external.OriginOf("HINT", kSettings[i].key), kSettings[i].rule);
  }
}

// The number of arrow pictures, which bounds both the picture names in CheckPictures and the A=
// tags in CheckTagBlocks. An absent key means the default arrow alone; a text that is no number
// counts as 0.
int ArrowCount(const ParameterFile& game) {
  const ParameterValue* count = game.Find(kBubbleSection, "BUBBLE_ARROW_TEXTURE_COUNT");
  return count != nullptr ? std::atoi(count->text.c_str()) : 1;
}

// Every picture a screen's model or the game store names is made, an atlas in whole cells; a
// language's variant of a picture has the plain picture beside it, which the game falls back to.
void CheckPictures(const SampleSources& sources, Diagnostics* diagnostics) {
  std::set<std::string> made;
  // Points into sources.pictures, which stays unchanged during the check. If two recipes share a
  // name, the later one is the one whose size is tested.
  std::map<std::string, const PictureRecipe*> recipes;
  for (const PictureRecipe& picture : sources.pictures) {
    made.insert(picture.name);
    recipes[picture.name] = &picture;
  }
  for (const ScreenSource& screen : sources.screens) {
    for (const ScreenElementSource& element : screen.elements) {
      if (made.count(element.texture) == 0) {
        diagnostics->Error(element.origin, "no art recipe makes the picture " + element.texture);
      }
    }
  }
  const ParameterFile& game = sources.gameParams;
  for (const NamedPicture& picture : kNamedPictures) {
    const ParameterValue* value = game.Find(picture.section, picture.key);
    const std::string name = value != nullptr ? value->text : picture.fallback;
    // Skips an optional picture that the store does not name, and also a key the store sets to
    // nothing.
    if (name.empty()) continue;
    const Origin origin = game.OriginOf(picture.section, picture.key);
    const auto recipe = recipes.find(name);
    if (recipe == recipes.end()) {
      diagnostics->Error(origin, "no art recipe makes the " + std::string(picture.section) + " picture " + name);
    } else if (recipe->second->width % picture.grid != 0 || recipe->second->height % picture.grid != 0) {
      diagnostics->Error(recipe->second->origin, "the sides of " + name + " do not divide into its " +
                                                     std::to_string(picture.grid) + " x " +
                                                     std::to_string(picture.grid) + " cells");
    }
  }
  // Starts at 1 because arrow 0 is the default one, already covered by the table. A count of 3
  // therefore tests BUBBLE_ARROW_1_ and BUBBLE_ARROW_2_.
  for (int arrow = 1; arrow < ArrowCount(game); ++arrow) {
    const std::string key = "BUBBLE_ARROW_" + std::to_string(arrow) + "_TEXTURE_FILE_NAME";
    const ParameterValue* value = game.Find(kBubbleSection, key);
    const std::string name = value != nullptr ? value->text : "bubble_arrow.png";
    if (made.count(name) == 0) diagnostics->Error(game.OriginOf(kBubbleSection, key), "no art recipe makes " + name);
  }
  // Tries each language's mark in each picture name to find the variants, then asks for the plain
  // picture.
  for (const PictureRecipe& picture : sources.pictures) {
    for (const LanguageInfo& info : kLanguages) {
      const std::string mark = "." + Code8(info.code) + ".";
      const size_t at = picture.name.rfind(mark);
      // The mark counts only directly before the extension, so a name with a further dot behind it
      // is no variant.
      if (at == std::string::npos || picture.name.find('.', at + mark.size()) != std::string::npos) continue;
      // Cuts the mark but keeps its second dot: for the mark ".en.", "menu.en.png" has it at 4, so
      // "menu" is joined with the text from 7, ".png", giving "menu.png".
      const std::string plain = picture.name.substr(0, at) + picture.name.substr(at + mark.size() - 1);
      if (made.count(plain) == 0) {
        diagnostics->Error(picture.origin, "picture " + picture.name + " is a language's variant of " + plain +
                                               ", which no recipe makes");
      }
    }
  }
}

// The game reads these pictures' sizes from their names: each must carry one (".WxH."), and a
// recipe must make it (the recipe's reader holds the size to the picture's real one).
void CheckSizedNames(const SampleSources& sources, Diagnostics* diagnostics) {
  static const struct {
    const char* section;
    const char* key;
    const char* fallback;
  } kSizedNames[] = {{"MENUBAR", "MENUBAR_TEXTURE_FILE_NAME", "menubar.png"},
                     {"SWITCH", "SWITCH_TEXTURE_FRONT_FILE_NAME", "switch_front.png"}};
  const ParameterFile& game = sources.gameParams;
  // The fallback names carry no size themselves, so leaving one of these keys out is reported as
  // well.
  for (const auto& sized : kSizedNames) {
    const ParameterValue* value = game.Find(sized.section, sized.key);
    const std::string name = value != nullptr ? value->text : sized.fallback;
    const Origin origin = game.OriginOf(sized.section, sized.key);
    const size_t extension = name.rfind('.');
    // The size lies between the last two dots: "menubar.800x64.png" has them at 7 and 14, so the
    // part scanned is ".800x64".
    const size_t size = extension == std::string::npos ? std::string::npos : name.rfind('.', extension - 1);
    int width = 0, height = 0;
    char tail = 0;
    // Exactly two conversions must succeed. The extra %c catches text behind the height: "800x64b"
    // converts three and is refused.
    const bool carries = size != std::string::npos &&
                         std::sscanf(name.substr(size, extension - size).c_str(), ".%dx%d%c", &width, &height,
                                     &tail) == 2 &&
                         width > 0 && height > 0;
    if (!carries) diagnostics->Error(origin, std::string(sized.key) + " " + name + " must carry its size as name.WxH.ext");
    bool made = false;
    // Goes on after a size error, so a name can be reported both for its form and for having no
    // recipe.
    for (const PictureRecipe& picture : sources.pictures) made = made || picture.name == name;
    if (!made) diagnostics->Error(origin, "no art recipe makes " + name);
  }
}

// The camera divides by the background's reference size.
void CheckCameraSizes(const ParameterFile& game, Diagnostics* diagnostics) {
  // An absent key is left to the game's own value; a given one must be usable as a divisor.
  for (const char* key : {"BACKGROUND_TEXTURE_WIDTH", "BACKGROUND_TEXTURE_HEIGHT"}) {
    const ParameterValue* value = game.Find("CAMERA", key);
    if (value == nullptr) continue;
    char* end = nullptr;
    const double number = std::strtod(value->text.c_str(), &end);
    // strtod also reads "inf" and "nan", hence the test for a finite number. Zero is refused by
    // the last test.
    if (value->text.empty() || *end != 0 || !std::isfinite(number) || !(number > 0.0)) {
      diagnostics->Error(game.Source().At(value->line), std::string(key) + " must be a number above 0");
    }
  }
}

// The number a tag's value gives: decimal digits only, else -1.
long TagNumber(const std::u16string& value) {
  // Nine digits keep the result at 999999999 or less, which fits even a 32-bit long. Since a valid
  // value is not negative, -1 is free to mark a failure, and both range tests in CheckTagBlock
  // refuse it.
  if (value.empty() || value.size() > 9) return -1;
  long number = 0;
  for (char16_t unit : value) {
    if (unit < u'0' || unit > u'9') return -1;
    number = number * 10 + (unit - u'0');
  }
  return number;
}

// One page's tag block, the text after its opening backslash up to the closing one: the tags
// L=, A= and S= in that order, each at most once.
void CheckTagBlock(const std::u16string& block, long labels, long arrows, const std::string& where,
                   const Origin& origin, Diagnostics* diagnostics) {
  // A tag's place in this string is its rank, and next is the lowest rank still allowed. "L=2,S=1"
  // has ranks 0 and 2 and passes; in "A=0,L=1" the rank 0 of L comes after next has become 2, so
  // it is refused, as a repeated tag would be.
  const std::u16string order = u"LAS";
  size_t next = 0;
  // The bound includes the block's size, so an empty block and one ending in a comma both yield an
  // empty tag, which is an error.
  for (size_t start = 0; start <= block.size();) {
    size_t end = block.find(u',', start);
    if (end == std::u16string::npos) end = block.size();
    const std::u16string tag = block.substr(start, end - start);
    const size_t kind = tag.size() >= 2 && tag[1] == u'=' ? order.find(tag[0]) : std::u16string::npos;
    if (kind == std::u16string::npos || kind < next) {
      diagnostics->Error(origin, "the tag block of " + where + " must list L=, A= and S= in that order");
      // Stops at the first tag out of order, since the ranks of the tags behind it would mean
      // little. A value out of range, in contrast, lets the loop go on.
      return;
    }
    const long value = TagNumber(tag.substr(2));
    // L counts from 1 and A from 0: with 3 labels and 3 arrows, L takes 1 to 3 and A takes 0 to 2.
    // The value of S is not tested here.
    if (order[kind] == u'L' && (value < 1 || value > labels)) {
      diagnostics->Error(origin, "L= of " + where + " names no label: there are " + std::to_string(labels));
    } else if (order[kind] == u'A' && (value < 0 || value >= arrows)) {
      diagnostics->Error(origin, "A= of " + where + " names no arrow: there are " + std::to_string(arrows));
    }
    next = kind + 1;
    start = end + 1;
  }
}

// The tag blocks at the start of each page of every text ("#" separates pages), L naming a
// label of the labels screen (from 1), A an arrow picture of the bubble (from 0).
void CheckTagBlocks(const SampleSources& sources, Diagnostics* diagnostics) {
  // Stays 0 without a labels screen of index 0, and then each L= tag is an error.
  long labels = 0;
  for (const ScreenSource& screen : sources.screens) {
    if (screen.kind == ScreenKind::kLabels && screen.index == 0) labels = static_cast<long>(screen.labels.size());
  }
  const long arrows = ArrowCount(sources.gameParams);
  for (const LanguageStrings& language : sources.languages) {
    for (const auto* section : {&language.game, &language.commons}) {
      for (const StringEntry& entry : *section) {
        const std::u16string& text = entry.text;
        const std::string where = entry.id + " (" + language.code + ")";
        // page is the index where a page starts. In "\L=1\Hi#\A=0\Yo" the first page starts at 0
        // with the block "L=1", the "#" is at 7, and the next page starts at 8.
        for (size_t page = 0; page != std::u16string::npos;) {
          // A "#" at the very end puts page at text.size(), so the bound is tested before the unit
          // is read.
          if (page < text.size() && text[page] == u'\\') {
            const size_t close = text.find(u'\\', page + 1);
            if (close == std::u16string::npos) {
              diagnostics->Error(entry.origin, "the tag block of " + where + " is not closed");
            } else {
              CheckTagBlock(text.substr(page + 1, close - page - 1), labels, arrows, where, entry.origin, diagnostics);
            }
          }
          page = text.find(u'#', page);
          // Steps over the "#"; without the test, the end marker npos would wrap round to 0 and
          // the loop would start again.
          if (page != std::u16string::npos) ++page;
        }
      }
    }
  }
}

// The main credits fit the game's buffer with the lines it adds; a link line and every address
// is one the game opens; the extra credits named by the game store are there in English.
void CheckPlainTexts(const SampleSources& sources, Diagnostics* diagnostics) {
  for (const PlainTextSource& text : sources.texts) {
    // Each line costs its length and one unit for its end, on top of one for the whole text: lines
    // of 10 and 5 units give 1 + 11 + 6 = 18.
    size_t units = 1;
    for (const std::u16string& line : text.lines) units += line.size() + 1;
    if (text.part == "credits_main" && units > kMaxMainCredits) {
      diagnostics->Error(text.origin, "the main credits take " + std::to_string(units) + " units, above " +
                                          std::to_string(kMaxMainCredits));
    }
    for (size_t line = 0; line < text.lines.size(); ++line) {
      const std::u16string& shown = text.lines[line];
      // "@" at the start of a line makes it a link, and the rest is the address. A lone "@" is
      // refused before the address is looked at.
      if (!shown.empty() && shown[0] == u'@' && (shown.size() == 1 || !IsSampleAddress(shown.substr(1)))) {
        // The vector counts from 0 and the lines of a file from 1.
        diagnostics->Error({text.origin.file, static_cast<int>(line + 1)},
                           "a link must be an http or https address of at most 259 characters");
      }
    }
  }
  const ParameterValue* extra = sources.gameParams.Find("LOGOS_CREDITS", "EXTRA_CREDITS_NAME_WIN32");
  if (extra != nullptr && !extra->text.empty()) {
    bool present = false;
    // Only the English text is required; other languages may lack theirs without an error.
    for (const PlainTextSource& text : sources.texts) present = present || (text.code == "en" && text.part == extra->text);
    if (!present) diagnostics->Error(sources.gameParams.Source().At(extra->line), "texts/en." + extra->text + ".txt is missing");
  }
}

// Goes through the raw lines and not through Find, so a key ending in _URL is tested whatever its
// section and without a list of keys.
void CheckAddresses(const ParameterFile& file, Diagnostics* diagnostics) {
  for (const SourceLine& line : file.Source().lines) {
    const size_t equals = line.text.find('=');
    // At least 4 characters must precede "=", or the start of the comparison would wrap below
    // zero. In "SHOP_URL=" the "=" is at 8, so the comparison starts at 4.
    if (equals == std::string::npos || equals < 4 || line.text.compare(equals - 4, 4, "_URL") != 0) continue;
    std::u16string address;
    // The step through unsigned char keeps a byte of 0x80 or more between 0x80 and 0xFF, where a
    // signed char would widen to 0xFF80 and up.
    for (char c : line.text.substr(equals + 1)) address += static_cast<char16_t>(static_cast<unsigned char>(c));
    if (!IsSampleAddress(address)) {
      diagnostics->Error(file.Source().At(line.number), "an address must be empty or http or https of at most 259 characters");
    }
  }
}

// Control characters below the blank are refused along with the bytes from 0x80 on.
bool IsAscii(const std::string& name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// Folds case so that CheckNames can compare names as a lookup without regard to case does.
std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Tests spelling and length for both kinds of output; prefixes adds the tests for names that a
// lookup could confuse.
void CheckNames(const std::map<std::string, OutputItem>& items, bool prefixes, Diagnostics* diagnostics) {
  for (const auto& [name, item] : items) {
    if (name.empty() || !IsAscii(name)) diagnostics->Error(item.origin, "name " + name + " is not 7-bit ASCII");
    if (name.size() > kLongestName) diagnostics->Error(item.origin, "name " + name + " has 260 bytes or more");
  }
  if (!prefixes) return;
  // Sorted without regard to case, a name's extensions follow it directly.
  std::map<std::string, const std::pair<const std::string, OutputItem>*> lower;
  for (const auto& item : items) {
    // The map holds pointers into items, which must stay unchanged meanwhile. If two names fold to
    // one, the first keeps its place and the second is reported.
    auto [found, added] = lower.emplace(Lower(item.first), &item);
    if (!added) {
      diagnostics->Error(item.second.origin, "entry " + item.first + " differs from " + found->second->first +
                                                 " only in case: a lookup finds the first");
    }
  }
  for (auto it = lower.begin(); it != lower.end(); ++it) {
    // Names that begin with this one stand directly behind it in sorted order, so the loop can
    // stop at the first that does not. With "menu", "menu.en" and "menu.png", the first is
    // reported twice, once for each longer name.
    for (auto next = std::next(it); next != lower.end() && next->first.starts_with(it->first); ++next) {
      diagnostics->Error(it->second->second.origin, "entry " + it->second->first + " is the beginning of entry " +
                                                        next->second->first + ": a lookup of it may find the other");
    }
  }
}

}  // namespace

// Call it on fully parsed sources, before anything is emitted from them. The checks do not depend
// on one another, so their order only decides the order of the messages.
void ValidateSources(const SampleSources& sources, const toolcommon::FontFace& face, Diagnostics* diagnostics) {
  CheckAppName(sources.gameParams, diagnostics);
  CheckTimer(sources.engineParams, "FRAME_TIMER", diagnostics);
  CheckTimer(sources.engineParams, "SLEEP_TIMER", diagnostics);
  CheckNamedFiles(sources, diagnostics);
  CheckGlyphs(sources, face, diagnostics);
  CheckPictures(sources, diagnostics);
  CheckComponentPictures(sources, diagnostics);
  CheckHintSettings(sources.externalParams, diagnostics);
  CheckSizedNames(sources, diagnostics);
  CheckCameraSizes(sources.gameParams, diagnostics);
  CheckTagBlocks(sources, diagnostics);
  CheckPlainTexts(sources, diagnostics);
  CheckAddresses(sources.externalParams, diagnostics);
  CheckAddresses(sources.moreGamesParams, diagnostics);
  CheckListScreens(sources, diagnostics);
  CheckLevelSources(sources, diagnostics);
}

// Runs after the emitters, when the names are known. Archive entries get the case and prefix
// tests; separate files need only the tests of spelling and length.
void ValidateOutputNames(const DataOutput& output, Diagnostics* diagnostics) {
  CheckNames(output.entries, true, diagnostics);
  CheckNames(output.files, false, diagnostics);
}

}  // namespace mkdata
