/*
 * Keeps the shared script in a function-local static, built on first use, which the other
 * functions reach through Script().
 */
#include "support/RecordingScript.h"

#include <algorithm>

namespace test {

RecordingScript& Script() {
  static RecordingScript script;
  return script;
}

void ResetScript() { Script() = RecordingScript(); }

void Record(const std::string& call) { Script().calls.push_back(call); }

size_t CountCalls(const std::string& call) {
  const std::vector<std::string>& calls = Script().calls;
  return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

std::vector<std::string> TakeCalls() {
  std::vector<std::string> taken;
  // The swap leaves the new empty vector as the log, so calls recorded afterwards start a fresh
  // sequence.
  taken.swap(Script().calls);
  return taken;
}

}  // namespace test
