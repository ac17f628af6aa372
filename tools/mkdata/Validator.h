#pragma once
// The rules that span sources, and those on the output's names. Each breach is an error at the
// line it comes from.
#include "common/FontFace.h"
#include "mkdata/DataOutput.h"
#include "mkdata/SampleSources.h"

namespace mkdata {

// APP_NAME 1 to 31 letters and digits; FRAME_TIMER and SLEEP_TIMER 0 to 1000; the main font's
// charset named; the music file named is one the sources make; every character of every string
// drawn by the face; every picture a screen, the speech bubble or an interface component names
// made by a recipe, the components' atlases dividing into their cells; the hint settings usable;
// every language's variant of a picture beside its plain picture; every text's tag blocks in
// the order L, A, S, naming a label and an arrow picture.
void ValidateSources(const SampleSources& sources, const toolcommon::FontFace& face, Diagnostics* diagnostics);

// Grid counts above 0; each list atlas at its construction grid size and dividing into its
// cells; application names of at most 31 characters; the replay names and the more-games
// strings (two per entry) in every language.
void CheckListScreens(const SampleSources& sources, Diagnostics* diagnostics);

// Each level: a stage at least, its current stage among them, one link sound per link in every
// stage, its stages' pictures and music made, their names relative, inside the data folder and
// under 260 bytes.
void CheckLevelSources(const SampleSources& sources, Diagnostics* diagnostics);

// Archive entry and file names: 7-bit ASCII, under 260 bytes; no entry name equal to or, ASCII
// case ignored, the beginning of another (a lookup finds the first entry whose name begins with
// the name asked for).
void ValidateOutputNames(const DataOutput& output, Diagnostics* diagnostics);

}  // namespace mkdata
