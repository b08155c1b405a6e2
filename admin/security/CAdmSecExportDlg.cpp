/*
 * Connects the shared export dialog to the security export. The constructor gives PelExportDlg
 * this dialog's template and layout, and WriteFile turns the dialog's choices and the result sets
 * added beforehand into one request for AdmSecExportFile, whose result it returns.
 */
#include "CAdmSecExportDlg.h"

#include "AdmSecExportFile.h"
#include "AdmSecTexts.h"

#include <PelProfile.h>

#include <KvlWinApp.h>

namespace {

// The initialisers are matched to PelExportDlgLayout's fields by position, so their order must
// follow that struct.
constexpr PelExportDlgLayout kLayout{9548,
                                     CAdmSecExportDlg::IDC_FILE,
                                     CAdmSecExportDlg::IDC_BROWSE,
                                     CAdmSecExportDlg::IDC_APPEND,
                                     CAdmSecExportDlg::IDC_HEADINGS,
                                     "LastSecExportFile",
                                     "LastSecExportAppendFile",
                                     "LastSecExportWriteHeadings",
                                     kAdmSecExportTitle,
                                     kAdmSecTextFiles};

}  // namespace

CString AdmSecPreviousValue(const char* key, const char* fallback) {
  return KvlWinApp::App()->GetProfileString(kPelPreviousValues, key, fallback);
}

CAdmSecExportDlg::CAdmSecExportDlg(QWidget* parent) : PelExportDlg(IDD, kLayout, parent) {}

// The request receives pointers, not the result sets themselves, so whatever was passed to
// AddResultData must still exist when this runs.
BOOL CAdmSecExportDlg::WriteFile(CStringArray& warnings) {
  AdmSecExportRequest request;
  request.file = m_strFileName;
  request.append = m_bAppend != 0;
  request.headings = m_bWriteHeadings != 0;
  request.results = m_results;
  request.rowResults = m_rowResults;
  return AdmSecExportFile(request, warnings);
}
