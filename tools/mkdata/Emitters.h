#pragma once
// The emitters: each turns part of the resolved sources into archive entries and loose files.
#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/DataOutput.h"
#include "mkdata/Resolver.h"
#include "mkdata/SampleSources.h"

namespace mkdata {

// The raw-data prefix of the game's data files ("_raw.full.Win32/").
std::string RawPrefix();

// params/external.ini as the scrambled archive entry "Pelago.External.ini".
void EmitParameters(const SampleSources& sources, uint32_t key, DataOutput* output, Diagnostics* diagnostics);

// The charset font baked with face faceIndex of fontPath (stream under the game store's
// MAIN_FONT_CHARSET_FILE_PATH, pages at the archive's root), then every language's game and
// commons tables in the font's codes and the symbol table, under strings/.
void EmitTexts(const SampleSources& sources, const std::string& fontPath, uint32_t faceIndex, DataOutput* output,
               Diagnostics* diagnostics);

// The sound list (strings/), a WAVE file per sound (sounds/) and per music track (music/).
void EmitAudio(const SampleSources& sources, DataOutput* output, Diagnostics* diagnostics);

// The construction file, with the raw header.
void EmitConstruct(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                   DataOutput* output, Diagnostics* diagnostics);

}  // namespace mkdata
