/*
 * Counts references without atomic operations; the Release that reaches zero deletes the object.
 */
#include "platform/d3d8/RefCounted.h"

namespace platform::d3d8 {

uint32_t RefCounted::AddRef() { return ++references_; }

uint32_t RefCounted::Release() {
  if (--references_ != 0) return references_;
  delete this;
  return 0;
}

}  // namespace platform::d3d8
