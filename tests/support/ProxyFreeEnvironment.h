#pragma once
// Clears the proxy variables of the environment for its lifetime, so that the machine's proxy
// settings cannot take loopback traffic elsewhere; the old values come back at its end.
#include <optional>
#include <string>
#include <vector>

namespace test {

class ProxyFreeEnvironment {
 public:
  ProxyFreeEnvironment();
  ~ProxyFreeEnvironment();
  ProxyFreeEnvironment(const ProxyFreeEnvironment&) = delete;
  ProxyFreeEnvironment& operator=(const ProxyFreeEnvironment&) = delete;

 private:
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace test
