/*
 * Common base for dialogs that list old values and their replacements. A derived class loads its
 * data through LoadWithProgress, fills the list with ShowRows and supplies OnChange and OnReset.
 * The selection drives both buttons, and a double click does the same as Change.
 */
#include "CRemapListDlg.h"

#include "CProgressDlg.h"
#include "CTransferApp.h"
#include "DefinitionRows.h"

#include <KvlListCtrl.h>
#include <KvlShowCommonHelp.h>

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

CRemapListDlg::CRemapListDlg(UINT idd, UINT originalHeading, UINT modifiedHeading, QWidget* parent)
    : CDialog(idd, parent), m_nHelpContext(idd), m_list(KvControl<KvlListCtrl>(this, IDC_LIST)),
      m_change(KvControl<QPushButton>(this, IDC_CHANGE)), m_reset(KvControl<QPushButton>(this, IDC_RESET)) {
  KvlListShowSelectionAlways(*m_list, TRUE);
  AddRemapColumns(*m_list, originalHeading, modifiedHeading);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_change);
  buttons->addWidget(m_reset);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnChange(); });
}

void CRemapListDlg::LoadWithProgress(UINT messageId, short steps,
                                     const std::function<void(const StepFunction&)>& load) {
  TransferApp()->BeginWaitCursor();
  CProgressDlg progress(this);
  progress.Start(messageId, steps, 0, FALSE);
  // The callback refers to the local progress window, so load must finish its work before
  // returning and must not keep the function. The operation cannot be cancelled, as Start is given
  // FALSE.
  load([&progress](UINT step) { progress.Step(step); });
  progress.close();
  TransferApp()->EndWaitCursor();
}

void CRemapListDlg::ShowRows(UINT image, const std::vector<CString>& texts) {
  ShowRemapRows(*m_list, image, texts, m_rows);
  // Called directly so that the buttons have the right state even if filling the list reports no
  // selection change.
  OnSelectionChanged();
}

std::vector<int> CRemapListDlg::SelectedListRows() const { return SelectedRows(*m_list); }

void CRemapListDlg::OnSelectionChanged() {
  const bool selected = !SelectedListRows().empty();
  m_change->setEnabled(selected);
  m_reset->setEnabled(selected);
}

BOOL CRemapListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Both commands go to the derived class's handlers; other commands are left to CDialog.
  if (wParam == IDC_CHANGE) OnChange();
  else if (wParam == IDC_RESET) OnReset();
  else return CDialog::OnCommand(wParam, lParam);
  return TRUE;
}

void CRemapListDlg::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  // Done on every showing, after the base class has handled the event.
  HalveRemapColumns(*m_list);
}

void CRemapListDlg::keyPressEvent(QKeyEvent* event) {
  // F1 opens help for the dialog id given to the constructor and is not passed on to the base
  // class.
  if (event->key() == Qt::Key_F1)
    KvlShowCommonHelp(this, m_nHelpContext);
  else
    CDialog::keyPressEvent(event);
}
