/*
 * Offers the data sources in a one-column list and hands the selected name back in
 * m_strDataSource. OnInitDialog fills and sorts the list before it looks for the name to
 * preselect, and OnOK, reached from the button or a double click, reads the selection back.
 */
#include "CControlServerDlg.h"
#include "TransferTexts.h"

#include "CTransferApp.h"

#include <KvResourceModule.h>
#include <KvlListCtrl.h>

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

CControlServerDlg::CControlServerDlg(QWidget* parent)
    : CDialog(IDD, parent), m_list(KvControl<KvlListCtrl>(this, IDC_DATA_SOURCES)) {
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setRootIsDecorated(false);
  m_list->header()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_DATA_SOURCES_LABEL));
  layout->addWidget(m_list);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
}

BOOL CControlServerDlg::OnInitDialog() {
  m_list->InsertColumn(0, TransferString(IDS_DATA_SOURCE));
  MakeDataSourceItems(TransferApp()->GetDataSourceTable(), true, m_items);
  for (const auto& item : m_items) KvlListInsertItem(*m_list, item.get(), m_list->GetItemCount(), 1);
  m_list->SortItems(0);
  FitListColumns(*m_list);
  // Without a match the first row after sorting is selected; an empty list leaves nothing
  // selected.
  if (!SelectDataSource(*m_list, m_strDataSource) && m_list->GetItemCount() > 0) {
    KvlListSelectItem(*m_list, 0);
    m_list->scrollTo(m_list->Model()->index(0, 0));
  }
  return CDialog::OnInitDialog();
}

void CControlServerDlg::OnOK() {
  m_strDataSource = SelectedDataSource(*m_list);
  // With no selection the dialog stays open.
  if (!m_strDataSource.IsEmpty()) EndDialog(IDOK);
}
