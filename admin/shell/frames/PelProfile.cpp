/*
 * Keeps settings as text in the application's profile and turns that text into flags, sizes,
 * margins and window positions. The public readers and writers go through Read and Write, with
 * small converters between them, so a setting survives only while its reader and writer agree on
 * section, key and format. Size and margin readers answer unusable text with a default, while the
 * writers store the value without checking its range. Nothing is cached here: each call goes to
 * the profile again.
 */
#include "PelProfile.h"

#include <QDir>
#include <QFile>
#include <KvlWinApp.h>
#include <KvlWindowPlacement.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

CString Read(const char* section, const char* key, const char* fallback) {
  return KvlWinApp::App()->GetProfileString(section, key, fallback);
}

BOOL Write(const char* section, const char* key, const char* value) {
  return KvlWinApp::App()->WriteProfileString(section, key, value);
}

// The fallback is text and passes through the same conversion as a stored value. Stored text that
// is not one of the accepted words reads as 0, even where the fallback is "Yes".
int ReadBool(const char* key, const char* fallback) { return PelStringToBool(Read(kPelPreferences, key, fallback)); }

BOOL WriteBool(const char* key, int value) { return Write(kPelPreferences, key, PelBoolToString(value)); }

// The fallback serves both an empty value and one that PelParseCacheSize refuses with -1; a stored
// "0" is a valid size and stays 0.
void ReadSize(const char* key, long fallback, long& kilobytes) {
  CString text = Read(kPelCacheSettings, key, nullptr);
  if (text.IsEmpty()) {
    kilobytes = fallback;
    return;
  }
  const long parsed = PelParseCacheSize(text);
  kilobytes = parsed < 0 ? fallback : parsed;
}

BOOL WriteNumber(const char* section, const char* key, long value) {
  CString text;
  text.Format("%ld", value);
  return Write(section, key, text);
}

}  // namespace

int PelStringToBool(const char* text) {
  if (text == nullptr) return 0;
  return strcasecmp(text, "Y") == 0 || strcasecmp(text, "YES") == 0 || strcmp(text, "1") == 0 ? 1 : 0;
}

const char* PelBoolToString(int value) { return value ? "Yes" : "No"; }

int PelGetToolBarButtonStyle() {
  const CString style = Read(kPelPreferences, "ToolBarButtonStyle", "M");
  // The comparison minds the case, so a stored "s" reads as medium.
  if (style == "S") return 0;
  return style == "L" ? 2 : 1;
}

// Styles other than 0 and 2 are stored as "M", in step with the reader, which takes unknown text
// as medium.
BOOL PelSetToolBarButtonStyle(int style) {
  return Write(kPelPreferences, "ToolBarButtonStyle", style == 0 ? "S" : style == 2 ? "L" : "M");
}

int PelGetEditAliasesForSelectionsOnly() { return ReadBool("EditAliasesForSelectionsOnly", "Yes"); }
BOOL PelSetEditAliasesForSelectionsOnly(int value) { return WriteBool("EditAliasesForSelectionsOnly", value); }
CString PelGetOdbcAdministrator() {
  CString command = Read(kPelPreferences, "OdbcAdministrator", "");
  command.TrimLeft();
  command.TrimRight();
  return command;
}

int PelGetReadProfilesFromCache() { return ReadBool("ReadProfilesFromCache", "Yes"); }
BOOL PelSetReadProfilesFromCache(int value) { return WriteBool("ReadProfilesFromCache", value); }
int PelGetReadCatalogsFromCache() { return ReadBool("ReadCatalogsFromCache", "No"); }
BOOL PelSetReadCatalogsFromCache(int value) { return WriteBool("ReadCatalogsFromCache", value); }
int PelGetFreeResultData() { return ReadBool("FreeResultData", "No"); }
BOOL PelSetFreeResultData(int value) { return WriteBool("FreeResultData", value); }
int PelGetForceAsyncStatements() { return ReadBool("ForceAsyncStatements", "Yes"); }
BOOL PelSetForceAsyncStatements(int value) { return WriteBool("ForceAsyncStatements", value); }
int PelGetValidateExistingRowConditions() { return ReadBool("ValidateExistingRowConditions", "Yes"); }
BOOL PelSetValidateExistingRowConditions(int value) { return WriteBool("ValidateExistingRowConditions", value); }
int PelGetAlwaysShowWizardPrompt() { return ReadBool("AlwaysShowWizardPrompt", "Yes"); }
BOOL PelSetAlwaysShowWizardPrompt(int value) { return WriteBool("AlwaysShowWizardPrompt", value); }
int PelGetAlwaysShowAddPrompt() { return ReadBool("AlwaysShowAddPrompt", "Yes"); }
BOOL PelSetAlwaysShowAddPrompt(int value) { return WriteBool("AlwaysShowAddPrompt", value); }
int PelGetDisplayEndUpdateMessage() { return ReadBool("DisplayEndUpdateMessage", "Yes"); }
BOOL PelSetDisplayEndUpdateMessage(int value) { return WriteBool("DisplayEndUpdateMessage", value); }

void PelGetCacheDirectory(CString& directory) {
  directory = Read(kPelCacheSettings, "CacheDirectory", nullptr);
  // An empty setting leads to the default folder, so merely reading the directory can create that
  // folder on disk.
  if (directory.IsEmpty()) PelGetDefaultCacheDirectory(directory);
}

void PelGetDefaultCacheDirectory(CString& directory) {
  // The user's own cache folder, never the program's.
  QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (cache.isEmpty()) cache = QDir::homePath() + "/.cache";
  const QString folder = cache + "/kestrova";
  QDir().mkpath(folder);
  // The permissions are set on each call, also for a folder that was already there, because mkpath
  // gives no say over the mode.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The default path ends in a slash, so a file name can be appended to it directly.
  directory = (folder + '/').toLocal8Bit().constData();
}

BOOL PelSetCacheDirectory(const char* directory) { return Write(kPelCacheSettings, "CacheDirectory", directory); }

// Blanks before the number are skipped and reading stops at the first other character: " 2048 KB"
// gives 2048, and text without digits gives 0. The text is read at once, so it must not be null.
long PelParseCacheSize(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  long value = 0;
  int digits = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    // The seventh digit ends the parse, which keeps the value within 999999 and clear of overflow.
    // Leading zeros count as digits too, so "0002048" is refused.
    if (++digits > 6) return -1;
    value = value * 10 + (*text - '0');
  }
  // A sign is refused both before the digits and right after them: "-5" and "12-3" give -1.
  return *text == '-' || *text == '+' ? -1 : value;
}

void PelGetCacheMinimumSize(long& kilobytes) { ReadSize("CacheMinimumSize", kPelCacheMinimumDefault, kilobytes); }
BOOL PelSetCacheMinimumSize(long kilobytes) { return WriteNumber(kPelCacheSettings, "CacheMinimumSize", kilobytes); }
void PelGetCacheMaximumSize(long& kilobytes) { ReadSize("CacheMaximumSize", kPelCacheMaximumDefault, kilobytes); }
BOOL PelSetCacheMaximumSize(long kilobytes) { return WriteNumber(kPelCacheSettings, "CacheMaximumSize", kilobytes); }

double PelGetPrintMargin(const char* key) {
  const CString text = Read(kPelPreferences, key, "0.75");
  const char* begin = text;
  char* end = nullptr;
  const double inches = std::strtod(begin, &end);
  // The whole text must be a number: "1.5in" leaves end at the "i" and gives 0.75, as does empty
  // text, where end never moves.
  const bool number = end != begin && *end == '\0';
  // Both bounds are tested as conditions to accept, so a NaN fails them and becomes 0.75; infinity
  // fails the upper one.
  return number && inches >= 0 && inches < 100 ? inches : 0.75;
}

BOOL PelSaveWindowPlacement(QWidget* window, const char* key) {
  WINDOWPLACEMENT placement{};
  if (!KvGetWindowPlacement(window, &placement)) return FALSE;
  const RECT& r = placement.rcNormalPosition;
  CString text;
  // The order is top, bottom, left, right, not the left, top, right, bottom of a RECT.
  // PelLoadWindowPlacement assigns by the same positions, so the two must change together.
  text.Format("%ld, %ld, %ld, %ld", static_cast<long>(r.top), static_cast<long>(r.bottom), static_cast<long>(r.left),
              static_cast<long>(r.right));
  return Write(kPelPreviousValues, key, text);
}

// Fills all four parts whatever the text holds: "10,,30" gives 10, 0, 30, 0, and null gives four
// zeros.
void PelParseWindowPosition(const char* text, long parts[4]) {
  for (int i = 0; i < 4; ++i) {
    parts[i] = 0;
    if (text == nullptr || *text == '\0') continue;
    // A part past the range of a window coordinate reads as its limit.
    parts[i] = std::clamp(std::strtol(text, nullptr, 10), long{INT32_MIN}, long{INT32_MAX});
    // strtol has stopped at the comma or at other text before it; the search moves on to the next
    // part and steps over one blank after the comma.
    const char* comma = std::strchr(text, ',');
    text = comma == nullptr ? nullptr : comma + (comma[1] == ' ' ? 2 : 1);
  }
}

// Only the normal rectangle is written; the other fields of placement stay as the caller set them.
int PelLoadWindowPlacement(const char* key, WINDOWPLACEMENT& placement) {
  CString text = Read(kPelPreviousValues, key, "");
  text.TrimLeft();
  text.TrimRight();
  if (text.IsEmpty()) return 0;
  long parts[4];
  PelParseWindowPosition(text, parts);
  placement.rcNormalPosition.top = parts[0];
  placement.rcNormalPosition.bottom = parts[1];
  placement.rcNormalPosition.left = parts[2];
  placement.rcNormalPosition.right = parts[3];
  return 1;
}
