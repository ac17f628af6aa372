/*
 * Formats the collected findings as text, one line each, in the order they were added within
 * warnings and within errors.
 */
#include "mkdata/Diagnostics.h"

namespace mkdata {
namespace {

std::string Line(const Finding& finding, const char* kind) {
  std::string where = finding.origin.file;
  if (finding.origin.line > 0) where += ":" + std::to_string(finding.origin.line);
  return where + ": " + kind + ": " + finding.message + "\n";
}

}  // namespace

std::string Diagnostics::Report() const {
  std::string report;
  for (const Finding& finding : m_warnings) report += Line(finding, "warning");
  for (const Finding& finding : m_errors) report += Line(finding, "error");
  return report;
}

}  // namespace mkdata
