/*
 * Lets the user pick one definition by first choosing a container. Prepare loads containers and
 * definitions and must run before the dialog is shown, as OnInitDialog fills the combo box from
 * them. A change of container rebuilds m_shown and the list rows together, so OnOK can use the
 * selected row as an index into m_shown.
 */
#include "COpenDefinitionDlg.h"
#include "TransferTexts.h"

#include <KvlListCtrl.h>

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

COpenDefinitionDlg::COpenDefinitionDlg(QWidget* parent)
    : CDialog(IDD, parent), m_sets(KvControl<QComboBox>(this, IDC_SETS)),
      m_list(KvControl<KvlListCtrl>(this, IDC_DEFINITIONS)) {
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_SET_LABEL));
  layout->addWidget(m_sets);
  layout->addWidget(KvControl<QLabel>(this, IDC_LIST_LABEL));
  layout->addWidget(m_list);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  AddDefinitionColumns(*m_list, false);
  connect(m_sets, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeSet(); });
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
}

BOOL COpenDefinitionDlg::Prepare(DulConnection* connection, const CString& setName) {
  m_pConnection = connection;
  m_strSetName = setName;
  return LoadContainers(connection, m_containers, m_definitions, TRUE);
}

BOOL COpenDefinitionDlg::OnInitDialog() {
  SizeDefinitionColumns(*m_list);
  // Adding the first item makes a combo box select it, which would run OnSelChangeSet during
  // filling; it is called once below instead.
  const QSignalBlocker quiet(m_sets);
  for (int i = 0; i < m_containers.GetSize(); ++i) {
    const ContainerItem* item = m_containers[i];
    CString text = item->m_strName;
    // Containers with a negative id show only their name; a set named Sales with id 12 reads
    // "Sales (12)".
    if (item->m_nObjectId >= 0) text.Format("%s (%ld)", (LPCTSTR)item->m_strName, item->m_nObjectId);
    m_sets->addItem(KvToQString(text));
  }
  // The whole text is compared without regard to case. No match gives -1, which max turns into the
  // first entry.
  m_sets->setCurrentIndex(std::max(0, m_sets->findText(KvToQString(m_strSetName), Qt::MatchFixedString)));
  OnSelChangeSet();
  return CDialog::OnInitDialog();
}

void COpenDefinitionDlg::OnSelChangeSet() {
  const int index = m_sets->currentIndex();
  if (index < 0 || index >= m_containers.GetSize()) return;
  FillFromContainer(m_definitions, m_containers[index]->m_nObjectId, m_shown, FALSE);
  ShowDefinitionRows(*m_list, m_shown, m_rows);
  FocusFirstRow(*m_list);
}

void COpenDefinitionDlg::OnOK() {
  const std::vector<int> selected = SelectedRows(*m_list);
  // Without a selected row the dialog stays open.
  if (selected.empty()) return;
  const DefinitionItem* item = m_shown[selected.front()];
  m_nDefinitionId = item->m_nObjectId;
  m_strDefinitionName = item->m_strName;
  // This is the combo's text including any id in brackets, the same form the preselection looks
  // for.
  m_strSetName = KvToCString(m_sets->currentText());
  EndDialog(IDOK);
}
