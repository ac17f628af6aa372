/*
 * Answers capability questions by parsing the strings OpenGL reports, treating null as
 * unsupported.
 */
#include "Tarnel3D_GL/GLVersion.h"

#include <cstdio>
#include <cstring>

bool VersionHasPointParameters(const char* version) {
  if (version == nullptr) return false;
  int major = 0;
  int minor = 0;
  // Both numbers are required: "1.4.0" yields 1 and 4, while "1" alone fails.
  if (std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
  return major > 1 || (major == 1 && minor >= 4);
}

bool ExtensionListed(const char* extensions, const char* name) {
  return extensions != nullptr && name != nullptr && std::strstr(extensions, name) != nullptr;
}
