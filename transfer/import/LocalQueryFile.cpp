/*
 * Lets the user pick a local query file and hands its path to ReadQueryFile. The dialog's filter
 * comes from a string resource in the MFC style, which DialogFilters converts to Qt's.
 */
#include "LocalQueryFile.h"
#include "TransferTexts.h"

#include <QFileDialog>

namespace {

constexpr UINT kLocalDialogTitle = 61481;
constexpr UINT kLocalDialogFilter = 61482;

}  // namespace

QStringList DialogFilters(const CString& filter) {
  const QStringList parts = KvToQString(filter).split('|');
  QStringList filters;
  // Names and patterns alternate, and an empty name ends the list: "Queries (*.dbq)|*.dbq;*.sql||"
  // gives "Queries (*.dbq *.sql)".
  for (int i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    // In Qt "*.*" would miss names without a dot.
    for (QString& pattern : patterns) pattern = pattern.trimmed() == "*.*" ? "*" : pattern.trimmed();
    // The name often shows its patterns already; Qt reads them from the brackets.
    QString name = parts[i];
    // Without a bracket indexOf gives -1, and left(-1) keeps the whole name.
    name = name.left(name.indexOf('(')).trimmed();
    filters << QString("%1 (%2)").arg(name, patterns.join(' '));
  }
  return filters;
}

CString ChooseLocalQueryFile(QWidget* parent) {
  QFileDialog dialog(parent, TransferText(kLocalDialogTitle));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(DialogFilters(TransferString(kLocalDialogFilter)));
  dialog.setDefaultSuffix("dbq");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
  return KvToCString(dialog.selectedFiles().first());
}

QueryFileOutcome ReadLocalQueryFile(DulSelectStatement& statement, CString& text, QWidget* window) {
  const CString path = ChooseLocalQueryFile(window);
  // An empty path means the dialog was cancelled; statement and text stay untouched.
  if (path.IsEmpty()) return QueryFileOutcome::Discarded;
  return ReadQueryFile(path, statement, text, window);
}
