// The settings the transfer editor reads at start-up: the last control
// server and set, the run log, and the defaults written when empty.
#include "CTransferApp.h"

#include "RunLog.h"
#include "TransferFolders.h"
#include "TransferSettings.h"

using namespace TransferSettings;

namespace {

bool IsYes(const CString& value) { return value.CompareNoCase("YES") == 0; }

}  // namespace

// The preferences come first, then the run log is opened or switched off, then missing defaults
// are filled in.
void CTransferApp::ReadSettings() {
  m_strLastControlServer = GetProfileString(kPreferences, kLastControlServer, "");
  m_strLastDistributionSet = GetProfileString(kPreferences, kLastDistributionSet, "");
  StartRunLog();
  WriteDefaultSettings();
}

void CTransferApp::StartRunLog() {
  // Only YES, in any case, turns logging on; a missing key reads as "No".
  if (!IsYes(GetProfileString(kPreferences, kLogMessages, "No"))) {
    StartLog(FALSE, nullptr);
    return;
  }
  // The default is built on every call, so the state folder is made even when a log file is set.
  const CString path = GetProfileString(kPreferences, kLogFile, TransferStateFolder() + kStartupLogName);
  StartLog(TRUE, path);
}

void CTransferApp::WriteDefaultSettings() {
  // Only an empty entry is filled: a missing Date5 becomes EXCELSRL, while a stored value stays
  // even if it is not among the choices.
  for (const DateFormatChoices& format : kDateFormatChoices)
    if (GetProfileString(kDateFormats, format.key, "").IsEmpty())
      WriteProfileString(kDateFormats, format.key, format.choices[0]);
  if (GetProfileString(kOptions, kShowDescriptions, "").IsEmpty()) WriteProfileString(kOptions, kShowDescriptions, "No");
  // A missing key reads as -1 and so falls outside 0 to 2, the range that is kept.
  const int columnNameType = static_cast<int>(GetProfileInt(kPreferences, kColumnNameType, -1));
  if (columnNameType < 0 || columnNameType > 2) WriteProfileInt(kPreferences, kColumnNameType, 0);
}
