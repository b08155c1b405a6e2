#pragma once
// A dialog (template 1) that lists several messages, one line each, and
// shows the one selected in full.
#include "CDialog.h"

#include <mfc/Arrays.h>

class QListWidget;
class QPlainTextEdit;

class KvlMessageDialog : public CDialog {
public:
  enum : UINT { IDD = 1 };
  enum : int { IDC_MESSAGE_LIST = 16900, IDC_MESSAGE_DETAIL = 16901, IDC_MESSAGES_LABEL = 16902, IDC_DETAIL_LABEL = 16903 };

  // messages stays the caller's and must outlive the dialog; an empty
  // caption shows the application's name.
  KvlMessageDialog(const CStringArray& messages, const char* caption, QWidget* parent = nullptr);

  // The list line of a message: its second line (empty without a line feed).
  static CString ListLine(const CString& message);
  // The message in full: its first line feed becomes an empty line.
  static CString DetailText(const CString& message);

  QListWidget* List() const { return m_list; }
  QPlainTextEdit* Detail() const { return m_detail; }

protected:
  // The caption and the list, with the first message shown.
  BOOL OnInitDialog() override;
  void OnSelchangeIdcMessageList();

private:
  const CStringArray& m_messages;
  QString m_caption;
  QListWidget* m_list;
  QPlainTextEdit* m_detail;
};
