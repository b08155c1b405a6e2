/*
 * Selects the next row that begins with the typed text and builds the labelled field to type it
 * in. The search clears the selection before it looks, so it first notes the selected rows and
 * puts them back when nothing matches. Rows are tested one by one, since their order says nothing
 * about where a match lies.
 */
#include "PelListSearch.h"

#include "PelTexts.h"

#include <KvDialogCore.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlListCtrl.h>
#include <KvlWinApp.h>

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace {

// Only as much of the row as was typed is compared: "lib" against "LIBRARY" compares "lib" with
// "lib".
bool BeginsWith(KvlListCtrl& list, int row, const QString& text) {
  const QString rowText = KvToQString(list.GetListItem(row)->GetString());
  return QString::localeAwareCompare(rowText.left(text.size()).toCaseFolded(), text.toCaseFolded()) == 0;
}

}  // namespace

int PelListSelectNextByPrefix(KvlListCtrl& list, const char* text) {
  const QString typed = QString::fromUtf8(text != nullptr ? text : "");
  if (typed.isEmpty()) return -1;
  KvlWinApp::App()->BeginWaitCursor();
  QItemSelectionModel* selection = list.selectionModel();
  std::vector<int> before;
  for (const QModelIndex& index : selection->selectedRows()) before.push_back(index.row());
  selection->clearSelection();
  const int count = list.GetItemCount();
  const QModelIndex focus = selection->currentIndex();
  const int start = focus.isValid() ? focus.row() : 0;
  int found = -1;
  for (int step = 0; step < count && found < 0; ++step) {
    // With 5 rows and the focus on row 3 the order is 3, 4, 0, 1, 2. The focused row comes first,
    // so it stays the match while more letters are typed. An empty list never reaches the
    // division.
    const int row = (start + step) % count;
    if (BeginsWith(list, row, typed)) found = row;
  }
  if (found >= 0) {
    const QModelIndex index = list.Model()->index(found, 0);
    selection->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.scrollTo(index);
  } else {
    for (int row : before) {
      selection->select(list.Model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      list.scrollTo(list.Model()->index(row, 0));
    }
    if (count > 0) {
      // NoUpdate moves the focus without touching the selection just restored.
      selection->setCurrentIndex(list.Model()->index(start, 0), QItemSelectionModel::NoUpdate);
      list.scrollTo(list.Model()->index(start, 0));
    }
  }
  KvlWinApp::App()->EndWaitCursor();
  return found;
}

QLineEdit* PelAddSearchField(QBoxLayout* layout, QWidget* parent, int editId) {
  auto* edit = KvControl<QLineEdit>(parent, editId);
  auto* label = new QLabel(KvResources::LoadString(kPelSearchLabel), parent);
  label->setBuddy(edit);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  // The stretch of 1 gives the edit the width that the label leaves.
  row->addWidget(edit, 1);
  layout->addLayout(row);
  return edit;
}
