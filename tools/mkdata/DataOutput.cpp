/*
 * Collects the emitters' results in two maps, one for archive entries and one for loose files,
 * through one shared helper that refuses a name already taken in the same map.
 */
#include "mkdata/DataOutput.h"

namespace mkdata {
namespace {

void Add(std::map<std::string, OutputItem>* items, const char* kind, const std::string& name,
         const std::string& bytes, const Origin& origin, Diagnostics* diagnostics) {
  // On a duplicate, emplace leaves the first item's bytes and origin in place and returns it, so
  // the error stands at the second source and points to the first.
  auto [found, added] = items->emplace(name, OutputItem{bytes, origin});
  if (!added) {
    diagnostics->Error(origin, std::string(kind) + " " + name + " is also made from " + found->second.origin.file +
                                   ":" + std::to_string(found->second.origin.line));
  }
}

}  // namespace

void DataOutput::AddEntry(const std::string& name, const std::string& bytes, const Origin& origin,
                          Diagnostics* diagnostics) {
  Add(&entries, "archive entry", name, bytes, origin, diagnostics);
}

void DataOutput::AddFile(const std::string& name, const std::string& bytes, const Origin& origin,
                         Diagnostics* diagnostics) {
  Add(&files, "file", name, bytes, origin, diagnostics);
}

}  // namespace mkdata
