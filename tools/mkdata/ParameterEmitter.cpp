/*
 * Adds the external and the more-games parameter files to the output, scrambled with the same key,
 * and builds the raw name prefix. The text comes from the source bytes, not from the parsed
 * sections, so comments and layout go in too.
 */
#include "Pelago/DataFileNames.h"
#include "common/NamePattern.h"
#include "mkdata/Emitters.h"
#include "pakbuild/PakWriter.h"

namespace mkdata {

std::string RawPrefix() {
  using namespace pelago::names;
  return toolcommon::NameOf(kRawPrefix, {toolcommon::NameOf(kEdition), toolcommon::NameOf(kPlatformName)});
}

void EmitParameters(const SampleSources& sources, uint32_t key, DataOutput* output, Diagnostics* diagnostics) {
  const SourceFile& source = sources.externalParams.Source();
  output->AddEntry(toolcommon::NameOf(pelago::names::kExternalParams), pak::ScrambleParameterText(source.bytes, key),
                   source.At(0), diagnostics);
  // Unlike the entry above, this one's name depends on the platform.
  const SourceFile& moreGames = sources.moreGamesParams.Source();
  output->AddEntry(toolcommon::NameOf(pelago::names::kMoreGamesParams, {toolcommon::NameOf(pelago::names::kPlatformName)}),
                   pak::ScrambleParameterText(moreGames.bytes, key), moreGames.At(0), diagnostics);
}

}  // namespace mkdata
