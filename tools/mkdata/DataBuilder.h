#pragma once
// The sample data builder: reads the sources, resolves names, validates, emits, and writes the
// main archive, the loose files and the manifest.
#include <cstdint>
#include <string>

#include "mkdata/DataOutput.h"

namespace mkdata {

struct BuildOptions {
  std::string sourceFolder;  // data/sample
  std::string dataFolder;    // the run folder's Data_full_Win32
  std::string manifestPath;  // empty: none
  std::string fontPath;      // the font file the charset face comes from
  uint32_t key = 0;          // scrambles archive names and parameter entries
};

// Everything up to the bytes, nothing written. False when any error was found.
bool BuildSampleData(const BuildOptions& options, DataOutput* output, Diagnostics* diagnostics);

// Writes the archive and the loose files under the data folder and the manifest: one line per
// archive entry, then per loose file, "entry|file NAME SIZE CRC32". False, with an error, when a
// file cannot be written.
bool WriteSampleData(const BuildOptions& options, const DataOutput& output, Diagnostics* diagnostics);

// The manifest's text.
std::string ManifestText(const DataOutput& output);

}  // namespace mkdata
