/*
 * Builds the name row and writes typed names through to the shared text.
 */
#include "SetNameRow.h"

#include <CDialog.h>
#include <KvQtString.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

QHBoxLayout* SetNameRow(QWidget* page, QLineEdit*& edit, CString** name) {
  edit = KvControl<QLineEdit>(page, IDC_SET_NAME);
  auto* label = KvControl<QLabel>(page, IDC_SET_NAME_LABEL);
  label->setBuddy(edit);
  // Holds the pointer's address, so the page may set the pointer later, before typing starts.
  QObject::connect(edit, &QLineEdit::textEdited, page, [name](const QString& text) { **name = KvToCString(text); });
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(edit, 1);
  return row;
}
