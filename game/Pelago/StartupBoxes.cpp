/*
 * Formats the caption and text of the two fatal message boxes and shows them through one helper,
 * which adds the version and the shared flags.
 */
#include "Pelago/StartupBoxes.h"

#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsFormat.h"
#include "platform/window/MessageBox.h"

namespace {

constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 539;
constexpr size_t kCaptionUnits = 64;
// The fixed text with its line breaks and parentheses needs under 128 units; the rest is for the
// world's error text.
constexpr size_t kTextUnits = 128 + kWorldTextUnits;
constexpr char16_t kLoadingFailed[] = u"An error occurred while loading.\n\nThe application will now exit.";

void ShowBox(const char16_t* captionFormat, const char16_t* text, uint32_t icon) {
  char16_t caption[kCaptionUnits];
  // Both formats take major, then minor padded to three digits: "Error (v2,539)".
  StringPrintf(caption, kCaptionUnits, captionFormat, kVersionMajor, kVersionMinor);
  platform::MessageBoxW(nullptr, text, caption, platform::MB_OK | icon | platform::MB_SETFOREGROUND);
}

}  // namespace

void ShowWarningBox() {
  ShowBox(u"Warning (v%d,%03d)", u"The Data path is unreachable.\n\nThe application will now exit.",
          platform::MB_ICONWARNING);
}

void ShowErrorBox(const CWorldData* world) {
  char16_t text[kTextUnits];
  if (world != nullptr && world->lastError[0] != 0) {
    StringPrintf(text, kTextUnits, u"%s\n\n(%s)", kLoadingFailed, world->lastError);
  } else {
    StringPrintf(text, kTextUnits, u"%s", kLoadingFailed);
  }
  ShowBox(u"Error (v%d,%03d)", text, platform::MB_ICONERROR);
}
