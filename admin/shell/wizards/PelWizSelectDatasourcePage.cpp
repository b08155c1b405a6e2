/*
 * Lets the user pick one data source and lets Next through only once that source is connected and
 * passes the page's check. The first activation fills the list and preselects m_pDatasourceItem;
 * after that each selection change sets the Next button and moves the explorer tree to the same
 * node. OnWizardNext writes the selected row's item back to m_pDatasourceItem and returns -1,
 * which keeps the page showing, when a step fails. The prompt and the bitmap id must be set before
 * that first activation, because OnInitDialog reads them.
 */
#include "PelWizSelectDatasourcePage.h"

#include "CAdmExplorerFrame.h"
#include "PelConnect.h"
#include "PelDataSheets.h"
#include "PelDatasourceList.h"
#include "PelWizardSheet.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// A new check value needs its own case here, since without one it passes like kPelCheckNone.
BOOL PelDatasourcePassesCheck(KvlDatasourceListItem* item, int check) {
  switch (check) {
    case kPelCheckSecurity: return item->IsSecurityManagerAllowed() ? TRUE : FALSE;
    case kPelCheckResources: return item->IsResourceManagerAllowed() ? TRUE : FALSE;
    case kPelCheckAliases: return item->IsAliasManagerAllowed() ? TRUE : FALSE;
    case kPelCheckServerAdministrator: {
      // Override cursors stack, so the answer is kept in a local and the cursor restored before
      // returning.
      QApplication::setOverrideCursor(Qt::WaitCursor);
      const int administrator = PelIsServerAdministrator(item);
      QApplication::restoreOverrideCursor();
      return administrator ? TRUE : FALSE;
    }
    case kPelCheckSecurityAdministrator: return item->IsSecAdmin() ? TRUE : FALSE;
    default: return TRUE;
  }
}

PelWizSelectDatasourcePage::PelWizSelectDatasourcePage()
    : CPropertyPage(IDD), m_list(KvControl<KvlListCtrl>(this, IDC_LIST)) {
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_PICTURE), 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  auto* prompt = KvControl<QLabel>(this, IDC_PROMPT);
  prompt->setWordWrap(true);
  column->addWidget(prompt);
  column->addWidget(m_list, 1);
  layout->addLayout(column, 1);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Sheet() is asked at the time of the click, because the page belongs to no sheet yet while it
  // is being constructed.
  QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
    if (m_list->selectionModel()->hasSelection() && Sheet() != nullptr) Sheet()->PressNext();
  });
}

BOOL PelWizSelectDatasourcePage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  GetDlgItem<QLabel>(IDC_PROMPT)->setText(KvToQString(m_strPrompt));
  PelFillDatasourceList(*m_list, m_pDatasourceItem);
  KvlListShowSelectionAlways(*m_list, TRUE);
  auto* picture = GetDlgItem<QLabel>(IDC_PICTURE);
  const QImage image = m_nBitmapId == 0 ? QImage() : KvResources::LoadBitmap(m_nBitmapId);
  picture->setPixmap(QPixmap::fromImage(image));
  // A picture that does not load leaves no gap before the prompt and the list.
  picture->setVisible(!image.isNull());
  // Connected only after the list is filled, so preselecting a row does not move the explorer;
  // OnSetActive sets the button for that row.
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { OnSelectionChanged(); });
  return result;
}

BOOL PelWizSelectDatasourcePage::OnSetActive() {
  // The base fills the list on the first activation.
  const BOOL result = CPropertyPage::OnSetActive();
  // PSWIZB_BACK is passed neither here nor in OnSelectionChanged, so Back stays off while this
  // page shows.
  if (CPropertySheet* sheet = Sheet())
    sheet->SetWizardButtons(m_list->selectionModel()->hasSelection() ? PSWIZB_NEXT : 0u);
  m_list->setFocus();
  return result;
}

BOOL PelWizSelectDatasourcePage::OnQueryCancel() {
  auto* wizard = dynamic_cast<PelWizardSheet*>(Sheet());
  // A sheet that is not a PelWizardSheet has no CanCancel to ask, so there the cancel goes ahead.
  return wizard == nullptr || wizard->CanCancel() ? TRUE : FALSE;
}

void PelWizSelectDatasourcePage::OnSelectionChanged() {
  const QModelIndexList rows = m_list->selectionModel()->selectedRows();
  if (CPropertySheet* sheet = Sheet()) sheet->SetWizardButtons(rows.isEmpty() ? 0u : PSWIZB_NEXT);
  if (!rows.isEmpty() && m_pExplorerFrame != nullptr)
    ShowInExplorer(static_cast<KvlDatasourceListItem*>(m_list->GetListItem(rows.first().row())));
}

void PelWizSelectDatasourcePage::ShowInExplorer(KvlDatasourceListItem* item) {
  CAdmExplorerTreeView* tree = m_pExplorerFrame->TreeView();
  if (tree == nullptr) return;
  tree->setUpdatesEnabled(false);
  // Selecting the root first means that an item without a node leaves the tree on the root and not
  // on the previous data source.
  tree->SelectRoot();
  // The root's rows may not be read yet (or read again after a reload).
  if (tree->Model()->canFetchMore(tree->RootIndex())) tree->Model()->fetchMore(tree->RootIndex());
  const QModelIndex node = tree->FindDatasourceNode(item);
  if (node.isValid()) {
    tree->Select(node);
    tree->scrollTo(node);
  }
  // Each path after updates were switched off must reach this line, or the tree would stop
  // repainting.
  tree->setUpdatesEnabled(true);
  tree->viewport()->update();
}

LRESULT PelWizSelectDatasourcePage::OnWizardNext() {
  const int row = KvlListGetCurSel(*m_list);
  if (row < 0) return -1;
  auto* item = static_cast<KvlDatasourceListItem*>(m_list->GetListItem(row));
  // Stored before the connect and the check, so the sheet's GetDatasourceItem already returns this
  // item even when Next is then refused.
  m_pDatasourceItem = item;
  if (m_pExplorerFrame != nullptr) {
    m_pExplorerFrame->raise();
    m_pExplorerFrame->show();
  }
  if (!item->IsConnected()) {
    auto* sheet = dynamic_cast<PelDataPropertySheet*>(Sheet());
    // EndBusy has to run before the return for a failed connect, so the result is tested only
    // after it.
    if (sheet != nullptr) sheet->BeginBusy();
    KvlDatasource datasource;
    item->GetDatasource(datasource);
    const int connected = PelConnectDatasource(item, datasource);
    if (connected) KvlListChangeImage(*m_list, item->GetResource(), row);
    if (sheet != nullptr) sheet->EndBusy();
    if (!connected) return -1;
  }
  // Runs for items that were already connected too. A refusal does not disconnect here, so another
  // Next on a still connected item goes straight to this check.
  if (!PelDatasourcePassesCheck(item, m_nCheck)) {
    AfxMessageBox(IDS_NOT_ALLOWED, MB_OK);
    return -1;
  }
  return CPropertyPage::OnWizardNext();
}
