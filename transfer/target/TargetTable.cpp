/*
 * Lets the user name the target collection and table and choose how rows are written, and prepares
 * the working columns that go with them. Bind copies the definition into the page's members, which
 * the data exchange keeps in step with the controls. ValidateTarget checks the names, then the
 * collection, then reads the table if the names are new, asks whether to keep it and seeds the
 * working columns. OnApply repeats that validation before ApplyNames writes names, columns and
 * flags back. Bind must run before these steps, as they use the pointers it stores.
 */
#include "TargetTable.h"

#include "PreferenceProfile.h"
#include "TargetRules.h"
#include "TargetText.h"
#include "TransferSettings.h"

#include <CPropertySheet.h>
#include <KvQtString.h>
#include <mfc/KvHooks.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// A drop-down whose list is filled as it opens.
class DropDownCombo : public QComboBox {
public:
  using QComboBox::QComboBox;
  std::function<void()> onDropDown;
  void showPopup() override {
    // The fill has to come before the base call, so that the popup opens on the new items.
    if (onDropDown) onDropDown();
    QComboBox::showPopup();
  }
};

DropDownCombo* Combo(QWidget* parent, int id) {
  auto* combo = KvControl<DropDownCombo>(parent, id);
  combo->setEditable(true);
  // Without this, pressing Enter would add the typed name to the list as if the server had given
  // it.
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

}  // namespace

TargetTable::TargetTable()
    : CPropertyPage(IDD), m_collections(Combo(this, IDC_COLLECTION)), m_tables(Combo(this, IDC_TABLE)) {
  auto* names = new QGridLayout;
  names->addWidget(KvControl<QLabel>(this, IDC_SERVER_LABEL), 0, 0);
  names->addWidget(KvControl<QLabel>(this, IDC_SERVER), 0, 1);
  names->addWidget(KvControl<QLabel>(this, IDC_COLLECTION_LABEL), 1, 0);
  names->addWidget(m_collections, 1, 1);
  names->addWidget(KvControl<QLabel>(this, IDC_TABLE_LABEL), 2, 0);
  names->addWidget(m_tables, 2, 1);
  names->setColumnStretch(1, 1);
  auto* method = KvControl<QGroupBox>(this, IDC_METHOD);
  auto* methods = new QVBoxLayout(method);
  methods->addWidget(KvControl<QRadioButton>(method, IDC_APPEND));
  methods->addWidget(KvControl<QRadioButton>(method, IDC_DELETE_BEFORE));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(names);
  layout->addWidget(method);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_TIMESTAMP));
  layout->addWidget(KvControl<QCheckBox>(this, IDC_DELETE_AFTER));
  layout->addStretch();
  static_cast<DropDownCombo*>(m_collections)->onDropDown = [this] { FillCollections(); };
  static_cast<DropDownCombo*>(m_tables)->onDropDown = [this] { FillTables(); };
  connect(m_tables, &QComboBox::activated, this, [this] { OnTableChosen(); });
  connect(m_collections, &QComboBox::activated, this, [this] { SetModified(); });
  for (QComboBox* combo : {m_collections, m_tables})
    connect(combo, &QComboBox::editTextChanged, this, [this] { SetModified(); });
  for (int id : {IDC_APPEND, IDC_DELETE_BEFORE, IDC_TIMESTAMP, IDC_DELETE_AFTER})
    connect(GetDlgItem<QAbstractButton>(id), &QAbstractButton::clicked, this, [this] { SetModified(); });
}

void TargetTable::Bind(DulDataSource* target, CTransferDefinition* definition, CTargetColumnArray* working) {
  m_pTarget = target;
  m_pDefinition = definition;
  m_pWorking = working;
  m_strServer = definition->m_strTgtServer;
  m_strCollection = definition->m_strTgtOwner;
  m_strTable = definition->m_strTgtTable;
  m_bDeleteAfter = !definition->m_strPersistence.IsEmpty();
  m_bTimestamp = (definition->m_nDefFlags & CTransferDefinition::StampTargetRows) != 0;
  // A nonzero run mode selects radio button 1, delete before; 0 selects append.
  m_nOverwrite = definition->m_stmtMain.m_nRunMode != 0 ? 1 : 0;
  m_bTableExists = (definition->m_nDefFlags & CTransferDefinition::TargetFound) != 0;
  m_bKeepTable = m_bTableExists;
  // A table found earlier counts as already read, so ValidateTarget does not query it again while
  // the names stay the same and working columns exist.
  if (m_bTableExists) {
    m_strLastCollection = m_strCollection;
    m_strLastTable = m_strTable;
    m_bStampColumn = m_bTimestamp;
  }
  m_nNameType = ReadIntSetting(TransferSettings::kPreferences, TransferSettings::kColumnNameType, 0);
}

BOOL TargetTable::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  // This follows the base call, whose exchange sets the box from m_bTimestamp, so the option's own
  // rules have the last word.
  UpdateTimestampOption();
  return result;
}

void TargetTable::DoDataExchange(CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) SetDlgItemText(IDC_SERVER, KvToQString(m_strServer));
  DDX_CBString(pDX, IDC_COLLECTION, m_strCollection);
  DDX_CBString(pDX, IDC_TABLE, m_strTable);
  DDX_Radio(pDX, IDC_APPEND, m_nOverwrite);
  DDX_Check(pDX, IDC_TIMESTAMP, m_bTimestamp);
  DDX_Check(pDX, IDC_DELETE_AFTER, m_bDeleteAfter);
}

BOOL TargetTable::OnSetActive() {
  if (Sheet() && Sheet()->IsWizard()) Sheet()->SetWizardButtons(PSWIZB_NEXT);
  return CPropertyPage::OnSetActive();
}

BOOL TargetTable::OnKillActive() {
  return UpdateData(TRUE) && ValidateTarget();
}

LRESULT TargetTable::OnWizardNext() { return OnApply() ? 0 : -1; }

void TargetTable::OnTableChosen() {
  m_strTable = KvToCString(m_tables->currentText());
  m_tables->setEditText(KvToQString(m_strTable));
  UpdateData(TRUE);
  ValidateTarget();
}

BOOL TargetTable::ValidateTarget() {
  if (!CheckNames()) return FALSE;
  m_bKeepTable = m_pDefinition->m_colsTarget.m_nFlag != 0;
  bool changed = false;
  if (!CheckCollection(changed)) return FALSE;
  // Collection and table are the same as last time, compared without case, and columns are there:
  // no new read and no question.
  if (!changed && m_strTable.CompareNoCase(m_strLastTable) == 0 && m_pWorking->GetSize() > 0) return TRUE;
  if (!ReadTargetTable()) return FALSE;
  m_pDefinition->m_colsTarget.m_nFlag = m_bKeepTable ? 1 : 0;
  UpdateTimestampOption();
  UpdateData(FALSE);
  return TRUE;
}

BOOL TargetTable::CheckNames() {
  m_strCollection.TrimLeft();
  m_strCollection.TrimRight();
  m_strTable.TrimLeft();
  m_strTable.TrimRight();
  if (m_strCollection.IsEmpty() || m_strTable.IsEmpty()) {
    AfxMessageBox(16907, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The limits hold for the names as statements carry them, quotes and all.
  const CString collection = SqlName(m_strCollection), table = SqlName(m_strTable);
  for (const CString* name : {&m_strCollection, &m_strTable}) {
    const UINT message = TargetRules::IdentifierMessage(SqlName(*name));
    if (message == 0) continue;
    CString text;
    text.Format(message, (LPCTSTR)*name);
    AfxMessageBox(text, MB_OK);
    return FALSE;
  }
  // Both the typed and the statement form are looked up, so a source table held under either
  // spelling is found and refused as the target.
  if (m_pDefinition->FindSourceTable(m_strTable, m_strCollection, m_strServer) ||
      m_pDefinition->FindSourceTable(table, collection, m_strServer)) {
    AfxMessageBox(16914, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The statement forms replace the typed names only after every check has passed.
  m_strCollection = collection;
  m_strTable = table;
  return TRUE;
}

BOOL TargetTable::AskAboutTable(CTargetColumnArray& read) {
  if (!m_bTableExists) {
    m_bKeepTable = FALSE;
    return TRUE;
  }
  // The second button, No, is the default and keeps the table, so a quick Enter drops nothing.
  // Cancel empties the columns read and fails the validation.
  switch (AfxMessageBox(304, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2)) {
    case IDYES:
      m_bKeepTable = FALSE;
      m_pDefinition->m_bDropTarget = TRUE;
      break;
    case IDNO: m_bKeepTable = TRUE; break;
    default: read.RemoveAll(); return FALSE;
  }
  if (m_bKeepTable) m_pDefinition->m_nDefFlags &= ~CTransferDefinition::RecreateTarget;
  else m_pDefinition->m_nDefFlags |= CTransferDefinition::RecreateTarget;
  return TRUE;
}

void TargetTable::SeedColumns(CTargetColumnArray& read) {
  if (m_bKeepTable) {
    *m_pWorking = read;
  } else if (m_pDefinition->m_colsTarget.GetSize() == 0) {
    // No target columns yet means no choice to lose, so the source columns are taken without a
    // question.
    CopySourceColumns(!m_pDefinition->Attribute("JDBC_DATASOURCE").IsEmpty());
  } else if (m_bTableExists && AfxMessageBox(306, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    *m_pWorking = read;
  } else if (AfxMessageBox(305, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    CopySourceColumns(false);
  } else {
    // The offers were declined: the working columns stay as they are and the page is not marked as
    // changed.
    return;
  }
  SetModified();
}

void TargetTable::CopySourceColumns(bool adjust) {
  CTargetColumnArray columns = m_pDefinition->m_colsSource;
  for (int i = 0; adjust && i < columns.GetSize(); ++i) {
    CTargetColumn& column = *columns[i];
    if (column.m_nSqlType == kTypeDecimal || column.m_nSqlType == kTypeNumeric) {
      // The scale is limited first because the precision must not fall below it: 38,10 becomes
      // 31,10 and 5,8 becomes 8,8.
      column.m_nScale = std::min<short>(std::max<short>(column.m_nScale, 0), 31);
      column.m_nPrecision = std::max(std::min<short>(column.m_nPrecision, 31), column.m_nScale);
    }
    if (column.m_bNationalFixed) column.m_nSqlType = kTypeGraphic, column.m_nCcsid = 13488;
    if (column.m_bNationalVarying) column.m_nSqlType = kTypeVarGraphic, column.m_nCcsid = 13488;
    // The last test wins: an unsupported column ends as CHAR with precision 1000 even if a
    // national flag set a type above.
    if (column.m_bUnsupportedType) column.m_nSqlType = kTypeChar, column.m_nPrecision = 1000;
  }
  if (m_nNameType != 0) columns.SetLabelsFrom(m_pDefinition->m_colsSource, m_nNameType);
  *m_pWorking = columns;
}

void TargetTable::UpdateTimestampOption() {
  QWidget* box = GetDlgItem(IDC_TIMESTAMP);
  // A kept table decides the option itself, through m_bStampColumn, so the user cannot change it.
  if (m_bKeepTable) {
    m_bTimestamp = m_bStampColumn;
    box->setEnabled(false);
  } else if (m_pDefinition->m_nDefFlags & CTransferDefinition::SourceValid) {
    box->setEnabled(true);
  } else {
    m_bTimestamp = FALSE;
    box->setEnabled(false);
  }
  // Setting the box by code raises toggled but not clicked, so this does not mark the page as
  // changed.
  static_cast<QCheckBox*>(box)->setChecked(m_bTimestamp != FALSE);
}

BOOL TargetTable::OnApply() {
  if (!UpdateData(TRUE) || !ValidateTarget()) {
    // The sheet may be showing another page when Apply runs, so the page with the refused entry is
    // brought forward.
    if (Sheet()) Sheet()->SetActivePage(this);
    return FALSE;
  }
  ApplyNames();
  return CPropertyPage::OnApply();
}

void TargetTable::ApplyNames() {
  CTransferDefinition& d = *m_pDefinition;
  using Def = CTransferDefinition;
  const bool tracking = !(d.m_nDefFlags & Def::Loading);
  const bool stamped = (d.m_nDefFlags & Def::StampTargetRows) != 0;
  // The names are compared while the definition still holds the old ones; take overwrites them
  // below.
  if ((m_strCollection.CompareNoCase(d.m_strTgtOwner) != 0 || m_strTable.CompareNoCase(d.m_strTgtTable) != 0 ||
       (m_bTimestamp != 0) != stamped) && !m_bKeepTable)
    d.m_nDefFlags |= Def::RecreateTarget;
  if (!m_pWorking->IsEqual(d.m_colsTarget)) d.SetTargetColumns(*m_pWorking);
  d.m_nDefFlags = m_bTableExists ? (d.m_nDefFlags | Def::TargetFound) : (d.m_nDefFlags & ~Def::TargetFound);
  d.m_colsTarget.m_nFlag = m_bKeepTable ? 1 : 0;
  auto take = [&](const CString& value, CString& stored) {
    // Flags are raised only outside loading, but the value is stored either way: a change of case
    // alone replaces the text without a mark.
    if (tracking && value.CompareNoCase(stored) != 0) d.m_nDefFlags |= Def::RecreateTarget | Def::ControlChanged;
    stored = value;
  };
  take(m_strCollection, d.m_strTgtOwner);
  take(m_strTable, d.m_strTgtTable);
  if (tracking && (m_bTimestamp != 0) != stamped) d.m_nDefFlags |= Def::RecreateTarget | Def::ControlChanged;
  d.m_nDefFlags = m_bTimestamp ? (d.m_nDefFlags | Def::StampTargetRows) : (d.m_nDefFlags & ~Def::StampTargetRows);
  // Bind reads a non-empty text as the checked box, so the empty text here is what clears it.
  const CString persistence = m_bDeleteAfter ? "*JOB" : "";
  if (tracking && persistence.CompareNoCase(d.m_strPersistence) != 0) d.m_nDefFlags |= Def::ControlChanged;
  d.m_strPersistence = persistence;
  if (tracking && d.m_stmtMain.m_nRunMode != m_nOverwrite)
    d.m_nDefFlags |= Def::StatementsChanged | Def::ControlChanged;
  d.m_stmtMain.m_nRunMode = m_nOverwrite;
}
