#include "Pelago/DataFileNames.h"
#include "common/LittleEndianWriter.h"
#include "common/NamePattern.h"
#include "common/RawDataFile.h"
#include "mkdata/Emitters.h"

namespace mkdata {

void EmitConstruct(const SampleSources& sources, const Resolver& resolver, const std::string& appName,
                   DataOutput* output, Diagnostics* diagnostics) {
  const ConstructDefinition& construct = sources.game.construct;
  toolcommon::LittleEndianWriter body;
  body.PutInt32(construct.dataBuild);
  body.PutInt32(static_cast<int32_t>(construct.levelTypes.size()));
  body.PutInt32(resolver.FirstLevel());
  for (int32_t type : construct.levelTypes) body.PutInt32(type);
  body.PutInt32(static_cast<int32_t>(construct.panelTypes.size()));
  for (int32_t type : construct.panelTypes) body.PutInt32(type);
  body.Put8(construct.toolbarFeature7);
  body.Put8(construct.toolbarFeature8);
  for (int32_t value : {construct.gridBonus[0], construct.gridBonus[1], construct.gridGames[0], construct.gridGames[1]}) {
    body.PutInt32(value);
  }
  std::string file, error;
  if (!toolcommon::RawDataFile(appName, body.Bytes(), &file, &error)) {
    diagnostics->Error(construct.origin, error);
    return;
  }
  output->AddEntry(toolcommon::NameOf(pelago::names::kConstructFile, {RawPrefix()}), file, construct.origin,
                   diagnostics);
}

}  // namespace mkdata
