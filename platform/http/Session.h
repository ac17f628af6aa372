#pragma once
// What a session carries into each of its requests.
#include "platform/http/Http.h"

namespace platform::http {

class Session {
 public:
  static constexpr int kMaxAgent = 256;

  // Null for an agent that is too long or holds control characters.
  static Session* Create(const char16_t* agent);

  const char* agent() const { return agent_; }

 private:
  Session() = default;

  char agent_[kMaxAgent] = {};
};

}  // namespace platform::http
