#pragma once
// Where the saved files live: the per-user data folder (the APPDATA variable), then
// "Pelago <APP_NAME>\", then "<APP_NAME>.v2.5.<file>".
#include <cstddef>

#include "TarnelUtils/UtilsResult.h"

// "<APPDATA>/"; RESULT_FAILED when the variable has no value or the text does not fit.
TResult GetAppDataFolder(char16_t* out, size_t capacity);
// The full name of a saved file; with createFolders set the save folder is made first (a folder
// that cannot be made shows when the file is opened).
TResult GetSaveFilePath(const char16_t* fileName, bool createFolders, char16_t* out, size_t capacity,
                        const char16_t* appName);
// Creates every folder of the path in turn, the drive of a "X:\" path excepted. A folder that
// exists already is fine.
TResult CreateFolders(const char16_t* path);
