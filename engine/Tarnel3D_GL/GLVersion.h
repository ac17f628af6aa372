#pragma once
// What the renderer reads from the context's version and extension strings.

// True when the version string starts with major.minor (more numbers may follow) of at least 1.4:
// the point parameters are core from there on.
bool VersionHasPointParameters(const char* version);

// True when name occurs anywhere in the extension string (also as the start of a longer name).
bool ExtensionListed(const char* extensions, const char* name);
