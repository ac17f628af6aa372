/*
 * Parses source lines into statements and gives typed access to their fields. ParseStatements cuts
 * off comments, splits a line into tokens and sorts those into a keyword, plain words and
 * key=value fields. A FieldReader then serves one statement: its getters look fields up through
 * Take, which notes the key, and return the fallback for a field that is absent or malformed.
 * Finish has to come last, because it reports the words and fields that no getter has asked for.
 */
#include "mkdata/Statements.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace mkdata {
namespace {

bool ParseDouble(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // The number must take up the whole text, so "12px" is refused.
  return end == text.c_str() + text.size();
}

bool ParseInteger(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // Base 0 lets the prefix choose: "0x10" is 16 and "010" is 8.
  const long parsed = std::strtol(text.c_str(), &end, 0);
  if (end != text.c_str() + text.size() || parsed < -2147483647L - 1 || parsed > 2147483647L) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// The line split into tokens; a quoted token keeps its blanks and loses its quotes.
bool Tokens(const std::string& line, std::vector<std::string>* tokens) {
  std::string token;
  // any records that a token has begun, even if it is still empty, so "" yields an empty token
  // while a run of blanks yields none.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      // A quote only switches the state and does not end the token: file="my pic.png" becomes the
      // single token file=my pic.png.
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      if (any) tokens->push_back(token);
      token.clear();
      any = false;
    } else {
      token.push_back(c);
      any = true;
    }
  }
  if (any) tokens->push_back(token);
  return !quoted;
}

}  // namespace

std::vector<Statement> ParseStatements(const SourceFile& file, Diagnostics* diagnostics) {
  std::vector<Statement> statements;
  for (const SourceLine& line : file.lines) {
    std::string text = line.text;
    // A "#" inside quotes or inside a word ("#AARRGGBB" values) is text; outside, it starts
    // the comment.
    bool quoted = false;
    // The comment is removed before the line is split, so a quote inside a comment cannot count as
    // unclosed.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '"') quoted = !quoted;
      const bool wordStart = i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t';
      if (text[i] == '#' && !quoted && wordStart) {
        text.resize(i);
        break;
      }
    }
    std::vector<std::string> tokens;
    if (!Tokens(text, &tokens)) {
      diagnostics->Error(file.At(line.number), "a quote is not closed");
      // The line gives no statement at all, but the following lines are still parsed.
      continue;
    }
    if (tokens.empty()) continue;
    Statement statement{file.At(line.number), tokens[0], {}, {}};
    for (size_t i = 1; i < tokens.size(); ++i) {
      // The first equals sign divides the token, so a=b=c is field a with the value b=c. Quotes
      // are gone by now, so a quoted token with an equals sign is a field too.
      const size_t equals = tokens[i].find('=');
      if (equals == std::string::npos) {
        statement.words.push_back(tokens[i]);
        continue;
      }
      const std::string key = tokens[i].substr(0, equals);
      if (key.empty()) {
        // A faulty field does not drop the statement. For a key given twice, emplace keeps the
        // first value.
        diagnostics->Error(statement.origin, "a value without a key");
      } else if (!statement.fields.emplace(key, tokens[i].substr(equals + 1)).second) {
        diagnostics->Error(statement.origin, "field " + key + " given twice");
      }
    }
    statements.push_back(std::move(statement));
  }
  return statements;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  // The <= lets a last empty item through: "1," gives "1" and "", and an empty text gives one
  // empty item, so the list is never empty.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// Notes the key even when the field is absent. The pointer leads into the statement's own map, and
// null means not given.
const std::string* FieldReader::Take(const std::string& key) {
  m_read.push_back(key);
  auto found = m_statement.fields.find(key);
  return found != m_statement.fields.end() ? &found->second : nullptr;
}

void FieldReader::Bad(const std::string& key, const std::string& what) {
  m_diagnostics->Error(m_statement.origin, m_statement.keyword + " field " + key + ": " + what);
}

std::string FieldReader::Text(const std::string& key, const std::string& fallback) {
  const std::string* value = Take(key);
  return value != nullptr ? *value : fallback;
}

// Shared by Number and Integer. The bounds are inclusive and apply to a given value only; the
// fallback is returned unchecked, so it may lie outside them to mark an absent field.
template <typename T>
T FieldReader::Ranged(const std::string& key, T fallback, T lowest, T highest, bool (*parse)(const std::string&, T*),
                      const char* what) {
  const std::string* value = Take(key);
  if (value == nullptr) return fallback;
  T number{};
  if (!parse(*value, &number) || number < lowest || number > highest) {
    Bad(key, std::string("expected ") + what + " from " + std::to_string(lowest) + " to " + std::to_string(highest));
    return fallback;
  }
  return number;
}

double FieldReader::Number(const std::string& key, double fallback, double lowest, double highest) {
  return Ranged(key, fallback, lowest, highest, ParseDouble, "a number");
}

int FieldReader::Integer(const std::string& key, int fallback, int lowest, int highest) {
  return Ranged(key, fallback, lowest, highest, ParseInteger, "a whole number");
}

std::vector<int> FieldReader::Integers(const std::string& key, const std::vector<int>& fallback) {
  const std::string* value = Take(key);
  if (value == nullptr) return fallback;
  std::vector<int> numbers;
  for (const std::string& item : SplitList(*value)) {
    int number = 0;
    if (!ParseInteger(item, &number)) {
      Bad(key, "expected whole numbers separated by commas");
      // One bad item discards the whole list, so callers never see part of it.
      return fallback;
    }
    numbers.push_back(number);
  }
  return numbers;
}

std::vector<double> FieldReader::Numbers(const std::string& key, const std::vector<double>& fallback, size_t count) {
  const std::string* value = Take(key);
  if (value == nullptr) return fallback;
  std::vector<double> numbers;
  for (const std::string& item : SplitList(*value)) {
    double number = 0;
    if (!ParseDouble(item, &number)) {
      // Emptying the list marks the failure for the test below, since SplitList itself gives at
      // least one item.
      numbers.clear();
      break;
    }
    numbers.push_back(number);
  }
  // A count of 0 accepts a list of whatever length.
  if (numbers.empty() || (count != 0 && numbers.size() != count)) {
    Bad(key, count != 0 ? "expected " + std::to_string(count) + " numbers separated by commas"
                        : std::string("expected numbers separated by commas"));
    return fallback;
  }
  return numbers;
}

uint32_t FieldReader::Colour(const std::string& key, uint32_t fallback) {
  const std::string* value = Take(key);
  if (value == nullptr) return fallback;
  // Exactly "#" and eight hex digits: #80FF0000 gives 0x80FF0000. A shorter form is refused.
  bool hex = value->size() == 9 && (*value)[0] == '#';
  for (size_t i = 1; hex && i < value->size(); ++i) hex = std::isxdigit(static_cast<unsigned char>((*value)[i])) != 0;
  const unsigned long argb = hex ? std::strtoul(value->c_str() + 1, nullptr, 16) : 0;
  if (!hex) {
    Bad(key, "expected a colour #AARRGGBB");
    return fallback;
  }
  return static_cast<uint32_t>(argb);
}

// An absent field counts as success and leaves the fallbacks in place. False means a malformed
// value, and then too both outputs hold the fallbacks, never one new number beside an old one.
bool FieldReader::Pair(const std::string& key, int fallbackFirst, int fallbackSecond, int* first, int* second) {
  *first = fallbackFirst;
  *second = fallbackSecond;
  const std::string* value = Take(key);
  if (value == nullptr) return true;
  // Either separator serves for sizes and places alike: 3x4 and 3,4 both give 3 and 4.
  const size_t split = value->find_first_of("x,");
  int a = 0, b = 0;
  if (split == std::string::npos || !ParseInteger(value->substr(0, split), &a) ||
      !ParseInteger(value->substr(split + 1), &b)) {
    Bad(key, "expected WxH or x,y");
    return false;
  }
  *first = a;
  *second = b;
  return true;
}

// The first wordsTaken words belong to the caller and are passed over; each later one is an error.
void FieldReader::Finish(size_t wordsTaken) {
  for (size_t i = wordsTaken; i < m_statement.words.size(); ++i) {
    m_diagnostics->Error(m_statement.origin, m_statement.keyword + " takes no word " + m_statement.words[i]);
  }
  for (const auto& [key, value] : m_statement.fields) {
    // Catches misspelt fields, which would otherwise quietly leave the fallback in use.
    if (std::find(m_read.begin(), m_read.end(), key) == m_read.end()) {
      m_diagnostics->Error(m_statement.origin, m_statement.keyword + " has no field " + key);
    }
  }
}

}  // namespace mkdata
