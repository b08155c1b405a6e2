#pragma once
// The console's preferences and last-used values in its profile: one reader
// and one writer per key, with the key names and defaults kept here.
#include "PelExport.h"

#include <mfc/afx.h>

class QWidget;
struct WINDOWPLACEMENT;

// Profile sections and the keys that several windows share.
inline constexpr const char* kPelPreferences = "Preferences";
inline constexpr const char* kPelPreviousValues = "PreviousValues";
inline constexpr const char* kPelCacheSettings = "CacheSettings";

// True for "Y", "YES" (any case) and "1"; false for anything else.
PEL_EXPORT int PelStringToBool(const char* text);
// "Yes" or "No".
PEL_EXPORT const char* PelBoolToString(int value);

// 0 small ("S"), 1 medium ("M", and any other text), 2 large ("L").
PEL_EXPORT int PelGetToolBarButtonStyle();
PEL_EXPORT BOOL PelSetToolBarButtonStyle(int style);

PEL_EXPORT int PelGetEditAliasesForSelectionsOnly();
PEL_EXPORT BOOL PelSetEditAliasesForSelectionsOnly(int value);
PEL_EXPORT int PelGetReadProfilesFromCache();
PEL_EXPORT BOOL PelSetReadProfilesFromCache(int value);
PEL_EXPORT int PelGetReadCatalogsFromCache();
PEL_EXPORT BOOL PelSetReadCatalogsFromCache(int value);
PEL_EXPORT int PelGetFreeResultData();
PEL_EXPORT BOOL PelSetFreeResultData(int value);
PEL_EXPORT int PelGetForceAsyncStatements();
PEL_EXPORT BOOL PelSetForceAsyncStatements(int value);
PEL_EXPORT int PelGetValidateExistingRowConditions();
PEL_EXPORT BOOL PelSetValidateExistingRowConditions(int value);
PEL_EXPORT int PelGetAlwaysShowWizardPrompt();
PEL_EXPORT BOOL PelSetAlwaysShowWizardPrompt(int value);
PEL_EXPORT int PelGetAlwaysShowAddPrompt();
PEL_EXPORT BOOL PelSetAlwaysShowAddPrompt(int value);
PEL_EXPORT int PelGetDisplayEndUpdateMessage();
// The program the explorer starts to administer ODBC data sources
// ("OdbcAdministrator": a program and its arguments); empty when none is named.
PEL_EXPORT CString PelGetOdbcAdministrator();
PEL_EXPORT BOOL PelSetDisplayEndUpdateMessage(int value);

// Cache settings. Sizes are kilobytes from 0 to 999999; a stored size outside
// that range (or too long to be a number) reads as its default.
enum : long { kPelCacheSizeLimit = 999999, kPelCacheMinimumDefault = 2048, kPelCacheMaximumDefault = 3072 };
PEL_EXPORT void PelGetCacheDirectory(CString& directory);
// The default: "kestrova" in the user's cache folder (made 0700 when missing).
PEL_EXPORT void PelGetDefaultCacheDirectory(CString& directory);
PEL_EXPORT BOOL PelSetCacheDirectory(const char* directory);
PEL_EXPORT void PelGetCacheMinimumSize(long& kilobytes);
PEL_EXPORT BOOL PelSetCacheMinimumSize(long kilobytes);
PEL_EXPORT void PelGetCacheMaximumSize(long& kilobytes);
PEL_EXPORT BOOL PelSetCacheMaximumSize(long kilobytes);
// A whole number of kilobytes from text: its leading digits; -1 when the text
// holds more than six of them or a sign.
PEL_EXPORT long PelParseCacheSize(const char* text);

// A print margin in inches ("LeftPrintMargin" ...; default 0.75); a value
// that is not a number from 0 up reads as the default.
PEL_EXPORT double PelGetPrintMargin(const char* key);

// Window positions in "PreviousValues": "top, bottom, left, right".
PEL_EXPORT BOOL PelSaveWindowPlacement(QWidget* window, const char* key);
// 0 and nothing changed when the key is empty; a missing part reads as 0.
PEL_EXPORT int PelLoadWindowPlacement(const char* key, WINDOWPLACEMENT& placement);
// The parsing behind it: the four numbers of a stored position.
PEL_EXPORT void PelParseWindowPosition(const char* text, long parts[4]);
