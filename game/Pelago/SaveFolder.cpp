/*
 * Builds the names of saved files under the user's data folder and makes the folders leading to
 * them. GetSaveFilePath joins the base from GetAppDataFolder with the save folder and the file
 * name, and calls CreateFolders on request.
 */
#include "Pelago/SaveFolder.h"

#include "Pelago/DataFileNames.h"
#include "Pelago/GameData.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/environment/Environment.h"
#include "platform/folder/CreateDirectory.h"

namespace {

// The first separator from which folders are made: a drive ("X:") is never made itself.
size_t FirstFolderEnd(const char16_t* path) {
  size_t first = 0;
  while (path[first] != 0 && path[first] != u'\\') ++first;
  if (path[first] == 0) return first;
  // In "C:\Users\A\" the first stop is index 2, after the colon, so the search goes on to index 8
  // and "C:\Users\" is the first folder made.
  if (first > 1 && path[first - 1] == u':') {
    ++first;
    while (path[first] != 0 && path[first] != u'\\') ++first;
  }
  return first;
}

}  // namespace

TResult GetAppDataFolder(char16_t* out, size_t capacity) {
  char16_t base[kGamePathUnits];
  const uint32_t length = platform::GetEnvironmentVariableW(u"APPDATA", base, kGamePathUnits);
  // A length of the buffer's size or more means the value did not fit.
  if (length == 0 || length >= kGamePathUnits) return RESULT_FAILED;
  return StringPrintf(out, capacity, u"%s/", base) < 0 ? RESULT_FAILED : RESULT_OK;
}

TResult GetSaveFilePath(const char16_t* fileName, bool createFolders, char16_t* out, size_t capacity,
                        const char16_t* appName) {
  char16_t appData[kGamePathUnits];
  char16_t folder[kGamePathUnits];
  if (Failed(GetAppDataFolder(appData, kGamePathUnits)) ||
      StringPrintf(folder, kGamePathUnits, pelago::names::kSaveFolder, appData, appName) < 0 ||
      StringPrintf(out, capacity, pelago::names::kSaveFile, folder, appName, fileName) < 0) {
    if (capacity > 0) out[0] = 0;
    return RESULT_FAILED;
  }
  if (createFolders) CreateFolders(folder);
  return RESULT_OK;
}

TResult CreateFolders(const char16_t* path) {
  char16_t folders[kGamePathUnits];
  // One unit is held back so that the closing backslash below still fits.
  if (!StringCopy(folders, kGamePathUnits - 1, path)) return RESULT_FAILED;
  StringReplaceChar(folders, u'/', u'\\');
  const size_t length = StringLength(folders);
  // The loop makes a folder only at a separator, so without this one the last folder would be left
  // out.
  if (length == 0 || folders[length - 1] != u'\\') StringAppend(folders, kGamePathUnits, u"\\");

  for (size_t end = FirstFolderEnd(folders); folders[end] != 0; ++end) {
    if (folders[end] != u'\\') continue;
    // The text is cut after the separator for the call, then restored so that the next, longer
    // prefix can be made.
    const char16_t separator = folders[end + 1];
    folders[end + 1] = 0;
    const platform::CreateDirectoryResult made = platform::CreateDirectoryW(folders);
    folders[end + 1] = separator;
    if (made == platform::CreateDirectoryResult::kFailed) return RESULT_FAILED;
  }
  return RESULT_OK;
}
