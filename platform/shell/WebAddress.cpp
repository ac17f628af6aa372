#include "platform/shell/WebAddress.h"

namespace platform {
namespace {

// The length of the scheme prefix address starts with, in any ASCII case; 0 when it has none.
size_t SchemeLength(const char16_t* address, const char16_t* scheme) {
  size_t length = 0;
  for (; scheme[length] != 0; ++length) {
    char16_t unit = address[length];
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    if (unit != scheme[length]) return 0;
  }
  return length;
}

bool IsControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

}  // namespace

bool IsWebAddress(const char16_t* address) {
  if (address == nullptr || (SchemeLength(address, u"http://") == 0 && SchemeLength(address, u"https://") == 0)) {
    return false;
  }
  size_t length = 0;
  for (; address[length] != 0; ++length) {
    if (length == kMaxWebAddress || IsControl(address[length])) return false;
  }
  return true;
}

}  // namespace platform
