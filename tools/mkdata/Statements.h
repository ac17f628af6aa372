#pragma once
// The definition files' grammar: one statement per line, "#" at the start of a word starts a
// comment ("#" inside a word, as in "colour=#AARRGGBB", is text), a statement is a
// keyword, then words and key=value fields separated by blanks; a value may be quoted ("a b").
#include <cstdint>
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

// "a,b,c" split at its commas: "" gives one empty item.
std::vector<std::string> SplitList(const std::string& text);

// Reads the fields of one statement: each getter takes the field once, records an error for a
// malformed value, and Finish reports every field nobody asked for.
class FieldReader {
 public:
  FieldReader(const Statement& statement, Diagnostics* diagnostics)
      : m_statement(statement), m_diagnostics(diagnostics) {}

  std::string Text(const std::string& key, const std::string& fallback);
  double Number(const std::string& key, double fallback, double lowest, double highest);
  int Integer(const std::string& key, int fallback, int lowest, int highest);
  // "a,b,c" as integers.
  std::vector<int> Integers(const std::string& key, const std::vector<int>& fallback);
  // "a,b,c" as numbers; exactly count of them unless count is 0.
  std::vector<double> Numbers(const std::string& key, const std::vector<double>& fallback, size_t count = 0);
  // "#AARRGGBB" as its ARGB word.
  uint32_t Colour(const std::string& key, uint32_t fallback);
  // "WxH" or "x,y": two integers.
  bool Pair(const std::string& key, int fallbackFirst, int fallbackSecond, int* first, int* second);
  // An error for every field not read and every word past the first wordsTaken.
  void Finish(size_t wordsTaken = 0);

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
