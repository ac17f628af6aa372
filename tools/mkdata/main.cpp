// pelago_mkdata SOURCES DATAFOLDER --font FILE [--manifest FILE] [--key KEY]
// Builds the sample data set from its sources: the main archive and the loose files in
// DATAFOLDER, and the manifest of what it wrote. Every problem is reported as "file:line:".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mkdata/DataBuilder.h"

int main(int argc, char** argv) {
  mkdata::BuildOptions options;
  bool keyGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--font" && hasValue) {
      options.fontPath = argv[++i];
    } else if (argument == "--manifest" && hasValue) {
      options.manifestPath = argv[++i];
    } else if (argument == "--key" && hasValue) {
      options.key = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0));
      keyGiven = true;
    } else if (options.sourceFolder.empty()) {
      options.sourceFolder = argument;
    } else if (options.dataFolder.empty()) {
      options.dataFolder = argument;
    } else {
      options.sourceFolder.clear();
      break;
    }
  }
  if (options.sourceFolder.empty() || options.dataFolder.empty() || options.fontPath.empty() || !keyGiven) {
    std::fprintf(stderr, "usage: pelago_mkdata SOURCES DATAFOLDER --font FILE --key KEY [--manifest FILE]\n");
    return 2;
  }
  mkdata::DataOutput output;
  mkdata::Diagnostics diagnostics;
  const bool built = mkdata::BuildSampleData(options, &output, &diagnostics) &&
                     mkdata::WriteSampleData(options, output, &diagnostics);
  std::fputs(diagnostics.Report().c_str(), stderr);
  return built ? 0 : 1;
}
