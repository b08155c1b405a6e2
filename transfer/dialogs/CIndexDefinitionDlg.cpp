/*
 * Edits one index of a target table: its name, its kind and its key columns. The constructor
 * copies an existing index into the members, OnInitDialog shows them, and the caller reads them
 * back after OK. ShowKind derives the state of the kind controls from m_nType, while TestName
 * decides whether OK is enabled. OnOK brings the name, and for an encoded vector index also the
 * sort orders and the distinct values, into the form in which they are handed back.
 */
#include "CIndexDefinitionDlg.h"
#include "TransferTexts.h"

#include "TargetText.h"

#include <DulProfileInfo.h>
#include <DulSqlReference.h>
#include <DulString.h>
#include <KvResourceModule.h>
#include <mfc/KvHooks.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr UINT kIndexColumnHeading = 176;
constexpr UINT kIndexTypeHeading = 177;
constexpr UINT kIndexOrderHeading = 216;
constexpr UINT kIndexNameInvalid = 309;
constexpr UINT kNoDefaultName = 61489;

// Both lists allow several rows to be selected, so that columns can be handled together; they
// differ only in the heading of the second column.
QTreeWidget* ColumnList(QWidget* parent, int id, UINT second) {
  auto* list = KvControl<QTreeWidget>(parent, id);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setHeaderLabels({TransferText(kIndexColumnHeading), TransferText(second)});
  return list;
}

}  // namespace

// The column array is kept by reference and must outlive the dialog. Without an index the members
// keep their defaults: a plain index with no name and no keys.
CIndexDefinitionDlg::CIndexDefinitionDlg(const CTargetColumnArray& columns, const CTargetIndex* index, QWidget* parent)
    : CDialog(IDD, parent), m_columns(columns), m_name(KvControl<QLineEdit>(this, IDC_NAME)),
      m_available(ColumnList(this, IDC_COLUMNS, kIndexTypeHeading)), m_keyList(ColumnList(this, IDC_KEYS, kIndexOrderHeading)),
      m_index(KvControl<QRadioButton>(this, IDC_INDEX)), m_unique(KvControl<QRadioButton>(this, IDC_UNIQUE)),
      m_encodedVector(KvControl<QRadioButton>(this, IDC_ENCODED_VECTOR)),
      m_whereNotNull(KvControl<QCheckBox>(this, IDC_WHERE_NOT_NULL)), m_distinct(KvControl<QLineEdit>(this, IDC_DISTINCT)),
      m_ascending(KvControl<QRadioButton>(this, IDC_ASCENDING)),
      m_descending(KvControl<QRadioButton>(this, IDC_DESCENDING)), m_toolBar(new CListToolBar) {
  if (index != nullptr) {
    m_strName = index->m_strName;
    m_nType = IndexRules::KnownType(index->m_nIndexType);
    m_strDistinctValues = IndexRules::DistinctText(m_nType, index->m_nDistinctValues);
    m_keys = index->m_columns;
  }
  m_name->setMaxLength(IndexRules::kMaxName * 2);  // longer names are refused, not cut
  BuildLayout();
  // Routes the key list's events through this dialog's eventFilter before the list itself sees
  // them.
  m_keyList->installEventFilter(this);
  for (QRadioButton* kind : {m_index, m_unique, m_encodedVector})
    connect(kind, &QRadioButton::clicked, this, [this] { OnKindChanged(); });
  // The clicked signals fire for the user's clicks but not for setChecked, so ShowKind can set
  // these controls without starting OnKindChanged.
  connect(m_whereNotNull, &QCheckBox::clicked, this, [this] { OnKindChanged(); });
  // textEdited is emitted for typing only, not for setText or clear; code that changes the name
  // itself has to call TestName.
  connect(m_name, &QLineEdit::textEdited, this, [this] { TestName(); });
  connect(m_distinct, &QLineEdit::textEdited, this, [this] { TestName(); });
  connect(m_available, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChangeColumns(); });
  connect(m_keyList, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChangeKeys(); });
  // A double click can also leave the row unselected, for example with Ctrl held, and then there
  // is nothing to add.
  connect(m_available, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (!m_available->selectedItems().isEmpty()) OnAdd();
  });
}

void CIndexDefinitionDlg::BuildLayout() {
  auto* kinds = new QGroupBox(this);
  auto* kindRows = new QGridLayout(kinds);
  kindRows->addWidget(m_index, 0, 0);
  kindRows->addWidget(m_unique, 1, 0);
  kindRows->addWidget(m_whereNotNull, 1, 1);
  kindRows->addWidget(m_encodedVector, 2, 0);
  kindRows->addWidget(KvControl<QLabel>(this, IDC_DISTINCT_LABEL), 3, 0);
  kindRows->addWidget(m_distinct, 3, 1);
  // The group makes the three kinds exclude one another, independently of the ascending and
  // descending buttons.
  auto* kindGroup = new QButtonGroup(this);
  for (QRadioButton* kind : {m_index, m_unique, m_encodedVector}) kindGroup->addButton(kind);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(KvControl<QPushButton>(this, IDC_ADD));
  middle->addWidget(m_ascending);
  middle->addWidget(m_descending);
  middle->addStretch();
  auto* lists = new QGridLayout;
  lists->addWidget(KvControl<QLabel>(this, IDC_COLUMNS_LABEL), 0, 0);
  lists->addWidget(m_available, 1, 0);
  lists->addLayout(middle, 1, 1);
  lists->addWidget(KvControl<QLabel>(this, IDC_KEYS_LABEL), 0, 2);
  lists->addWidget(m_keyList, 1, 2);
  lists->setRowMinimumHeight(0, CListToolBar::kButtonHeight);  // room for the key list's bar
  auto* layout = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(KvControl<QLabel>(this, IDC_NAME_LABEL));
  nameRow->addWidget(m_name);
  layout->addLayout(nameRow);
  layout->addWidget(kinds);
  layout->addLayout(lists);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

BOOL CIndexDefinitionDlg::OnInitDialog() {
  m_ascending->setChecked(true);
  // Comes before the base class's OnInitDialog, which moves the members into the fields: ShowKind
  // may first empty m_strDistinctValues.
  ShowKind();
  m_toolBar->Create(m_keyList, IDB_LIST_TOOLBAR, ID_REMOVE, 3, 2);
  FillLists();
  const bool keys = m_keys.GetSize() > 0;
  GetDlgItem(IDC_ADD)->setEnabled(keys);
  GetDlgItem(IDOK)->setEnabled(false);
  const BOOL result = CDialog::OnInitDialog();
  UpdateToolBar();
  // The message shows the proposed name without its first two characters. The field has already
  // been filled by then, so both the member and the field must be cleared.
  if (m_bQuotedTableName) {
    CString message;
    message.Format(TransferString(kNoDefaultName), (LPCTSTR)m_strName.Mid(2));
    AfxMessageBox(message, MB_OK);
    m_strName.Empty();
    m_name->clear();
  }
  // Sets the real state of OK, which was disabled above; clearing the field does not trigger this
  // test by itself.
  TestName();
  return result;
}

void CIndexDefinitionDlg::ShowKind() {
  // Both unique kinds share one radio button and are told apart by the check box:
  // UniqueWhereNotNull is neither Plain nor EncodedVector, so m_unique is checked, and the box is
  // ticked further down.
  const bool vector = m_nType == CTargetIndex::EncodedVector;
  (m_nType == CTargetIndex::Plain ? m_index : vector ? m_encodedVector : m_unique)->setChecked(true);
  m_ascending->setEnabled(!vector);
  m_descending->setEnabled(!vector);
  m_encodedVector->setEnabled(m_bEncodedVectorAllowed != FALSE);
  m_whereNotNull->setChecked(m_nType == CTargetIndex::UniqueWhereNotNull);
  m_whereNotNull->setEnabled(m_nType == CTargetIndex::Unique || m_nType == CTargetIndex::UniqueWhereNotNull);
  // Only the member is emptied here; the field follows with the next data exchange.
  if (!vector) m_strDistinctValues.Empty();
  m_distinct->setEnabled(vector);
}

void CIndexDefinitionDlg::FillLists() {
  const QIcon icon(QPixmap::fromImage(KvResources::LoadBitmap(IDB_COLUMN)));
  for (int i = 0; i < m_columns.GetSize(); ++i) {
    const CTargetColumn& column = *m_columns[i];
    auto* row = new QTreeWidgetItem(m_available, {KvToQString(column.m_strName), KvToQString(GetTypeText(column))});
    row->setIcon(0, icon);
  }
  for (int i = 0; i < m_keys.GetSize(); ++i) ShowKeyRow(-1);
  // topLevelItem(0) is null in an empty list, hence the test for keys. The rows must have been
  // added before this line.
  if (m_keys.GetSize() > 0) m_keyList->topLevelItem(0)->setSelected(true);
  const QFontMetrics metrics = fontMetrics();
  // Extra pixels per list and column on top of the heading's width: a 60 pixel heading in the
  // first column gives a section of 135.
  const int margins[2][2] = {{75, 100}, {75, 25}};
  for (int list = 0; list < 2; ++list)
    for (int column = 0; column < 2; ++column) {
      QTreeWidget* tree = list == 0 ? m_available : m_keyList;
      tree->header()->resizeSection(column, metrics.horizontalAdvance(tree->headerItem()->text(column)) +
                                                margins[list][column]);
    }
  m_keyList->headerItem()->setTextAlignment(1, Qt::AlignCenter);
}

void CIndexDefinitionDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_NAME, m_strName);
  DDX_Text(pDX, IDC_DISTINCT, m_strDistinctValues);
}

// Reads the field and not m_strName, which is stale while the user types. The number of keys
// counts too, so the test has to be repeated when keys are added or removed.
void CIndexDefinitionDlg::TestName() {
  const CString name = KvToCString(m_name->text());
  const int doubleByte = IndexRules::DoubleByteCharacters(name, DulProfileInfo::JapaneseCalendar());
  GetDlgItem(IDOK)->setEnabled(IndexRules::NameAcceptable(name, doubleByte, m_keys.GetSize()));
  CString message;
  message.Format(TransferString(kIndexNameInvalid), (LPCTSTR)name);
  for (int i = 0; i < doubleByte; ++i) AfxMessageBox(message, MB_OK);
}

void CIndexDefinitionDlg::OnOK() {
  // OnOK can be reached without a click on the button, so a disabled OK has to be checked here as
  // well.
  if (!GetDlgItem(IDOK)->isEnabled() || !UpdateData(TRUE)) return;
  DulString name(m_strName);
  // Works on the DulString in place; the result replaces the typed name, so the caller gets the
  // identifier as QuoteIdentifier left it.
  DulSqlReference().QuoteIdentifier(name, '"', nullptr);
  m_strName = name;
  if (m_nType == CTargetIndex::EncodedVector) {
    // The ascending and descending choice is disabled for this kind, so an order that a key got
    // under another kind must not be handed back.
    for (int i = 0; i < m_keys.GetSize(); ++i) m_keys[i]->m_nSort = CIndexColumn::Unspecified;
    m_strDistinctValues = IndexRules::StoredDistinct(m_strDistinctValues);
  }
  EndDialog(IDOK);
}
