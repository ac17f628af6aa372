#pragma once
// The emitters: each turns part of the resolved sources into archive entries and loose files.
#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/DataOutput.h"
#include "mkdata/Resolver.h"
#include "mkdata/SampleSources.h"

namespace toolcommon {
class LittleEndianWriter;
}

namespace mkdata {

// The raw-data prefix of the game's data files ("_raw.full.Win32/").
std::string RawPrefix();

// The body after the raw header as the archive entry name; false, with an error at origin, for
// an application name the header cannot carry.
bool AddRawEntry(const std::string& name, const std::string& appName, const std::string& body, const Origin& origin,
                 DataOutput* output, Diagnostics* diagnostics);

// params/external.ini as the scrambled archive entry "Pelago.External.ini", params/moregames.ini
// as "Pelago.MoreGames.Win32.ini".
void EmitParameters(const SampleSources& sources, uint32_t key, DataOutput* output, Diagnostics* diagnostics);

// The charset font baked with face faceIndex of fontPath (stream under the game store's
// MAIN_FONT_CHARSET_FILE_PATH, pages at the archive's root), then every language's game and
// commons tables in the font's codes, the plain text files and the symbol table, under strings/.
void EmitTexts(const SampleSources& sources, const std::string& fontPath, uint32_t faceIndex, DataOutput* output,
               Diagnostics* diagnostics);

// The sound list (strings/), a WAVE file per sound (sounds/) and per music track (music/).
void EmitAudio(const SampleSources& sources, DataOutput* output, Diagnostics* diagnostics);

// The construction file, with the raw header. A level count above 0 needs the first level below it.
void EmitConstruct(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                   DataOutput* output, Diagnostics* diagnostics);

// The tutorial table: exactly kTutorialEntries string indices, each naming a string.
inline constexpr size_t kTutorialEntries = 50;
void EmitTutorialTable(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                       DataOutput* output, Diagnostics* diagnostics);

// The hint's and the stars' raw files: one int32 each, the index of the sound they name.
void EmitMenuSounds(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                    DataOutput* output, Diagnostics* diagnostics);

// The menu dialog's file: its frame border, click sound and exactly kMenuItemRows item strings.
inline constexpr size_t kMenuItemRows = 108;
void EmitMenuDialog(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                    DataOutput* output, Diagnostics* diagnostics);

// Every layered screen's description, model, collision mesh and animation list, as its kind has them.
void EmitScreens(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                 DataOutput* output, Diagnostics* diagnostics);

class References;
// A level's part of its description after the layered part, and its starting profile block.
void PutLevelPart(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out);
void PutLevelBlock(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out);
// A tooltip panel's part of its description after the layered part, and its starting profile block.
void PutPanelPart(const ScreenSource& panel, const References& references, toolcommon::LittleEndianWriter* out);
void PutPanelBlock(const ScreenSource& panel, const References& references, toolcommon::LittleEndianWriter* out);
// A layered screen's saved state as it starts: each element's flags of the description, no fade.
void PutScreenState(const ScreenSource& screen, toolcommon::LittleEndianWriter* out);

// What a screen's files hold: the description's elements, and the model's and collision mesh's
// draw groups and the animation list's element word as the engine reads them back (kNoFile for a
// file the screen does not have, -1 for one that does not read).
inline constexpr int64_t kNoFile = -2;
struct ScreenCounts {
  int64_t elements = 0;
  int64_t modelGroups = kNoFile;
  int64_t collisionGroups = kNoFile;
  int64_t animationElements = kNoFile;
};
// An error at origin for each count that differs from the elements'.
bool CheckScreenCounts(const ScreenCounts& counts, const Origin& origin, Diagnostics* diagnostics);
// The element word that begins an ".ani.3dx" list, -1 when the bytes are too short.
int64_t AnimationListElements(const std::string& bytes);

// The starting profile: an empty record and a new game's head, then the hint's, the toolbar's,
// the timer screen's and each panel's and level of the construction file's state; its counts are
// the construction file's, the elements of the screens the game reads and their levels' stages.
void EmitStartingProfile(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                         DataOutput* output, Diagnostics* diagnostics);

// Every picture of the art recipes, drawn with face faceIndex of fontPath for their texts; a
// localised one once per language.
void EmitPictures(const SampleSources& sources, const std::string& fontPath, uint32_t faceIndex, DataOutput* output,
                  Diagnostics* diagnostics);

}  // namespace mkdata
