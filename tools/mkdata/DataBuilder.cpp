/*
 * Turns the sample sources into the game's data in two phases: the build fills a DataOutput in
 * memory, and the write step packs its entries into one archive and then writes the loose files
 * and the manifest. Loading, resolving and validating come before the emitters, which take the
 * resolved names and the opened font face from those steps. Failures gather in the shared
 * Diagnostics, and the output is fit to be written only after the build has returned true.
 */
#include "mkdata/DataBuilder.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Pelago/DataFileNames.h"
#include "common/Crc32.h"
#include "common/FontFace.h"
#include "common/NamePattern.h"
#include "mkdata/Emitters.h"
#include "mkdata/Resolver.h"
#include "mkdata/SampleSources.h"
#include "mkdata/Validator.h"
#include "pakbuild/PakWriter.h"

namespace mkdata {
namespace {

// A folder error is dropped here because a folder that could not be made also makes the stream
// fail, and that is reported below.
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes, Diagnostics* diagnostics) {
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a full disk shows in the stream's state before it
  // is tested.
  out.close();
  if (!out) diagnostics->Error({path.string(), 0}, "cannot be written");
  return static_cast<bool>(out);
}

void ManifestLines(const char* kind, const std::map<std::string, OutputItem>& items, std::string* text) {
  for (const auto& [name, item] : items) {
    char line[64];
    // The longest line takes 32 bytes with its terminator: two spaces, a 20-digit size, 8 hex
    // digits and a newline. The name stays out of the buffer because its length has no bound.
    std::snprintf(line, sizeof line, " %zu %08" PRIx32 "\n", item.bytes.size(), toolcommon::Crc32(item.bytes));
    *text += std::string(kind) + " " + name + line;
  }
}

}  // namespace

bool BuildSampleData(const BuildOptions& options, DataOutput* output, Diagnostics* diagnostics) {
  SampleSources sources;
  if (!LoadSampleSources(options.sourceFolder, &sources, diagnostics)) return false;
  Resolver resolver;
  if (!resolver.Resolve(sources, diagnostics)) return false;
  toolcommon::FontFace face;
  std::string error;
  if (!face.Open(options.fontPath, sources.charset.family, &error)) {
    diagnostics->Error(sources.charset.origin, error);
    return false;
  }
  ValidateSources(sources, face, diagnostics);
  if (diagnostics->HasErrors()) return false;

  const std::string appName = sources.gameParams.Find("PATH", "APP_NAME")->text;
  using namespace pelago::names;
  output->archiveName = toolcommon::NameOf(kMainArchive, {"", appName, toolcommon::NameOf(kPlatformName)});
  // The tables and screens first: a fault of theirs stops the build before the slow emitters.
  EmitConstruct(sources, resolver, appName, output, diagnostics);
  EmitTutorialTable(sources, resolver, appName, output, diagnostics);
  EmitMenuSounds(sources, resolver, appName, output, diagnostics);
  EmitMenuDialog(sources, resolver, appName, output, diagnostics);
  EmitScreens(sources, resolver, appName, output, diagnostics);
  EmitStartingProfile(sources, resolver, appName, output, diagnostics);
  if (diagnostics->HasErrors()) return false;
  EmitParameters(sources, options.key, output, diagnostics);
  EmitTexts(sources, options.fontPath, face.Index(), output, diagnostics);
  EmitAudio(sources, output, diagnostics);
  EmitPictures(sources, options.fontPath, face.Index(), output, diagnostics);
  // The set of names is complete only after the last emitter has run.
  ValidateOutputNames(*output, diagnostics);
  return !diagnostics->HasErrors();
}

std::string ManifestText(const DataOutput& output) {
  std::string text;
  ManifestLines("entry", output.entries, &text);
  ManifestLines("file", output.files, &text);
  return text;
}

bool WriteSampleData(const BuildOptions& options, const DataOutput& output, Diagnostics* diagnostics) {
  pak::PakWriter writer(options.key);
  std::string error;
  // The archive is built whole in memory before the first file is opened, so a refused entry
  // leaves the data folder as it was.
  for (const auto& [name, item] : output.entries) {
    if (!writer.AddEntry(name, item.bytes, &error)) {
      diagnostics->Error(item.origin, error);
      return false;
    }
  }
  std::string archive;
  if (!writer.Build(&archive, &error)) {
    diagnostics->Error({output.archiveName, 0}, error);
    return false;
  }
  const std::filesystem::path folder(options.dataFolder);
  bool written = WriteBytes(folder / output.archiveName, archive, diagnostics);
  // The write stands left of the && so that it runs even after an earlier failure: each file that
  // fails gets its own error, and one failure still makes the result false.
  for (const auto& [name, item] : output.files) written = WriteBytes(folder / name, item.bytes, diagnostics) && written;
  if (!options.manifestPath.empty()) written = WriteBytes(options.manifestPath, ManifestText(output), diagnostics) && written;
  return written;
}

}  // namespace mkdata
