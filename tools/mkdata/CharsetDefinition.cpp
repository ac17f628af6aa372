/*
 * Reads the one charset statement into a CharsetDefinition, reporting unknown or repeated
 * statements and succeeding only if exactly one was found and it names a family.
 */
#include "mkdata/CharsetDefinition.h"

namespace mkdata {

bool ParseCharsetDefinition(const SourceFile& file, CharsetDefinition* charset, Diagnostics* diagnostics) {
  int found = 0;
  for (const Statement& statement : ParseStatements(file, diagnostics)) {
    // The keyword is tested first, so found counts charset statements only. A second one is
    // skipped and the first one's values stay, but the count of 2 makes the result false.
    if (statement.keyword != "charset" || ++found > 1) {
      diagnostics->Error(statement.origin, found > 1 ? "a second charset statement" : "unknown statement " +
                                                                                          statement.keyword);
      continue;
    }
    FieldReader fields(statement, diagnostics);
    charset->origin = statement.origin;
    charset->family = fields.Text("family", "");
    charset->referenceSize = static_cast<uint32_t>(fields.Integer("size", 32, 8, 255));
    charset->spacing = fields.Integer("spacing", 2, 0, 255);
    fields.Finish();
    if (charset->family.empty()) diagnostics->Error(statement.origin, "charset needs a family");
  }
  if (found == 0) diagnostics->Error(file.At(0), "no charset statement");
  return found == 1 && !charset->family.empty();
}

}  // namespace mkdata
