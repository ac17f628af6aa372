#pragma once
// The definition files' grammar: one statement per line, "#" starts a comment, a statement is a
// keyword, then words and key=value fields separated by blanks; a value may be quoted ("a b").
#include <map>
#include <string>
#include <vector>

#include "mkdata/SourceFile.h"

namespace mkdata {

struct Statement {
  Origin origin;
  std::string keyword;
  std::vector<std::string> words;              // the bare words after the keyword
  std::map<std::string, std::string> fields;  // key=value
};

// Every statement of the file, in order. A field given twice, an unclosed quote or an empty key
// is an error on its line.
std::vector<Statement> ParseStatements(const SourceFile& file, Diagnostics* diagnostics);

// Reads the fields of one statement: each getter takes the field once, records an error for a
// malformed value, and Finish reports every field nobody asked for.
class FieldReader {
 public:
  FieldReader(const Statement& statement, Diagnostics* diagnostics)
      : m_statement(statement), m_diagnostics(diagnostics) {}

  bool Has(const std::string& key) const { return m_statement.fields.count(key) != 0; }
  std::string Text(const std::string& key, const std::string& fallback);
  double Number(const std::string& key, double fallback, double lowest, double highest);
  int Integer(const std::string& key, int fallback, int lowest, int highest);
  // "a,b,c" as integers.
  std::vector<int> Integers(const std::string& key, const std::vector<int>& fallback);
  // "WxH" or "x,y": two integers.
  bool Pair(const std::string& key, int fallbackFirst, int fallbackSecond, int* first, int* second);
  // An error for every field not read.
  void Finish();

 private:
  void Bad(const std::string& key, const std::string& what);
  template <typename T>
  T Ranged(const std::string& key, T fallback, T lowest, T highest, bool (*parse)(const std::string&, T*),
           const char* what);
  const std::string* Take(const std::string& key);

  const Statement& m_statement;
  Diagnostics* m_diagnostics;
  std::vector<std::string> m_read;
};

}  // namespace mkdata
