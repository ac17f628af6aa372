#pragma once
// The builder's findings, each tied to the source file and line it comes from. Any error stops
// the build; warnings are printed and the build goes on.
#include <string>
#include <vector>

namespace mkdata {

// Where something in the sources stands: a path relative to the source folder and a line (0 for
// the file as a whole).
struct Origin {
  std::string file;
  int line = 0;
};

struct Finding {
  Origin origin;
  std::string message;
};

class Diagnostics {
 public:
  void Error(const Origin& origin, const std::string& message) { m_errors.push_back({origin, message}); }
  void Warning(const Origin& origin, const std::string& message) { m_warnings.push_back({origin, message}); }

  bool HasErrors() const { return !m_errors.empty(); }
  const std::vector<Finding>& Errors() const { return m_errors; }
  const std::vector<Finding>& Warnings() const { return m_warnings; }

  // "file:line: error: message", one per line, warnings first.
  std::string Report() const;

 private:
  std::vector<Finding> m_errors;
  std::vector<Finding> m_warnings;
};

}  // namespace mkdata
