#pragma once
// Inside platform/gl: what every context is made with, and the hidden window that keeps the
// current context usable after its own window is destroyed.

namespace platform::gl {

// A compatibility-profile context (SDL's default version request, which Mesa answers with its
// highest compatibility version).
void ApplyContextAttributes();

// Held by each context: the first hold makes the hidden window and starts listening for window
// destruction; the last release destroys it. False when the hidden window cannot be made.
bool HoldKeeper();
void ReleaseKeeper();

}  // namespace platform::gl
