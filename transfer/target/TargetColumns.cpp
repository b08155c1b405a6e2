/*
 * Edits one column at a time through member fields that DoDataExchange shares with the controls.
 * Selecting a row applies the fields to the column being left, then loads the new column into
 * them; m_nCurrent is the row the fields belong to, or -1 for none. Rows pair working and source
 * columns by position alone. Bind has to run before the dialog is initialised, and OnSetActive
 * refills the list and takes the read-only state from the target list's m_nFlag.
 */
#include "TargetColumns.h"

#include "CListToolBar.h"
#include "ColumnDetailsDlg.h"
#include "TargetRules.h"
#include "TargetText.h"
#include "TransferTexts.h"

#include <CPropertySheet.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <mfc/KvHooks.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr UINT kNameHeading = 176, kSourceHeading = 178, kColumnImage = 16909;
constexpr int kMaxNameTyped = 30;
}  // namespace

TargetColumns::TargetColumns()
    : CPropertyPage(IDD), m_list(KvControl<QTreeWidget>(this, IDC_LIST)), m_name(KvControl<QLineEdit>(this, IDC_NAME)),
      m_types(KvControl<QComboBox>(this, IDC_TYPE)), m_source(KvControl<QPlainTextEdit>(this, IDC_SOURCE)),
      m_listBar(new CListToolBar), m_detailsBar(new CListToolBar) {
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_source->setReadOnly(true);
  auto* fields = new QGridLayout;
  fields->addWidget(KvControl<QLabel>(this, IDC_NAME_LABEL), 0, 0);
  fields->addWidget(m_name, 0, 1, 1, 3);
  fields->setColumnMinimumWidth(4, CListToolBar::kButtonWidth);  // the details button
  fields->addWidget(KvControl<QLabel>(this, IDC_TYPE_LABEL), 1, 0);
  fields->addWidget(m_types, 1, 1, 1, 3);
  fields->addWidget(KvControl<QLabel>(this, IDC_LENGTH_LABEL), 2, 0);
  fields->addWidget(KvControl<QLineEdit>(this, IDC_LENGTH), 2, 1);
  fields->addWidget(KvControl<QLabel>(this, IDC_SCALE_LABEL), 2, 2);
  fields->addWidget(KvControl<QLineEdit>(this, IDC_SCALE), 2, 3);
  fields->addWidget(KvControl<QCheckBox>(this, IDC_NULLABLE), 3, 0, 1, 2);
  fields->addWidget(KvControl<QCheckBox>(this, IDC_DEFAULT), 4, 0);
  auto* value = KvControl<QLineEdit>(this, IDC_DEFAULT_VALUE);
  value->setAccessibleName("Default value");
  fields->addWidget(value, 4, 1, 1, 3);
  fields->addWidget(KvControl<QLabel>(this, IDC_SOURCE_LABEL), 5, 0, 1, 4);
  fields->addWidget(m_source, 6, 0, 1, 4);
  auto* layout = new QGridLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_LIST_LABEL), 0, 0);
  layout->addWidget(m_list, 1, 0, 2, 1);
  layout->setRowMinimumHeight(0, 26);  // room for the list's bar
  layout->addLayout(fields, 1, 1);
  auto* note = KvControl<QLabel>(this, IDC_NOTE);
  note->setWordWrap(true);
  layout->addWidget(note, 2, 1);
  layout->addWidget(KvControl<QPushButton>(this, IDC_REDEFINE), 3, 1);
  m_name->setMaxLength(kMaxNameTyped);
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  // activated, clicked and textEdited come from the user's actions only, so loading a column with
  // UpdateData(FALSE) does not mark the page as modified.
  connect(m_types, &QComboBox::activated, this, [this] { OnTypeChosen(); });
  connect(GetDlgItem<QCheckBox>(IDC_DEFAULT), &QCheckBox::clicked, this, [this] { OnDefaultClicked(); });
  for (int id : {IDC_NAME, IDC_LENGTH, IDC_SCALE, IDC_DEFAULT_VALUE})
    connect(GetDlgItem<QLineEdit>(id), &QLineEdit::textEdited, this, [this] { SetModified(); });
  connect(GetDlgItem<QCheckBox>(IDC_NULLABLE), &QCheckBox::clicked, this, [this] { SetModified(); });
}

// Keeps pointers, so the definition and the working list must outlive the page. The values copied
// here are what OnCancel puts back; they have to be taken before the user can change anything.
void TargetColumns::Bind(CTransferDefinition* definition, CTargetColumnArray* working) {
  m_pDefinition = definition;
  m_pWorking = working;
  m_alterAtStart = definition->m_colsAlter;
  m_atStart[0] = definition->m_bRetainData;
  m_atStart[1] = definition->m_bRecreateChosen;
  m_atStart[2] = definition->m_bDropTarget;
  m_keptAtStart = definition->m_colsTarget.m_nFlag;
}

BOOL TargetColumns::OnInitDialog() {
  m_listBar->Create(m_list, IDB_LIST_TOOLBAR, ID_REMOVE, 3, 2);
  m_detailsBar->Create(m_name, IDB_DETAILS, ID_DETAILS, 1, 3);
  m_list->setHeaderLabels({TransferText(kNameHeading), TransferText(kSourceHeading)});
  // The types go in before the list is filled, because filling selects row 0 and showing that
  // column sets the combo's current index.
  for (int i = 0; i < TargetRules::kTypeCount; ++i) m_types->addItem(TargetRules::TypeText(i));
  FillColumnList();
  RenameReservedColumns(*m_pWorking);
  const BOOL result = CPropertyPage::OnInitDialog();
  LayOutType();
  return result;
}

// The name comes from the working column at this position and the expression from the source
// column at the same position, so moving a column changes the source it receives. Either text is
// empty when its array is shorter.
void TargetColumns::ShowRow(int row) {
  QTreeWidgetItem* item = m_list->topLevelItem(row);
  const CTargetColumnArray& source = m_pDefinition->m_colsSource;
  item->setText(0, row < m_pWorking->GetSize() ? KvToQString(m_pWorking->GetAt(row)->m_strName) : QString());
  item->setText(1, row < source.GetSize() ? KvToQString(source[row]->m_strSourceExpr) : QString());
  item->setIcon(0, QPixmap::fromImage(KvResources::LoadBitmap(kColumnImage)));
}

// Rebuilds all the rows. m_filling silences OnSelectionChanged meanwhile, and m_nCurrent becomes
// -1 so that the fields of the old row are not applied to a column of the new list.
void TargetColumns::FillColumnList() {
  m_filling = true;
  m_list->clear();
  m_nCurrent = -1;
  const CTargetColumnArray& source = m_pDefinition->m_colsSource;
  // Unless the flag is set, the working list is filled up to the source's length with nameless
  // copies of source columns: with 2 working and 5 source columns, copies of source columns 2, 3
  // and 4 are added.
  if (m_pDefinition->m_colsTarget.m_nFlag == 0)
    for (int i = m_pWorking->GetSize(); i < source.GetSize(); ++i) {
      auto* extra = new CTargetColumn(*source[i]);
      extra->m_strName.Empty();
      m_pWorking->Add(extra);
    }
  for (int row = 0; row < m_pWorking->GetSize(); ++row) {
    new QTreeWidgetItem(m_list);
    ShowRow(row);
  }
  const QFontMetrics metrics = fontMetrics();
  for (int column = 0; column < 2; ++column) {
    int width = metrics.horizontalAdvance(m_list->headerItem()->text(column)) + 25;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
      width = std::max(width, metrics.horizontalAdvance(m_list->topLevelItem(row)->text(column)) + 25);
    m_list->header()->resizeSection(column, width);
  }
  m_filling = false;
  // The selection comes after m_filling is cleared, since OnSelectionChanged must run to load the
  // first column.
  if (m_list->topLevelItemCount() > 0) SelectRow(0);
  UpdateButtons();
}

void TargetColumns::SelectRow(int row) {
  QTreeWidgetItem* item = m_list->topLevelItem(row);
  m_list->setCurrentItem(item);
  item->setSelected(true);
  m_list->scrollToItem(item);
}

// The column being left is applied while m_nCurrent still points at it, because ApplyColumn and
// Restore use that index to redraw the row and the fields. A repeated signal for the same row is
// ignored, so fields being typed in are not reloaded.
void TargetColumns::OnSelectionChanged() {
  if (m_filling) return;
  const QList<QTreeWidgetItem*> chosen = m_list->selectedItems();
  const int row = chosen.isEmpty() ? -1 : m_list->indexOfTopLevelItem(chosen.first());
  if (row == m_nCurrent) return;
  if (m_nCurrent >= 0) {
    UpdateData(TRUE);
    ApplyColumn(m_nCurrent);  // a refusal does not keep the selection
  }
  m_nCurrent = row;
  if (row >= 0) ShowColumn(row);
  UpdateButtons();
}

// Loads column i into the fields without changing the column. A row beyond the working list shows
// the source column's type and sizes with an empty name.
void TargetColumns::ShowColumn(int i) {
  const CTargetColumnArray& source = m_pDefinition->m_colsSource;
  const CTargetColumn* column = i < m_pWorking->GetSize() ? m_pWorking->GetAt(i)
                                : i < source.GetSize()    ? source[i]
                                                          : nullptr;
  if (!column) return;
  m_strName = i < m_pWorking->GetSize() ? column->m_strName : CString();
  m_nType = column->m_nSqlType;
  m_strDefault = column->m_strDefault;
  m_bNullable = column->IsNullable();
  m_nLength = column->m_nPrecision;
  // One field serves two meanings: the CCSID for character types, the scale for the others.
  // ApplyColumn makes the same choice when it writes back.
  m_nScale = TargetRules::IsCharacterType(m_nType) ? column->m_nCcsid : column->m_nScale;
  const QString text = i < source.GetSize()
                           ? KvToQString(GetColumnDefinition(*source[i]) + "\r\n" + source[i]->m_strSourceExpr)
                           : QString();
  m_source->setPlainText(text);
  m_bDefault = !m_strDefault.IsEmpty();
  // This derives the type index from m_nType and may replace length and scale, so it comes before
  // the exchange below. That exchange is still needed, as LayOutType returns before its own when
  // the page is read-only.
  LayOutType();
  UpdateData(FALSE);
  GetDlgItem(IDC_DEFAULT_VALUE)->setEnabled(m_bDefault && !m_readOnly);
}

// Fits the two number fields to m_nType. The layout can also replace the type code itself, so the
// combo index is worked out from the returned type.
void TargetColumns::LayOutType() {
  const TargetRules::TypeLayout layout = TargetRules::LayoutOf(m_nType);
  m_nType = layout.type;
  m_nTypeIndex = TargetRules::TypeIndex(m_nType);
  m_types->setCurrentIndex(m_nTypeIndex);
  if (m_readOnly) return;
  const struct {
    int label, edit;
    UINT text;
    int value;
    int* field;
  } fields[2] = {{IDC_LENGTH_LABEL, IDC_LENGTH, layout.firstLabel, layout.firstValue, &m_nLength},
                 {IDC_SCALE_LABEL, IDC_SCALE, layout.secondLabel, layout.secondValue, &m_nScale}};
  for (const auto& field : fields) {
    // A value of 0 or more overrides what the field held, and a negative one leaves it alone. A
    // text id of 0 hides and disables both the label and its edit.
    if (field.value >= 0) *field.field = field.value;
    if (field.text != 0) SetDlgItemText(field.label, TransferText(field.text));
    for (int id : {field.label, field.edit}) {
      GetDlgItem(id)->setVisible(field.text != 0);
      GetDlgItem(id)->setEnabled(field.text != 0);
    }
  }
  UpdateData(FALSE);
}

// Only the combo index is exchanged, not m_nType; after the user picks a type, OnTypeChosen has to
// derive the code from the index.
void TargetColumns::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_NAME, m_strName);
  DDX_CBIndex(pDX, IDC_TYPE, m_nTypeIndex);
  DDX_Text(pDX, IDC_LENGTH, m_nLength);
  DDX_Text(pDX, IDC_SCALE, m_nScale);
  DDX_Check(pDX, IDC_NULLABLE, m_bNullable);
  DDX_Check(pDX, IDC_DEFAULT, m_bDefault);
  DDX_Text(pDX, IDC_DEFAULT_VALUE, m_strDefault);
}

// The controls are read first so that the other edits survive the later UpdateData(FALSE).
// OnDefaultClicked then replaces the default value, so a text typed for the former type is
// dropped.
void TargetColumns::OnTypeChosen() {
  UpdateData(TRUE);
  m_nType = TargetRules::TypeCode(m_nTypeIndex);
  LayOutType();
  OnDefaultClicked();
  SetModified();
}

// The working column only: the stored and source columns stay as they are.
void TargetColumns::OnDefaultClicked() {
  UpdateData(TRUE);
  m_strDefault = m_bDefault ? TargetRules::DefaultFor(m_nType) : CString();
  GetDlgItem(IDC_DEFAULT_VALUE)->setEnabled(m_bDefault != FALSE);
  UpdateData(FALSE);
  SetModified();
}

void TargetColumns::UpdateButtons() {
  const int rows = m_list->topLevelItemCount();
  const bool chosen = m_nCurrent >= 0 && m_nCurrent < rows;
  m_listBar->EnableButton(ID_UP, chosen && m_nCurrent >= 1);
  m_listBar->EnableButton(ID_DOWN, chosen && m_nCurrent < rows - 1);
  // Removal is offered only while there are more rows than source columns: with 5 source columns a
  // sixth row can go, but not a fifth.
  m_listBar->EnableButton(ID_REMOVE, chosen && rows > m_pDefinition->m_colsSource.GetSize());
}

BOOL TargetColumns::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case ID_REMOVE: Remove(); return TRUE;
    case ID_UP: Move(-1); return TRUE;
    case ID_DOWN: Move(1); return TRUE;
    case ID_DETAILS: Details(); return TRUE;
    case IDC_REDEFINE: Redefine(); return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
  }
}

// Swaps two neighbours by building a reordered copy: from 2 with step -1 gives the order 0, 2, 1,
// 3. The pending edits are applied first so that they travel with their column.
void TargetColumns::Move(int step) {
  const int from = m_nCurrent, to = from + step;
  if (from < 0 || to < 0 || to >= m_pWorking->GetSize()) return;
  UpdateData(TRUE);
  ApplyColumn(from);
  CTargetColumnArray reordered;
  for (int i = 0; i < m_pWorking->GetSize(); ++i)
    reordered.Add(*m_pWorking->GetAt(i == from ? to : i == to ? from : i));
  *m_pWorking = reordered;
  ShowRow(from);
  ShowRow(to);
  // With no current row the selection change only loads the moved column; otherwise it would write
  // the fields into the column that has taken the old place.
  m_nCurrent = -1;
  SelectRow(to);
  m_list->setFocus();
  SetModified();
}

// The fields are discarded with the column, not applied. The list item goes while m_filling is
// set, or the selection change would apply them to the column that moved up into this row.
void TargetColumns::Remove() {
  const int row = m_nCurrent;
  if (row < 0 || row >= m_pWorking->GetSize()) return;
  m_pWorking->RemoveAt(row);
  m_filling = true;
  delete m_list->takeTopLevelItem(row);
  m_filling = false;
  m_nCurrent = -1;
  // The same position stays selected, or the last row when the end was removed: after row 3 of 4
  // goes, row 2 is chosen.
  if (m_list->topLevelItemCount() > 0) SelectRow(std::min(row, m_list->topLevelItemCount() - 1));
  UpdateButtons();
  SetModified();
}

void TargetColumns::Details() {
  if (m_nCurrent < 0 || m_nCurrent >= m_pWorking->GetSize()) return;
  ColumnDetailsDlg dialog(this);
  dialog.m_pColumn = m_pWorking->GetAt(m_nCurrent);
  dialog.m_pDefinition = m_pDefinition;
  if (dialog.DoModal() != IDOK) return;
  // The dialog works on the working column itself, so the page's name field must be brought up to
  // date or the next ApplyColumn would write the old name back.
  m_strName = dialog.m_pColumn->m_strName;
  ShowRow(m_nCurrent);
  UpdateData(FALSE);
  SetModified();
}

// Clearing the flag is what makes the page editable, through the OnSetActive call at the end.
// Keeping the data is asked about only when source and target have equally many columns; otherwise
// the && skips the question.
void TargetColumns::Redefine() {
  m_pDefinition->m_colsTarget.m_nFlag = 0;
  if (m_pDefinition->m_colsSource.GetSize() == m_pDefinition->m_colsTarget.GetSize() &&
      AfxMessageBox(61452, MB_YESNO | MB_ICONQUESTION) == IDYES)
    m_pDefinition->m_bRetainData = TRUE;
  OnSetActive();
}

// The list is filled afresh at each activation because other code shares the working columns and
// may have changed them.
BOOL TargetColumns::OnSetActive() {
  FillColumnList();
  SetReadOnly(m_pDefinition->m_colsTarget.m_nFlag != 0);
  // SetReadOnly has just shown both number fields, so the layout runs again to hide those the
  // current type does not use.
  if (!m_readOnly) LayOutType();
  if (Sheet() && Sheet()->IsWizard()) Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return CPropertyPage::OnSetActive();
}

void TargetColumns::SetReadOnly(bool readOnly) {
  m_readOnly = readOnly;
  for (int id : {IDC_NOTE, IDC_REDEFINE}) {
    GetDlgItem(id)->setVisible(readOnly);
    GetDlgItem(id)->setEnabled(readOnly);
  }
  for (int id : {IDC_NAME_LABEL, IDC_NAME, IDC_SOURCE_LABEL, IDC_SOURCE, IDC_TYPE_LABEL, IDC_TYPE, IDC_LENGTH_LABEL,
                 IDC_LENGTH, IDC_SCALE_LABEL, IDC_SCALE, IDC_NULLABLE, IDC_DEFAULT, IDC_DEFAULT_VALUE})
    GetDlgItem(id)->setVisible(!readOnly);
  m_listBar->setVisible(!readOnly);
  m_detailsBar->setVisible(!readOnly);
}

// Next does the work of Apply; in MFC a result of 0 lets the wizard go on to the following page.
LRESULT TargetColumns::OnWizardNext() {
  OnApply();
  return 0;
}
