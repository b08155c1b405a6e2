/*
 * Edits the stored number formats of one database in memory and writes them back on OK.
 * LoadFormats has to run before the dialog is shown, because OnInitDialog relies on m_strDatabase
 * and m_rows and loads neither. Selecting members copies their rows into the controls through
 * ShowSelection. An edit only sets m_bDirty; WriteControls carries it into m_rows when the
 * selection changes, on Defaults or on OK. m_rowOf maps a member name to its index in m_rows, so
 * the two must grow together and rows must not be erased or reordered.
 */
#include "CAdmOlapFormatsDlg.h"

#include "AdmOlapFormatValues.h"
#include "AdmOlapNotify.h"
#include "AdmOlapText.h"
#include "AdmOlapTexts.h"
#include "KvlEssConnection.h"

#include <KvQtString.h>
#include <KvlCatalogText.h>
#include <KvlPivoraDatabase.h>
#include <KvlSqlNames.h>

#include <mfc/KvHooks.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Member name under which DBFormat keeps the default format. The list shows the text of
// DefaultEntry() instead, and MemberOf translates it back.
constexpr char kDefaultFormatting[] = "Default_Formatting";
// Stored as the measures dimension of a relational database whose list item names none.
constexpr char kRelationalDimension[] = "Measures";
// Indexes into m_bMixed. The first three must keep the order of the boxes array in ShowSelection,
// which uses one index for both.
enum { kMixedCurrency, kMixedThousands, kMixedPercent, kMixedDecimals, kMixedDivisor };

// A click on a mixed box leaves it off; otherwise it toggles.
class FormatCheckBox : public QCheckBox {
public:
  using QCheckBox::QCheckBox;

protected:
  void nextCheckState() override {
    // Qt's own cycle would take a partly checked tristate box to checked, so the next state is
    // worked out here. Leaving tristate keeps later clicks to on and off until ShowSelection finds
    // the members differing again.
    const Qt::CheckState next = checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
    setTristate(false);
    setCheckState(next);
  }
};

// The host's number with the user's decimal separator.
QString ForUser(const CString& number) {
  // Only the decimal point is exchanged, so with a comma locale "0.5" shows as "0,5"; no group
  // separators are added.
  QString text = KvToQString(AdmTrimmed(number));
  return text.replace('.', QLocale().decimalPoint());
}

}  // namespace

// A null connection is what marks the database as relational; OnInitDialog and Store branch on
// that flag. The item and the connection are kept as plain pointers and have to outlive the
// dialog.
CAdmOlapFormatsDlg::CAdmOlapFormatsDlg(KvlPivoraDatabaseListItem* item, KvlEssConnection* connection, QWidget* parent)
    : PelDialog(IDD, parent), m_pItem(item), m_pConnection(connection), m_bRelational(connection == nullptr) {
  auto* layout = new QVBoxLayout(this);
  m_pDimensions = KvControl<QComboBox>(this, IDC_DIMENSION);
  layout->addWidget(Labeled(IDC_DIMENSION_LABEL, m_pDimensions));
  m_pMembers = KvControl<QListWidget>(this, IDC_MEMBERS);
  m_pMembers->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(KvControl<QLabel>(this, IDC_MEMBERS_LABEL));
  layout->addWidget(m_pMembers);
  auto* grid = new QGridLayout;
  m_pCurrency = KvControl<FormatCheckBox>(this, IDC_CURRENCY);
  m_pThousands = KvControl<FormatCheckBox>(this, IDC_THOUSANDS);
  m_pPercent = KvControl<FormatCheckBox>(this, IDC_PERCENT);
  m_pDecimals = KvControl<QLineEdit>(this, IDC_DECIMALS);
  m_pDivisor = KvControl<QLineEdit>(this, IDC_DIVISOR);
  m_pDecimals->setMaxLength(4);
  m_pDivisor->setMaxLength(17);
  grid->addWidget(m_pCurrency, 0, 0);
  grid->addWidget(m_pThousands, 1, 0);
  grid->addWidget(m_pPercent, 2, 0);
  grid->addWidget(KvControl<QLabel>(this, IDC_DECIMALS_LABEL), 0, 1);
  grid->addWidget(m_pDecimals, 0, 2);
  grid->addWidget(KvControl<QLabel>(this, IDC_DIVISOR_LABEL), 1, 1);
  grid->addWidget(m_pDivisor, 1, 2);
  grid->addWidget(KvControl<QLabel>(this, IDC_PREVIEW), 2, 1, 1, 2);
  grid->addWidget(KvControl<QPushButton>(this, IDC_DEFAULTS), 3, 2);
  layout->addLayout(grid);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  QObject::connect(m_pMembers, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  // clicked comes from the user, not from setCheckState, so ShowSelection and OnDefaults can set
  // the boxes without running OnCheckClicked.
  for (QCheckBox* box : {m_pCurrency, m_pThousands, m_pPercent})
    QObject::connect(box, &QCheckBox::clicked, this, [this, box] { OnCheckClicked(box); });
  // textEdited, unlike textChanged, is not sent for setText, so filling the field from a row does
  // not count as an edit. Typing ends the mixed state: the text now applies to every selected
  // member.
  QObject::connect(m_pDecimals, &QLineEdit::textEdited, this, [this] {
    m_bMixed[kMixedDecimals] = false;
    OnEdited();
  });
  QObject::connect(m_pDivisor, &QLineEdit::textEdited, this, [this] {
    m_bMixed[kMixedDivisor] = false;
    OnEdited();
  });
  QObject::connect(GetDlgItem<QPushButton>(IDC_DEFAULTS), &QPushButton::clicked, this, [this] { OnDefaults(); });
}

QWidget* CAdmOlapFormatsDlg::Labeled(int labelId, QWidget* control) {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(KvControl<QLabel>(this, labelId));
  layout->addWidget(control, 1);
  return row;
}

QString CAdmOlapFormatsDlg::DefaultEntry() const { return KvToQString(AdmOlapText(kAdmDefaultFormat)); }

CString CAdmOlapFormatsDlg::MemberOf(const QString& listed) const {
  return listed == DefaultEntry() ? CString(kDefaultFormatting) : KvToCString(listed);
}

// Returns false only after the read error was reported. Finding no rows is a success here;
// OnInitDialog decides what that means for a relational database.
bool CAdmOlapFormatsDlg::LoadFormats() {
  m_strDatabase = AdmTrimmed(m_pItem->GetField(KvlPivoraDatabaseList::kName));
  KvlDatasource datasource;
  m_pItem->GetDatasource(datasource);
  std::vector<AdmSqlRow> rows;
  AdmOlapTransaction read(datasource);
  read.BypassSecurity(true);
  if (!read.ReadRows("SELECT * FROM DBFormat WHERE DatabaseName=" + KvlSqlLiteralOrNull(m_strDatabase), 256, rows)) {
    read.Fail();
    return false;
  }
  for (AdmSqlRow& row : rows) {
    // Pads a short row so that every column index up to kDivisor is valid. The columns added count
    // as null, and WriteControls treats a null column as changed when it sets it.
    row.values.resize(kColumns);
    row.nulls.resize(kColumns, true);
    // The index is taken before the push_back, so it is that of the row about to be added. If two
    // rows trim to the same name, the map points to the later one.
    m_rowOf[AdmTrimmed(row.values[kMember])] = m_rows.size();
    m_rows.push_back({row, false});
  }
  return true;
}

BOOL CAdmOlapFormatsDlg::OnInitDialog() {
  const BOOL result = PelDialog::OnInitDialog();
  setWindowTitle(windowTitle() + ' ' + KvToQString(m_strDatabase));
  m_strDimension = AdmTrimmed(m_pItem->GetField(KvlPivoraDatabaseList::kMeasures));
  EnableFormatControls(false);
  if (m_bRelational) {
    SetDlgItemText(IDC_MEMBERS_LABEL, KvToQString(AdmOlapText(kAdmRelationalMembers)));
    // Without a connection there is no outline to list members from, so the stored rows are the
    // only source, and with none of them the dialog ends at once.
    if (m_rows.empty()) {
      AfxMessageBox(AdmOlapText(kAdmNoRelationalFormats), MB_OK | MB_ICONEXCLAMATION);
      EndDialog(IDCANCEL);
      return result;
    }
    for (QWidget* hidden : {GetDlgItem(IDC_DIMENSION_LABEL), static_cast<QWidget*>(m_pDimensions)}) {
      hidden->hide();
      hidden->setEnabled(false);
    }
    // The default entry is offered first whether or not it has a row; the loop then passes over
    // its stored row so that it is not listed twice.
    m_pMembers->addItem(DefaultEntry());
    for (const Row& row : m_rows)
      if (AdmTrimmed(row.values.values[kMember]) != kDefaultFormatting)
        m_pMembers->addItem(KvToQString(AdmTrimmed(row.values.values[kMember])));
    return result;
  }
  CStringArray dimensions;
  if (!m_pConnection->ListDimensions(dimensions) || dimensions.GetSize() == 0) {
    EndDialog(IDCANCEL);
    return result;
  }
  {
    const QSignalBlocker blocker(m_pDimensions);
    for (int i = 0; i < dimensions.GetSize(); ++i) m_pDimensions->addItem(KvToQString(dimensions[i]));
    // findText gives -1 when the stored dimension is empty or no longer exists, and max turns that
    // into the first entry. MatchFixedString ignores case.
    m_pDimensions->setCurrentIndex(std::max(0, m_pDimensions->findText(KvToQString(m_strDimension), Qt::MatchFixedString)));
  }
  // Connected only after the combo box is filled, then called once by hand, so the first member
  // list is loaded exactly once. m_nCombo is still -1 at that point, which suppresses the question
  // about changing the dimension.
  QObject::connect(m_pDimensions, &QComboBox::currentIndexChanged, this, [this](int index) { OnDimensionChanged(index); });
  OnDimensionChanged(m_pDimensions->currentIndex());
  return result;
}

void CAdmOlapFormatsDlg::OnDimensionChanged(int index) {
  if (m_nCombo >= 0 && index != m_nCombo &&
      AfxMessageBox(AdmOlapText(kAdmChangeDimension), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    // Putting the old index back would emit currentIndexChanged and re-enter this method. With
    // index equal to m_nCombo that call would pass the question and reload the list, losing the
    // selection and the edits the user chose to keep.
    const QSignalBlocker blocker(m_pDimensions);
    m_pDimensions->setCurrentIndex(m_nCombo);
    return;
  }
  m_nCombo = index;
  m_strDimension = KvToCString(m_pDimensions->itemText(index));
  ListMembers();
}

// Drops the selection and any edit still in the controls, but leaves m_rows alone, so formats
// already written there show again when the user returns to their dimension. After loading, list
// row 0 is the default entry and row i + 1 holds alias i; if the members cannot be listed, only
// the default entry remains.
void CAdmOlapFormatsDlg::ListMembers() {
  // clear() also clears the selection. Unblocked, that would run OnSelectionChanged, which could
  // write dirty controls through list indexes that are no longer valid.
  const QSignalBlocker blocker(m_pMembers);
  m_names.RemoveAll();
  m_aliases.RemoveAll();
  m_pMembers->clear();
  m_selection.clear();
  m_bDirty = false;
  EnableFormatControls(false);
  m_pMembers->addItem(DefaultEntry());
  if (!m_pConnection->ListMembers(m_strDimension, m_names, m_aliases)) return;
  for (int i = 0; i < m_aliases.GetSize(); ++i) m_pMembers->addItem(KvToQString(m_aliases[i]));
}

void CAdmOlapFormatsDlg::EnableFormatControls(bool on) {
  for (int id : {IDC_THOUSANDS, IDC_PERCENT, IDC_CURRENCY, IDC_DECIMALS, IDC_DIVISOR, IDC_DECIMALS_LABEL, IDC_DIVISOR_LABEL})
    if (QWidget* control = GetDlgItem(id)) control->setEnabled(on);
}

// Finds the row of a listed member or appends one with only the database and member names set. A
// new row is not marked as changed, so creating it alone does not make OnOK store anything. The
// reference points into m_rows and is good only until the next call that appends.
CAdmOlapFormatsDlg::Row& CAdmOlapFormatsDlg::RowFor(const QString& listed) {
  const CString member = MemberOf(listed);
  const auto found = m_rowOf.find(member);
  if (found != m_rowOf.end()) return m_rows[found->second];
  Row row;
  row.values.values.assign(kColumns, CString());
  row.values.nulls.assign(kColumns, true);
  row.values.values[kDatabase] = m_strDatabase;
  row.values.values[kMember] = member;
  row.values.nulls[kDatabase] = row.values.nulls[kMember] = false;
  m_rowOf[member] = m_rows.size();
  m_rows.push_back(row);
  return m_rows.back();
}

void CAdmOlapFormatsDlg::OnSelectionChanged() {
  // Has to come before m_selection is replaced: the edits belong to the members selected until
  // now, and WriteControls finds them through m_selection.
  if (m_bDirty) WriteControls();
  m_selection.clear();
  for (QListWidgetItem* item : m_pMembers->selectedItems()) m_selection << m_pMembers->row(item);
  // Sorting makes the topmost selected member the front one, which ShowSelection takes as its
  // reference.
  std::sort(m_selection.begin(), m_selection.end());
  EnableFormatControls(!m_selection.isEmpty());
  ShowSelection();
}

// Compares each selected member with the first one and shows a value only where all agree. With
// decimals "0" and "2" and thousands on in both, the decimals field is emptied and marked mixed
// while the thousands box is checked. A member without a row counts as all boxes off, 0 decimals
// and divisor 1.
void CAdmOlapFormatsDlg::ShowSelection() {
  struct Shown {
    bool currency = false, thousands = false, percent = false;
    QString decimals = "0", divisor = "1";
  };
  auto valuesOf = [this](int index) {
    Shown shown;
    const CString member = MemberOf(m_pMembers->item(index)->text());
    const auto found = m_rowOf.find(member);
    if (found == m_rowOf.end()) return shown;
    const std::vector<CString>& v = m_rows[found->second].values.values;
    // Bit 1 is the thousands separator and bit 2 the percent sign, so "3" means both and "2"
    // percent alone.
    const int flags = std::atoi(v[kFlags]);
    shown = {AdmTrimmed(v[kCurrencyShown]) == "1", (flags & 1) != 0, (flags & 2) != 0, KvToQString(AdmTrimmed(v[kDecimals])),
             ForUser(v[kDivisor])};
    return shown;
  };
  std::fill(std::begin(m_bMixed), std::end(m_bMixed), false);
  const Shown first = m_selection.isEmpty() ? Shown() : valuesOf(m_selection.front());
  for (int index : m_selection) {
    const Shown other = valuesOf(index);
    m_bMixed[kMixedCurrency] |= other.currency != first.currency;
    m_bMixed[kMixedThousands] |= other.thousands != first.thousands;
    m_bMixed[kMixedPercent] |= other.percent != first.percent;
    m_bMixed[kMixedDecimals] |= other.decimals != first.decimals;
    m_bMixed[kMixedDivisor] |= other.divisor != first.divisor;
  }
  const std::pair<QCheckBox*, bool> boxes[] = {
      {m_pCurrency, first.currency}, {m_pThousands, first.thousands}, {m_pPercent, first.percent}};
  for (int i = 0; i < 3; ++i) {
    boxes[i].first->setTristate(m_bMixed[i]);
    boxes[i].first->setCheckState(m_bMixed[i] ? Qt::PartiallyChecked : boxes[i].second ? Qt::Checked : Qt::Unchecked);
  }
  m_pDecimals->setText(m_bMixed[kMixedDecimals] ? QString() : first.decimals);
  m_pDivisor->setText(m_bMixed[kMixedDivisor] ? QString() : first.divisor);
  // OnSelectionChanged has just enabled all controls, so the exclusion of currency and percent is
  // applied again here. If a stored format has both on, currency decides and the percent box is
  // disabled. A mixed box disables neither.
  if (!m_selection.isEmpty()) {
    if (m_pCurrency->checkState() == Qt::Checked)
      m_pPercent->setEnabled(false);
    else if (m_pPercent->checkState() == Qt::Checked)
      m_pCurrency->setEnabled(false);
  }
  UpdatePreview();
  m_bDirty = false;
}

void CAdmOlapFormatsDlg::OnCheckClicked(QCheckBox* box) {
  // From this click on the box speaks for all selected members, so WriteControls writes its state
  // instead of keeping each row's own.
  m_bMixed[box == m_pCurrency ? kMixedCurrency : box == m_pThousands ? kMixedThousands : kMixedPercent] = false;
  // Currency and percent exclude each other.
  QCheckBox* other = box == m_pCurrency ? m_pPercent : box == m_pPercent ? m_pCurrency : nullptr;
  // Thousands has no counterpart, so other is null for it. Switching a box on clears the other one
  // even if that was mixed, and ends its mixed state, so WriteControls turns it off in all
  // selected rows.
  if (other != nullptr) {
    const bool on = box->checkState() == Qt::Checked;
    if (on) {
      other->setTristate(false);
      other->setCheckState(Qt::Unchecked);
      m_bMixed[other == m_pCurrency ? kMixedCurrency : kMixedPercent] = false;
    }
    other->setEnabled(!on);
  }
  OnEdited();
}

void CAdmOlapFormatsDlg::OnEdited() {
  m_bDirty = true;
  UpdatePreview();
}

// Clearing the mixed flags makes all five values overwrite those of the selected members, and both
// excluded boxes become available because neither is on. The result goes into the rows at once,
// without waiting for the selection to change; with nothing selected WriteControls writes nothing.
void CAdmOlapFormatsDlg::OnDefaults() {
  for (QCheckBox* box : {m_pCurrency, m_pThousands, m_pPercent}) {
    box->setTristate(false);
    box->setCheckState(Qt::Unchecked);
    box->setEnabled(true);
  }
  std::fill(std::begin(m_bMixed), std::end(m_bMixed), false);
  m_pDecimals->setText("0");
  m_pDivisor->setText("1");
  UpdatePreview();
  m_bDirty = true;
  WriteControls();
}

void CAdmOlapFormatsDlg::UpdatePreview() {
  // One mixed value blanks the preview, since no single sample would be true for all selected
  // members.
  const bool mixed = std::any_of(std::begin(m_bMixed), std::end(m_bMixed), [](bool b) { return b; });
  AdmFormatChoice choice{m_pCurrency->checkState() == Qt::Checked, m_pThousands->checkState() == Qt::Checked,
                         m_pPercent->checkState() == Qt::Checked, m_pDecimals->text(), m_pDivisor->text()};
  SetDlgItemText(IDC_PREVIEW, mixed || m_selection.isEmpty() ? QString() : AdmFormatPreview(choice, QLocale()));
}

// Returns false with a message when a number is refused and sets m_bDirty again, so that OnOK
// stays open and the edit still counts as pending. An empty selection is a success with nothing
// written.
bool CAdmOlapFormatsDlg::WriteControls() {
  m_bDirty = false;
  if (m_selection.isEmpty()) return true;
  QString decimals = m_pDecimals->text();
  QString divisor = m_pDivisor->text();
  // Values shown mixed are not checked: they are not written.
  if (m_bMixed[kMixedDecimals]) decimals = "0";
  if (m_bMixed[kMixedDivisor]) divisor = "1";
  const AdmFormatCheck check = AdmCheckFormat(decimals, divisor, QLocale());
  if (check != AdmFormatCheck::kOk) {
    QLineEdit* edit = check == AdmFormatCheck::kBadDivisor ? m_pDivisor : m_pDecimals;
    AfxMessageBox(AdmOlapText(check == AdmFormatCheck::kBadDivisor ? kAdmBadDivisor : kAdmBadDecimals), MB_OK | MB_ICONSTOP);
    edit->setFocus();
    m_bDirty = true;
    return false;
  }
  for (int index : m_selection) {
    Row& row = RowFor(m_pMembers->item(index)->text());
    // Marks the row only when the column was null or its trimmed text differs, so writing back
    // equal values changes nothing. The |= keeps a change made earlier.
    auto set = [&row](int column, const CString& value) {
      row.changed |= row.values.nulls[column] || AdmTrimmed(row.values.values[column]) != value;
      row.values.values[column] = value;
      row.values.nulls[column] = false;
    };
    // Read before the columns are set, because a mixed bit is taken over from the row. With stored
    // flags "3", thousands switched off and percent mixed, the row gets 0 | 2 = 2.
    const int flags = std::atoi(row.values.values[kFlags]);
    const bool thousands = m_bMixed[kMixedThousands] ? (flags & 1) != 0 : m_pThousands->checkState() == Qt::Checked;
    const bool percent = m_bMixed[kMixedPercent] ? (flags & 2) != 0 : m_pPercent->checkState() == Qt::Checked;
    const bool currency = m_bMixed[kMixedCurrency] ? AdmTrimmed(row.values.values[kCurrencyShown]) == "1"
                                                   : m_pCurrency->checkState() == Qt::Checked;
    CString number;
    number.Format("%d", (thousands ? 1 : 0) | (percent ? 2 : 0));
    set(kCurrency, currency ? "1" : "0");
    set(kFlags, number);
    set(kCurrencyShown, currency ? "1" : "0");
    if (!m_bMixed[kMixedDecimals]) set(kDecimals, KvToCString(decimals.trimmed()));
    if (!m_bMixed[kMixedDivisor]) set(kDivisor, KvToCString(AdmDivisorForHost(divisor, QLocale())));
    // A mixed value was skipped above, so in a new row its column is still null. 0 and 1 are the
    // values ShowSelection showed for a member without a row.
    if (row.values.nulls[kDecimals]) set(kDecimals, "0");
    if (row.values.nulls[kDivisor]) set(kDivisor, "1");
  }
  return true;
}

// Sees only what has reached m_rows. Edits still in the controls are not counted, so OnOK writes
// them first and OnCancel tests m_bDirty as well.
bool CAdmOlapFormatsDlg::AnyChanged() const {
  return std::any_of(m_rows.begin(), m_rows.end(), [](const Row& row) { return row.changed; });
}

// Store puts these five columns into its INSERT without quotes, so text that is not a number must
// stop it. Each row is named once, whichever column is at fault first.
void CAdmOlapFormatsDlg::RowsWithoutNumbers(CStringArray& named) const {
  for (const Row& row : m_rows)
    for (int column : {kCurrency, kFlags, kDecimals, kCurrencyShown, kDivisor})
      if (!row.values.nulls[column] && !AdmReadsAsNumber(AdmTrimmed(row.values.values[column]))) {
        named.Add("DBFormat\n" + AdmOlapFormat(kAdmFormatNotANumber, AdmTrimmed(row.values.values[kMember])));
        break;
      }
}

bool CAdmOlapFormatsDlg::Store() {
  for (int i = 0; i < m_pMembers->count(); ++i) RowFor(m_pMembers->item(i)->text());
  CStringArray bad;
  RowsWithoutNumbers(bad);
  // Checked before the transaction is opened, so a bad number leaves the stored formats untouched.
  if (bad.GetSize() > 0) {
    KvlDisplayErrors(bad, nullptr);
    return false;
  }
  KvlDatasource datasource;
  m_pItem->GetDatasource(datasource);
  const CString database = KvlSqlLiteralOrNull(m_strDatabase);
  AdmOlapTransaction change(datasource);
  change.Run("DELETE FROM DBFormat WHERE DatabaseName=" + database);
  for (const Row& row : m_rows) {
    const CString listed = AdmTrimmed(row.values.values[kMember]);
    const QString shown = listed == kDefaultFormatting ? DefaultEntry() : KvToQString(listed);
    // Everything was deleted above, so a row passed over here is gone from DBFormat after the
    // commit. That applies to members not in the current list, such as those of a dimension no
    // longer chosen; the default format is kept regardless.
    if (listed != kDefaultFormatting && m_pMembers->findItems(shown, Qt::MatchFixedString).isEmpty()) continue;
    CString realName;
    // The member column holds the alias as listed. Where the member's own name differs, it goes
    // into the next column: alias "Sales" for a member "400" gives 'Sales','400', while an alias
    // equal to the name gives NULL. m_names and m_aliases must stay parallel.
    for (int i = 0; i < m_aliases.GetSize() && realName.IsEmpty(); ++i)
      if (m_aliases[i].CompareNoCase(listed) == 0 && m_aliases[i] != m_names[i]) realName = m_names[i];
    const std::vector<CString>& v = row.values.values;
    change.Run("INSERT INTO DBFormat VALUES (" + database + "," + KvlSqlLiteralOrNull(listed) + "," +
               (realName.IsEmpty() ? CString("NULL") : KvlSqlLiteralOrNull(realName)) + "," + AdmTrimmed(v[kCurrency]) + "," +
               AdmTrimmed(v[kFlags]) + "," + AdmTrimmed(v[kDecimals]) + "," + AdmTrimmed(v[kCurrencyShown]) + ",NULL,NULL," +
               AdmTrimmed(v[kDivisor]) + ")");
  }
  CString dimension = m_bRelational && m_strDimension.IsEmpty() ? CString(kRelationalDimension) : m_strDimension;
  // If the dimension's own name is among its members, its alias is stored in place of the name.
  for (int i = 0; i < m_names.GetSize(); ++i)
    if (m_names[i].CompareNoCase(dimension) == 0) dimension = m_aliases[i];
  change.Run("UPDATE DBDEF SET MeasuresDimension = " + KvlSqlLiteralOrNull(dimension) + " WHERE DatabaseName = " + database);
  if (!change.Commit()) {
    change.Fail();
    return false;
  }
  // The list item and the other listeners are told only after the commit. A failed commit leaves
  // them as they were and keeps the changed rows for another try.
  m_pItem->ChangeField(KvlPivoraDatabaseList::kMeasures, dimension, 1);
  AdmOlapNotifyChange(change.Datasource(), kAdmOlapChanged);
  return true;
}

void CAdmOlapFormatsDlg::OnOK() {
  if (m_bDirty && !WriteControls()) return;
  // Ending with IDCANCEL tells the caller that nothing was stored. Picking another dimension
  // without editing a format does not count as a change.
  if (!AnyChanged()) {
    EndDialog(IDCANCEL);
    return;
  }
  if (Store()) EndDialog(IDOK);
}

void CAdmOlapFormatsDlg::OnCancel() {
  if ((m_bDirty || AnyChanged()) && AfxMessageBox(AdmOlapText(kAdmDiscardChanges), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  PelDialog::OnCancel();
}
