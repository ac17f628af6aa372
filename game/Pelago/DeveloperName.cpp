/*
 * Stores the developer name as UTF-16, widened by the adjacent u"" literal.
 */
#include "Pelago/DeveloperName.h"

#ifndef PELAGO_DEVELOPER_NAME
#error "PELAGO_DEVELOPER_NAME comes from the build"
#endif

char16_t g_DeveloperName[kDeveloperNameUnits] = u"" PELAGO_DEVELOPER_NAME;
