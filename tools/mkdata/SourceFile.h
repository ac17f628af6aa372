#pragma once
// A source file of the sample data read whole and split into numbered lines (LF ends a line; a
// CR before it stays part of the line, for the checks that refuse it).
#include <string>
#include <vector>

#include "mkdata/Diagnostics.h"

namespace mkdata {

struct SourceLine {
  int number;
  std::string text;
};

struct SourceFile {
  std::string name;   // relative to the source folder, as findings show it
  std::string bytes;  // the whole file
  std::vector<SourceLine> lines;

  Origin At(int line) const { return {name, line}; }
};

// Reads root/name. False, with an error on the file, when it cannot be read.
bool ReadSourceFile(const std::string& root, const std::string& name, SourceFile* file, Diagnostics* diagnostics);

// Blanks (spaces, tabs, a CR) trimmed from both ends.
std::string Trim(const std::string& text);

}  // namespace mkdata
