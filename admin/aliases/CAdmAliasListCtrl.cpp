/*
 * Draws the rows of an alias list from their items' values and lets the user rename a row in
 * place. The text source set in the constructor supplies the cells, with object keys turned round
 * for reading. A rename starts from F2 or from a slow second click, which passes from mouse press
 * to release to a timer and is dropped by a double click in between. The edit then lies over the
 * row until Enter hands row and text to m_onRename or Escape discards them; the list itself
 * changes no alias.
 */
#include "CAdmAliasListCtrl.h"

#include "AdmAliasTexts.h"
#include "CAdmAliasResultData.h"

#include <KvQtString.h>
#include <PelFilters.h>
#include <PelListImages.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyleHints>
#include <QGuiApplication>
#include <QTimer>

CAdmAliasListCtrl::CAdmAliasListCtrl(QWidget* parent) : KvlListCtrl(parent) {
  Model()->SetTextSource([this](KvlListItem* item, int column) { return RowText(item, column); });
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(this, &QAbstractItemView::doubleClicked, this, [this] {
    if (m_onEdit && selectionModel()->hasSelection()) m_onEdit();
  });
  m_slowClick = new QTimer(this);
  m_slowClick->setSingleShot(true);
  connect(m_slowClick, &QTimer::timeout, this, [this] {
    // The selection can move while the timer runs, so the row must still be the current one and
    // the only one selected when the time is up.
    const int row = m_slowClickRow;
    m_slowClickRow = -1;
    if (row >= 0 && currentIndex().row() == row && selectionModel()->selectedRows().size() == 1) BeginRename(row);
  });
}

QString CAdmAliasListCtrl::RowText(KvlListItem* item, int column) {
  auto* alias = dynamic_cast<PelListItem*>(item);
  if (alias == nullptr) return column == 0 ? KvToQString(item->GetString()) : QString();
  // -2 means not searched yet and -1 not found; a miss is tried again while there are columns,
  // since the headings may come later than the first request for a text. From 0 upward the search
  // is over.
  if (m_keyColumn == -2 || (m_keyColumn == -1 && model()->columnCount() > 0)) {
    // The object column is found once by its heading.
    const QString objectHeading = KvToQString(AdmAliasText(kAdmAliasObjectHeading));
    m_keyColumn = -1;
    for (int c = 0; c < model()->columnCount(); ++c)
      if (model()->headerData(c, Qt::Horizontal).toString() == objectHeading) m_keyColumn = c;
  }
  const CString text = alias->GetValue(column);
  return KvToQString(column == m_keyColumn ? PelReverseObjectPath(text) : text);
}

CAdmAliasListItem* CAdmAliasListCtrl::GetItem(int row) {
  return row >= 0 && row < GetItemCount() ? dynamic_cast<CAdmAliasListItem*>(GetListItem(row)) : nullptr;
}

// When the row has no alias item, the three strings keep the values the caller gave them.
void CAdmAliasListCtrl::GetItemTexts(int row, CString& alias, CString& description, CString& language) {
  CAdmAliasListItem* item = GetItem(row);
  if (item == nullptr) return;
  alias = item->GetAlias();
  description = item->GetDescription();
  language = item->GetLanguage();
  if (language.IsEmpty()) language = "*SYSVAL";
}

void CAdmAliasListCtrl::RefreshRow(int row) {
  CAdmAliasListItem* item = GetItem(row);
  if (item == nullptr) return;
  PelListUpdateItemImage(*this, item, row);
  Model()->Refresh(Model()->index(row, 0));
}

void CAdmAliasListCtrl::BeginRename(int row) {
  CAdmAliasListItem* item = GetItem(row);
  if (item == nullptr) return;
  AbandonRename();
  m_renameRow = row;
  m_rename = new QLineEdit(viewport());
  // A changed item shows another image, so the base image is tested too and a changed column keeps
  // its shorter limit.
  m_rename->setMaxLength(item->GetResource() == kAdmAliasColumnImage || item->GetBaseImage() == kAdmAliasColumnImage
                             ? kAdmAliasMaxHeading
                             : kAdmAliasMaxAlias);
  m_rename->setText(KvToQString(item->GetAlias()));
  m_rename->setGeometry(visualRect(Model()->index(row, 0)));
  m_rename->installEventFilter(this);
  m_rename->show();
  m_rename->selectAll();
  m_rename->setFocus();
}

void CAdmAliasListCtrl::AbandonRename() {
  if (m_rename == nullptr) return;
  // Destroyed without committing.
  m_rename->removeEventFilter(this);
  // Enter and Escape arrive here from within the edit's own key event, so the edit may be
  // destroyed only after that event has been handled.
  m_rename->deleteLater();
  m_rename = nullptr;
  m_renameRow = -1;
  setFocus();
}

void CAdmAliasListCtrl::CommitRename() {
  if (m_rename == nullptr) return;
  // Row and text are copied first because AbandonRename resets both. The callback then runs with
  // no rename open.
  const int row = m_renameRow;
  const CString alias = m_rename->text().toUtf8().constData();
  AbandonRename();
  if (m_onRename) m_onRename(row, alias);
}

void CAdmAliasListCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2 && currentIndex().isValid()) {
    BeginRename(currentIndex().row());
    return;
  }
  KvlListCtrl::keyPressEvent(event);
}

void CAdmAliasListCtrl::mousePressEvent(QMouseEvent* event) {
  m_slowClick->stop();
  m_slowClickRow = -1;
  const QModelIndex at = indexAt(event->position().toPoint());
  // Tested before the base class handles the press: that call selects the row, and afterwards a
  // first click would look like a second one.
  const bool again = m_onRename && at.isValid() && event->button() == Qt::LeftButton &&
                     event->modifiers() == Qt::NoModifier && currentIndex().row() == at.row() &&
                     selectionModel()->isRowSelected(at.row()) && selectionModel()->selectedRows().size() == 1;
  KvlListCtrl::mousePressEvent(event);
  if (again) m_slowClickRow = at.row();
}

void CAdmAliasListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  KvlListCtrl::mouseReleaseEvent(event);
  if (m_slowClickRow < 0) return;
  if (indexAt(event->position().toPoint()).row() != m_slowClickRow) {
    m_slowClickRow = -1;
    return;
  }
  m_slowClick->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void CAdmAliasListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click edits through the dialog; it is no slow second click.
  m_slowClick->stop();
  // Clearing the row also makes the release that ends the double click return early instead of
  // starting the timer again.
  m_slowClickRow = -1;
  KvlListCtrl::mouseDoubleClickEvent(event);
}

bool CAdmAliasListCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_rename || event->type() != QEvent::KeyPress) return KvlListCtrl::eventFilter(watched, event);
  // Enter ends the rename here: it must not reach the view, where it opens the edit dialog.
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Escape) {
    AbandonRename();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    CommitRename();
    return true;
  }
  return KvlListCtrl::eventFilter(watched, event);
}
