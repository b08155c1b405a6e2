/*
 * Lets the user type a name or pick a stored one, and finds out whether saving would replace a
 * stored definition. Prepare reads the names and ids into two parallel arrays and has to run
 * before the dialog is shown, because OnInitDialog builds the rows from them. Picking a row only
 * fills the edit; OnOK works from the edit's text and leaves its answer in m_strName, m_bReplace
 * and m_nReplacedId.
 */
#include "CSaveAsDefinitionDlg.h"
#include "TransferTexts.h"

#include "CCatalogObject.h"

#include <KvlListCtrl.h>
#include <mfc/KvHooks.h>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kReplaceQuestion = 195;

}  // namespace

CSaveAsDefinitionDlg::CSaveAsDefinitionDlg(QWidget* parent)
    : CDialog(IDD, parent), m_name(KvControl<QLineEdit>(this, IDC_NAME)),
      m_list(KvControl<KvlListCtrl>(this, IDC_DEFINITIONS)) {
  m_name->setMaxLength(kMaxName);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_NAME_LABEL));
  layout->addWidget(m_name);
  layout->addWidget(KvControl<QLabel>(this, IDC_LIST_LABEL));
  layout->addWidget(m_list);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  AddDefinitionColumns(*m_list, false);
  m_list->installEventFilter(this);
  connect(m_name, &QLineEdit::textChanged, this, [this] { OnChangeName(); });
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelChangedList(); });
}

BOOL CSaveAsDefinitionDlg::Prepare(DulConnection* connection, const CString& initialName) {
  m_strName = initialName;
  m_names.RemoveAll();
  m_ids.RemoveAll();
  if (CCatalogObject::LoadObjectList(connection, m_names, m_ids, CCatalogObject::TransferDefinition)) return TRUE;
  // A load that fails part way may have filled the arrays, so they are emptied again; m_strName
  // keeps the initial name.
  m_names.RemoveAll();
  m_ids.RemoveAll();
  return FALSE;
}

int CSaveAsDefinitionDlg::FindName(const CStringArray& names, const CString& name) {
  const QString wanted = KvToQString(name);
  // Searching from the end makes the last of several equal names win: in "Sales", "Stock", "SALES"
  // the name "sales" gives 2.
  for (int i = names.GetSize() - 1; i >= 0; --i)
    if (KvToQString(names[i]).compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

BOOL CSaveAsDefinitionDlg::OnInitDialog() {
  SizeDefinitionColumns(*m_list);
  // The rows go in in array order, which is what lets OnSelChangedList use a row number as an
  // index into m_names.
  ShowDefinitionRows(*m_list, m_names, m_ids, m_rows);
  const BOOL result = CDialog::OnInitDialog();
  // An empty initial name does not change the edit's text, so no textChanged signal would come to
  // disable OK.
  OnChangeName();
  return result;
}

void CSaveAsDefinitionDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_NAME, m_strName); }

void CSaveAsDefinitionDlg::OnChangeName() { GetDlgItem(IDOK)->setEnabled(!m_name->text().isEmpty()); }

void CSaveAsDefinitionDlg::OnSelChangedList() {
  const std::vector<int> selected = SelectedRows(*m_list);
  // Letting a selection go also lands here; with no row selected the edit keeps its text.
  if (!selected.empty()) m_name->setText(KvToQString(m_names[selected.front()]));
}

// A selection is let go when the list is entered, so that choosing the same
// definition again fills the name again.
bool CSaveAsDefinitionDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list && event->type() == QEvent::FocusIn) m_list->clearSelection();
  return CDialog::eventFilter(watched, event);
}

void CSaveAsDefinitionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const int found = FindName(m_names, m_strName);
  // Cleared on each attempt; m_nReplacedId has a meaning only while this is TRUE.
  m_bReplace = FALSE;
  if (found >= 0) {
    CString question;
    question.Format(TransferString(kReplaceQuestion), (LPCTSTR)m_strName);
    // Anything but Yes keeps the dialog open, with the name selected for typing over.
    if (AfxMessageBox(question, MB_YESNO) != IDYES) {
      m_name->setFocus();
      m_name->selectAll();
      return;
    }
    m_bReplace = TRUE;
    m_nReplacedId = static_cast<long>(static_cast<int>(m_ids[found]));
  }
  EndDialog(IDOK);
}
