/*
 * Walks one fixed table of variable names twice: the constructor saves and unsets each entry, and
 * the destructor restores it by the same position.
 */
#include "support/ProxyFreeEnvironment.h"

#include <cstdlib>

namespace test {
namespace {

const char* const kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                       "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

}  // namespace

ProxyFreeEnvironment::ProxyFreeEnvironment() {
  for (const char* name : kProxyVariables) {
    const char* value = getenv(name);
    // A variable that was not set is kept as nullopt, distinct from one set to an empty string.
    saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    unsetenv(name);
  }
}

ProxyFreeEnvironment::~ProxyFreeEnvironment() {
  for (size_t i = 0; i < saved_.size(); ++i) {
    if (saved_[i]) {
      setenv(kProxyVariables[i], saved_[i]->c_str(), 1);
    } else {
      unsetenv(kProxyVariables[i]);
    }
  }
}

}  // namespace test
