#pragma once
// A dialog that lists several messages, one line each, and shows the one
// selected in full.
#include <mfc/Arrays.h>

#include <QDialog>

class QListWidget;
class QPlainTextEdit;

class KvlMessageDialog : public QDialog {
public:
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
  void OnSelchangeIdcMessageList();

private:
  const CStringArray& m_messages;
  QListWidget* m_list;
  QPlainTextEdit* m_detail;
};
