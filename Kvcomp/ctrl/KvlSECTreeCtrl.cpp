/*
 * Turns the plain tree into a multi-column list and keeps rows from being replaced while they are
 * in use. Loads raise and lower a busy count, and so can a derived class's walks; a reload put off
 * meanwhile only sets a flag. The EndBusy that brings the count to zero then posts the message
 * from which event calls Reload. The free functions set up the columns and keep their widths in
 * the profile.
 */
#include "KvlSECTreeCtrl.h"

#include "KvQtString.h"
#include "KvWindowMessage.h"
#include "KvlWinApp.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStringList>

const unsigned KvlSECTreeCtrl::nBeginWaitMsg = KvRegisterWindowMessage("KestrovaBeginWait");
const unsigned KvlSECTreeCtrl::nEndWaitMsg = KvRegisterWindowMessage("KestrovaEndWait");
const unsigned KvlSECTreeCtrl::nReloadMsg = KvRegisterWindowMessage("KestrovaReloadTree");

KvlSECTreeCtrl::KvlSECTreeCtrl(QWidget* parent) : KvlTreeCtrl(parent) {
  setHeaderHidden(false);
  setAllColumnsShowFocus(true);
  header()->setMinimumSectionSize(1);
  // The tree list takes only the children an item shares.
  Model()->SetReferenceFallback(false);
  // The virtual IncludeItem is called when an item is filtered, not here, so a derived class's
  // override takes part.
  Model()->SetIncludeFilter([this](const KvlListItem* item) { return IncludeItem(item) != 0; });
  // The parent's wait state is on exactly while children load.
  Model()->SetLoadHooks(
      [this] {
        // Busy starts before the owner hears of the load and ends after the end message, so IsBusy
        // is true in both of the owner's handlers.
        BeginBusy();
        KvSendToOwner(this, nBeginWaitMsg);
      },
      [this] {
        KvSendToOwner(this, nEndWaitMsg);
        EndBusy();
      });
}

void KvlSECTreeCtrl::EndBusy() {
  // Work can nest: from a count of 2 the first call leaves 1 and returns, the second reaches 0 and
  // posts. Posting lets the caller finish with its rows before Reload runs.
  if (--m_busy > 0 || !m_reloadPending) return;
  m_reloadPending = false;
  KvPostMessage(this, nReloadMsg);
}

bool KvlSECTreeCtrl::event(QEvent* event) {
  KvWindowMessage* message = KvWindowMessage::From(event);
  if (message == nullptr || message->Message() != nReloadMsg) return KvlTreeCtrl::event(event);
  // New work may have begun between the post and its arrival; the flag is then set again and a
  // later EndBusy posts anew.
  if (IsBusy())
    PutOffReload();
  else
    Reload();
  message->SetResult(0);
  return true;
}

void KvlSECTreeCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const QModelIndex current = currentIndex().siblingAtColumn(0);
    if (current.isValid()) {
      setExpanded(current, !isExpanded(current));
      KvNotifyOwner(this, NM_RETURN);
    }
    return;
  }
  KvlTreeCtrl::keyPressEvent(event);
}

void KvlSECTreeSaveColumnWidths(KvlItemView& tree, const char* key) {
  QStringList widths;
  for (int column = 0; column < tree.Model()->columnCount(); ++column)
    widths << QString::number(tree.header()->sectionSize(column));
  if (KvlWinApp* app = KvlWinApp::App())
    app->WriteProfileString("PreviousValues", key, widths.join(',').toUtf8().constData());
}

void KvlSECTreeSetUpColumns(KvlItemView& tree, const QStringList& headings, const QList<int>& widths,
                            const char* key) {
  tree.Model()->SetColumnCount(static_cast<int>(headings.size()));
  tree.header()->setDefaultAlignment(Qt::AlignLeft);
  for (int column = 0; column < headings.size(); ++column) {
    tree.Model()->SetHeader(column, headings[column]);
    tree.header()->resizeSection(column, widths.value(column, 150));
  }
  KvlWinApp* app = KvlWinApp::App();
  // Without a stored value the widths given stand; restoring regardless would replace them with
  // 350 and 150.
  if (app != nullptr && !app->GetProfileString("PreviousValues", key).IsEmpty()) KvlSECTreeRestoreColumnWidths(tree, key);
}

void KvlSECTreeRestoreColumnWidths(KvlItemView& tree, const char* key) {
  KvlWinApp* app = KvlWinApp::App();
  const QStringList stored = app ? KvToQString(app->GetProfileString("PreviousValues", key)).split(',') : QStringList();
  for (int column = 0; column < tree.Model()->columnCount(); ++column) {
    bool ok = false;
    const int width = column < stored.size() ? stored[column].trimmed().toInt(&ok) : 0;
    // For three columns "200,1200,x" gives 200, 150 and 150: 1200 is out of range and x is not a
    // number.
    tree.header()->resizeSection(column, ok && width >= 1 && width <= 1000 ? width : (column == 0 ? 350 : 150));
  }
}
