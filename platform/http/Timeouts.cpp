/*
 * Holds one process-wide set of timeouts, replaced only as a whole and only by values above zero.
 */
#include "platform/http/Http.h"

namespace platform::http {
namespace {

Timeouts current = kDefaultTimeouts;

}  // namespace

bool SetTimeouts(const Timeouts& timeouts) {
  if (timeouts.connectMs <= 0 || timeouts.totalMs <= 0) return false;
  current = timeouts;
  return true;
}

Timeouts GetTimeouts() { return current; }

}  // namespace platform::http
