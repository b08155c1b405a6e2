#pragma once
// The list of messages a save collected (template 1231): one row per
// message with its summary and an error or information picture, and the
// selected message in full below.
#include "PelExport.h"

#include <CDialog.h>
#include <mfc/Arrays.h>

class QListWidget;
class QPlainTextEdit;

// A message is "E - " or "I - ", a summary, a line feed, then the detail.
// The row shows its second line (empty without a line feed).
PEL_EXPORT QString PelMessageRowText(const QString& message);
// An error when the text before its first '-' is "E ".
PEL_EXPORT bool PelMessageIsError(const QString& message);
// The full message with a blank line after its first line.
PEL_EXPORT QString PelMessageDetail(const QString& message);

class PEL_EXPORT PelMessageListDlg : public CDialog {
public:
  enum : UINT { IDD = 1231 };
  enum : int { IDC_MESSAGES = 1501, IDC_DETAIL = 1502, IDC_MESSAGES_LABEL = 1503, IDC_DETAIL_LABEL = 1504 };
  enum : UINT { kErrorImage = 1233, kInformationImage = 1232 };
  PelMessageListDlg(CStringArray* messages, const char* caption, QWidget* parent);
  BOOL OnInitDialog() override;

private:
  void OnSelectionChanged();

  CStringArray* m_pMessages;
  CString m_strCaption;
  QListWidget* m_list;
  QPlainTextEdit* m_detail;
};
